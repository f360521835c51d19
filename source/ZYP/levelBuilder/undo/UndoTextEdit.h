#pragma once
// UndoTextEdit: "Text Changed", a text object's text before and after a change made
// with the text edit tool (each UTF-16 with its terminating 0).
#include "util/UndoAction.h"

#include "platform/types.h"

#include <vector>

class zypTextObject;

class UndoTextEdit : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// Watches the object; both texts start empty (a lone 0).
   explicit UndoTextEdit(zypTextObject* object);
   ~UndoTextEdit() override;

   /// The object's text now becomes the text before or after.
   void recordBefore();
   void recordAfter();
   zypTextObject* getObject() const { return mObject; }
   const std::vector<UTF16>& getBefore() const { return mBefore; }
   const std::vector<UTF16>& getAfter() const { return mAfter; }

   void undo() override;
   void redo() override;

   /// The object going away takes the action off its manager (which deletes it);
   /// before it has one the action only forgets the object.
   void onDeleteNotify(SimObject* object) override;

private:
   zypTextObject* mObject;
   std::vector<UTF16> mBefore;
   std::vector<UTF16> mAfter;
};
