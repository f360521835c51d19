// ZYPDatablockDropDownCtrl: filling the list from the global 2D datablock set.
#include "ZYP/levelBuilder/controls/ZYPDatablockDropDownCtrl.h"
#include "ZYP/core/zypBaseDatablock.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"
#include "platform/stringTable.h"

// Fills a drop-down with datablock names by walking the global set and testing each member's class
// against the filter. Registration, an edited field and setFilter all end in refreshList, which
// rebuilds the whole list.
IMPLEMENT_CONOBJECT(ZYPDatablockDropDownCtrl);

namespace {

const char* const DefaultFilter = "zypBaseDatablock";

}  // namespace

ZYPDatablockDropDownCtrl::ZYPDatablockDropDownCtrl()
   : mFilter(StringTable->insert(DefaultFilter)),
     mDatablockSet(zypBaseDatablock::getDatablockSet())
{
   mBounds.extent.set(125, 20);
}

void ZYPDatablockDropDownCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("DatablockFilter", TypeString, FIELD_OFFSET(ZYPDatablockDropDownCtrl, mFilter));
}

bool ZYPDatablockDropDownCtrl::onAdd()
{
   // The list is filled only after the parent has registered the control.
   if (!Parent::onAdd())
      return false;
   copyText(mInitialText);
   mSelIndex = -1;
   refreshList();
   return true;
}

void ZYPDatablockDropDownCtrl::onStaticModified(const char* slotName)
{
   Parent::onStaticModified(slotName);
   refreshList();
}

void ZYPDatablockDropDownCtrl::setFilter(const char* className)
{
   mFilter = StringTable->insert(className && className[0] ? className : DefaultFilter);
   refreshList();
}

bool ZYPDatablockDropDownCtrl::matchesFilter(SimObject* object) const
{
   // Anything that is not a 2D datablock is left out first, so a filter naming a wider class
   // cannot bring other objects in.
   if (!dynamic_cast<zypBaseDatablock*>(object))
      return false;
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (strEqualsNoCase(rep->getClassName(), mFilter))
         return true;
   return false;
}

void ZYPDatablockDropDownCtrl::refreshList()
{
   clear();
   // Ids start at 1 and rise only on a match, in the order of the set: if the second of three
   // datablocks fails the filter, the others get 1 and 2.
   S32 id = 1;
   if (mDatablockSet)
      for (U32 i = 0; i < mDatablockSet->size(); i++)
      {
         SimObject* datablock = mDatablockSet->at(i);
         if (matchesFilter(datablock))
            addEntry(datablock->getName(), id++);
      }
   if (getNumEntries() == 0)
      return;
   // Sorting comes before entry 0 is read, so the text shown is the first name in the sorted list.
   sort();
   // Without a profile setText changes nothing: the text is copied first.
   copyText(getEntry(0)->text.c_str());
   setText(getEntry(0)->text.c_str());
}

// ---- Script methods ----

ConsoleMethod(ZYPDatablockDropDownCtrl, setFilter, void, 2, 3,
              "obj.setFilter(datablock classname) - no parameters for all zyp datablocks")
{
   // argc also counts the method name and the object, so it is 2 when the script passes no class
   // name.
   object->setFilter(argc > 2 ? argv[2] : "");
}
