// Tree views in a window: inspector mode following its set every 31st frame, a zero
// item height under the mouse, scrolling an item into view, and items whose objects
// vanish without their children's objects going with them.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"

using namespace guiTest;

namespace {

class GuiTreeViewTest : public GuiWindowFixture
{
protected:
   GuiTreeViewCtrl* tree = nullptr;

   void makeTree(const std::string& treeFields = "")
   {
      writePng("cells.png", 5, 5, [](U32 x, U32 y) {
         return y == 0 || y == 4 || x == 2 ? ColorI(255, 0, 255, 255) : ColorI(200, 200, 200, 255);
      });
      eval("new GuiControlProfile(TreeProfile) { modal = true; opaque = false; bitmap = \"cells\";"
           "   fontColor = \"255 255 255 255\"; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; position = \"100 100\"; extent = \"200 200\";"
           "      new GuiTreeViewCtrl(Tree) { profile = TreeProfile; " +
           treeFields + " }; }; };"
           "Canvas.setContent(Screen);");
      tree = dynamic_cast<GuiTreeViewCtrl*>(Sim::findObject("Tree"));
      ASSERT_TRUE(tree && tree->isAwake());
   }

   static void frames(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         gCanvas->renderFrame(false, false);
   }
};

TEST_F(GuiTreeViewTest, InspectorModeFollowsItsSetWithin31Frames)
{
   makeTree();
   eval("new SimSet(Watched) { }; new ScriptObject(First); Watched.add(First);"
        "Tree.open(Watched); Tree.expandItem(Tree.getFirstRootItem()); Tree.buildVisibleTree(false);");
   EXPECT_EQ(tree->getItemCount(), 2);
   frames(1);  // the counter restarts with the first frame
   eval("new ScriptObject(Second); Watched.add(Second); First.delete();");
   frames(29);
   EXPECT_EQ(tree->getItemCount(), 2);
   EXPECT_EQ(tree->getVisibleItems().size(), 2u);
   frames(2);
   EXPECT_EQ(tree->getItemCount(), 2);
   ASSERT_EQ(tree->getVisibleItems().size(), 2u);
   EXPECT_EQ(tree->getDisplayText(tree->getVisibleItems()[1]),
             eval("return Second.getId();") + ": ScriptObject - Second");
}

TEST_F(GuiTreeViewTest, AVanishedSetTakesOnlyItsItems)
{
   makeTree();
   // A set only refers to its members: when it goes, the tree drops the items and
   // leaves the members alone.
   eval("new SimGroup(Top) { }; new SimSet(Refs) { }; Top.add(Refs); new ScriptObject(Kept); Refs.add(Kept);"
        "Tree.open(Top); Tree.expandItem(Tree.getFirstRootItem()); Tree.buildVisibleTree(true);");
   ASSERT_EQ(tree->getItemCount(), 3);
   eval("Tree.expandItem(Tree.findItemByObjectId(Refs.getId())); Refs.delete();");
   tree->buildVisibleTree(false);
   EXPECT_EQ(tree->getItemCount(), 1);
   EXPECT_EQ(eval("return isObject(Kept);"), "1");
}

TEST_F(GuiTreeViewTest, ZeroItemHeightHitsNoRow)
{
   makeTree("itemHeight = 0;");
   eval("Tree.insertItem(0, \"a\"); Tree.insertItem(0, \"b\");");
   for (S32 y = 95; y < 140; y += 5)
   {
      moveTo(150, y);
      gCanvas->processInputEvent(mouseButton(256, true));
      gCanvas->processInputEvent(mouseButton(256, false));
   }
   frames(2);
   EXPECT_EQ(tree->getSelectedItems().size(), 0u);
}

TEST_F(GuiTreeViewTest, ItemsScrollIntoViewAndRowsSelectTheirItems)
{
   makeTree("itemHeight = 20;");
   S32 last = 0;
   for (int i = 0; i < 30; i++)
      last = tree->insertItem(0, ("item " + std::to_string(i)).c_str());
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(tree->getParent());
   tree->addSelection(last);
   EXPECT_EQ(scroll->getScrollPosition().y + scroll->getContentExtent().y, 30 * 20);
   eval("function Tree::onSelect(%this, %id) { $picked = %id; }");
   // A click on the text of the row above selects its item.
   const Point2I row = tree->localToGlobalCoord(Point2I(40, 28 * 20 + 10));
   moveTo(row.x, row.y);
   gCanvas->processInputEvent(mouseButton(256, true));
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_EQ(eval("return $picked;"), std::to_string(last - 1));
   frames(1);
}

}  // namespace
