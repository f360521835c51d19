// The datablock drop-down: the global 2D datablock set filtered by class and its
// ancestors, sorted ignoring case, refilled by setFilter and by field edits.
#include "../../../gui/guiCanvasFixture.h"

#include "ZYP/levelBuilder/controls/ZYPDatablockDropDownCtrl.h"

using namespace guiTest;

namespace {

class DatablockDropDownTest : public GuiFixture
{
protected:
   ZYPDatablockDropDownCtrl* dropDown()
   {
      return dynamic_cast<ZYPDatablockDropDownCtrl*>(Sim::findObject("Picker"));
   }
   /// The entry texts in list order, joined by spaces.
   std::string entries()
   {
      std::string text;
      ZYPDatablockDropDownCtrl* picker = dropDown();
      for (S32 i = 0; picker && i < picker->getNumEntries(); i++)
         text += (i ? " " : "") + picker->getEntry(i)->text;
      return text;
   }
};

TEST_F(DatablockDropDownTest, EmptySetLeavesNoEntriesAndNoText)
{
   eval("new ZYPDatablockDropDownCtrl(Picker) { text = \"initial\"; };");
   ASSERT_TRUE(dropDown());
   EXPECT_EQ(dropDown()->getExtent(), Point2I(125, 20));
   EXPECT_EQ(dropDown()->getNumEntries(), 0);
   EXPECT_STREQ(dropDown()->getText(), "");
   EXPECT_EQ(dropDown()->getSelectedIndex(), -1);
   EXPECT_STREQ(dropDown()->getFilter(), "zypBaseDatablock");
}

TEST_F(DatablockDropDownTest, FiltersByClassAndAncestorsSortedIgnoringCase)
{
   eval("datablock zypSceneObjectDatablock(delta) { x = 1; };"
        "datablock zypActiveTileDatablock(Bravo) { x = 1; };"
        "datablock zypSceneObjectDatablock(alpha) { x = 1; };"
        "datablock zypTestTileDatablock(Charlie) { x = 1; };"
        "datablock zypCollisionMaterialDatablock(echo) { x = 1; };"
        "new SimDataBlock(NotTwoD);"
        "new ZYPDatablockDropDownCtrl(Picker);");
   ASSERT_TRUE(dropDown());
   // The default filter lists every 2D datablock.
   EXPECT_EQ(entries(), "alpha Bravo Charlie delta echo");
   EXPECT_STREQ(dropDown()->getText(), "alpha");
   EXPECT_EQ(dropDown()->getSelectedIndex(), -1);
   // Ids run in set order before sorting.
   EXPECT_EQ(dropDown()->findText("delta"), 1);
   EXPECT_EQ(dropDown()->findText("echo"), 5);

   // One class only, named in any case.
   eval("Picker.setFilter(\"ZYPSCENEOBJECTDATABLOCK\");");
   EXPECT_EQ(entries(), "alpha delta");
   EXPECT_STREQ(dropDown()->getText(), "alpha");
   // A base class lists its subclasses too.
   eval("Picker.setFilter(zypActiveTileDatablock);");
   EXPECT_EQ(entries(), "Bravo Charlie");
   eval("Picker.setFilter(zypTestTileDatablock);");
   EXPECT_EQ(entries(), "Charlie");
   // No class of that name: nothing, and the text is cleared.
   eval("Picker.setFilter(GuiControl);");
   EXPECT_EQ(entries(), "");
   EXPECT_STREQ(dropDown()->getText(), "");
   // No argument restores every 2D datablock.
   eval("Picker.setFilter();");
   EXPECT_STREQ(dropDown()->getFilter(), "zypBaseDatablock");
   EXPECT_EQ(entries(), "alpha Bravo Charlie delta echo");

   // Editing the field refills at once; new datablocks appear only at the next fill.
   eval("datablock zypSceneObjectDatablock(Able) { x = 1; };");
   EXPECT_EQ(entries(), "alpha Bravo Charlie delta echo");
   eval("Picker.DatablockFilter = \"zypSceneObjectDatablock\";");
   EXPECT_EQ(entries(), "Able alpha delta");
   eval("delta.delete(); Picker.setFilter(zypSceneObjectDatablock);");
   EXPECT_EQ(entries(), "Able alpha");
}

}  // namespace
