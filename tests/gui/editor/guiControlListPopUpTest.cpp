// The control class list: every entry names a class whose objects are controls (and no
// canvas or input capture control), each once, sorted without regard to case; and
// membership decided from the class representatives.
#include "../guiCanvasFixture.h"

#include "gui/editor/guiControlListPopUp.h"
#include "gui/game/guiInputCtrl.h"

#include <set>
#include <strings.h>

using namespace guiTest;

namespace {

// Checks the class list control from two sides. One test creates the control from script, reads
// its entries straight afterwards and makes an object of each named class to see what it really
// is. The other needs no control, since it puts class representatives directly to the static
// isListedClass.
class GuiControlListPopUpTest : public GuiFixture
{
protected:
   GuiControlListPopUp* make()
   {
      // The profile is created first because the control's own block names it.
      eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlListPopUp(Classes) { profile = GuiDefaultProfile; };");
      return dynamic_cast<GuiControlListPopUp*>(Sim::findObject("Classes"));
   }
};

TEST_F(GuiControlListPopUpTest, ListsEachCreatableControlClassOnceInCaseBlindOrder)
{
   GuiControlListPopUp* classes = make();
   ASSERT_TRUE(classes);
   std::set<std::string> names;
   for (S32 i = 0; i < classes->getNumEntries(); i++)
   {
      const GuiPopUpMenuBase::PopUpEntry* entry = classes->getEntry(i);
      EXPECT_EQ(entry->id, 0);
      // The insert reports false for a name already in the set, so a repeated entry fails here;
      // the comparison is case-sensitive.
      EXPECT_TRUE(names.insert(entry->text).second) << entry->text;
      if (i > 0)
      {
         // Equal neighbours pass this check, so it proves order only.
         EXPECT_LE(strcasecmp(classes->getEntry(i - 1)->text.c_str(), entry->text.c_str()), 0) << entry->text;
      }
      // The class makes controls, and none of the excluded kinds.
      ConsoleObject* object = ConsoleObject::create(entry->text.c_str());
      ASSERT_TRUE(object) << entry->text;
      EXPECT_TRUE(dynamic_cast<GuiControl*>(object)) << entry->text;
      EXPECT_FALSE(dynamic_cast<GuiCanvas*>(object)) << entry->text;
      EXPECT_FALSE(dynamic_cast<GuiInputCtrl*>(object)) << entry->text;
      // Failed EXPECT checks do not leave the loop body, so the object is freed even after a
      // mismatch.
      delete object;
   }
   // An empty list would pass the loop above without a single check; these names make it fail.
   for (const char* name : {"GuiControl", "GuiPopUpMenuCtrl", "GuiPopUpMenuCtrlEx", "GuiControlListPopUp",
                            "GuiListBoxCtrl", "GuiDirectoryFileListCtrl", "GuiScrollCtrl"})
      EXPECT_EQ(names.count(name), 1u) << name;
   for (const char* name : {"GuiCanvas", "GuiInputCtrl", "GuiControlProfile", "ScriptObject", "SimGroup"})
      EXPECT_EQ(names.count(name), 0u) << name;
}

TEST_F(GuiControlListPopUpTest, MembershipComesFromTheRepresentatives)
{
   EXPECT_TRUE(GuiControlListPopUp::isListedClass(GuiControl::getStaticClassRep()));
   EXPECT_FALSE(GuiControlListPopUp::isListedClass(GuiCanvas::getStaticClassRep()));
   EXPECT_FALSE(GuiControlListPopUp::isListedClass(GuiInputCtrl::getStaticClassRep()));
   EXPECT_FALSE(GuiControlListPopUp::isListedClass(GuiControlProfile::getStaticClassRep()));
   // A null representative must give false.
   EXPECT_FALSE(GuiControlListPopUp::isListedClass(nullptr));
}

}  // namespace
