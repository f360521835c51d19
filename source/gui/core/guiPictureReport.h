#pragma once
// What a control says when a picture it draws does not load: the file named, once
// for each name.
#include "platform/stringTable.h"

#include <vector>

class GuiControl;

class GuiPictureReport
{
public:
   /// After control tried to load the picture name: when nothing loaded, the first
   /// time for that name, an error naming the control and the file, which is not
   /// there or not a picture. A name that loads may be said again once it fails.
   void noteLoad(const GuiControl* control, const char* name, bool loaded);

private:
   std::vector<StringTableEntry> mSaid;  ///< names already said
};
