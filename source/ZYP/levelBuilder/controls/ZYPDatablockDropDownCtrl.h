#pragma once
// ZYPDatablockDropDownCtrl: a drop-down list of the names of every registered 2D
// datablock of one class (or a class derived from it), sorted ignoring case.
#include "gui/controls/guiPopUpMenuCtrlEx.h"

class SimSet;

class ZYPDatablockDropDownCtrl : public GuiPopUpMenuCtrlEx
{
   typedef GuiPopUpMenuCtrlEx Parent;

public:
   ZYPDatablockDropDownCtrl();
   static void initPersistFields();

   /// The drop-down's registration, then the list is filled.
   bool onAdd() override;
   /// Fills the list again, so an edited "DatablockFilter" takes effect at once.
   void onStaticModified(const char* slotName) override;

   /// The class to list; null or "" lists every 2D datablock. Fills the list again.
   void setFilter(const char* className);
   StringTableEntry getFilter() const { return mFilter; }
   /// Lists the datablocks of the filter's class and its subclasses, sorted by name
   /// ignoring case; the text becomes the first name, "" when none.
   void refreshList();

   DECLARE_CONOBJECT(ZYPDatablockDropDownCtrl);

private:
   StringTableEntry mFilter;
   SimSet* mDatablockSet;

   /// The object's class or one of its ancestors is the filter (ignoring case).
   bool matchesFilter(SimObject* object) const;
};
