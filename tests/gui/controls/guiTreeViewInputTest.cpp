// Tree view keys, clicks, drags and drawing in a window: arrow navigation through
// expanded and collapsed parents, the hit zones of indent, image and text, Ctrl and
// Shift selection, drops above, onto and below rows with the inspected objects moving
// along, refused drops, and rows drawn from a profile with too few cells.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

class GuiTreeViewInputTest : public GuiWindowFixture
{
protected:
   GuiTreeViewCtrl* tree = nullptr;

   /// A 300 x 400 scroll container holding the tree (rows of 20, indent 16); the profile's
   /// bitmap has cells of 16 x 16 pixels, cellCount of them.
   void makeTree(U32 cellCount = 13)
   {
      writePng("cells.png", cellCount * 17, 18, [](U32 x, U32 y) {
         return y == 0 || y == 17 || x % 17 == 16 ? ColorI(255, 0, 255, 255) : ColorI(90, 90, 90, 255);
      });
      eval("new GuiControlProfile(TreeProfile) { modal = true; canKeyFocus = true; bitmap = \"cells\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; fontColor = \"255 255 255 255\";"
           "   fillColorHL = \"0 200 0 255\"; fontColorNA = \"0 0 200 255\"; };"
           "new GuiControlProfile(Plain) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Plain; extent = \"800 600\";"
           "   new GuiScrollCtrl(Scroll) { profile = Plain; position = \"100 100\"; extent = \"300 400\";"
           "      new GuiTreeViewCtrl(Tree) { profile = TreeProfile; itemHeight = 20; }; }; };"
           "Canvas.setContent(Screen);");
      tree = dynamic_cast<GuiTreeViewCtrl*>(Sim::findObject("Tree"));
      ASSERT_TRUE(tree && tree->isAwake());
   }

   /// A (A1, A2 (A2a)), B (B1), C; ids 1..7 in that order.
   void makeItems()
   {
      eval("$a = Tree.insertItem(0, \"A\"); $a1 = Tree.insertItem($a, \"A1\"); $a2 = Tree.insertItem($a, \"A2\");"
           "$a2a = Tree.insertItem($a2, \"A2a\"); $b = Tree.insertItem(0, \"B\"); $b1 = Tree.insertItem($b, \"B1\");"
           "$c = Tree.insertItem(0, \"C\"); Tree.buildVisibleTree(false);");
   }

   static S32 var(const char* name) { return std::atoi(Con::getVariable(name)); }
   S32 selected() const { return tree->getSelectedItems().size() == 1 ? tree->getSelectedItems()[0]->itemId : -1; }

   void press(U16 code, U8 modifiers = 0)
   {
      gCanvas->processInputEvent(key(code, InputActionMake, modifiers));
      gCanvas->processInputEvent(key(code, InputActionBreak, modifiers));
   }

   /// Canvas point at local x of visible row.
   Point2I at(S32 row, S32 x) const { return tree->localToGlobalCoord(Point2I(x, row * 20 + 10)); }

   void click(const Point2I& point, U8 modifiers = 0)
   {
      moveTo(point.x, point.y);
      InputEvent down = mouseButton(256, true);
      down.modifiers = modifiers;
      gCanvas->processInputEvent(down);
      InputEvent up = mouseButton(256, false);
      up.modifiers = modifiers;
      gCanvas->processInputEvent(up);
   }

   S32 row(S32 id) const
   {
      const auto& rows = tree->getVisibleItems();
      for (size_t i = 0; i < rows.size(); i++)
         if (rows[i]->itemId == id)
            return S32(i);
      return -1;
   }
};

TEST_F(GuiTreeViewInputTest, ArrowKeysWalkThroughParentsChildrenAndSiblings)
{
   makeTree();
   makeItems();
   tree->setFirstResponder();
   eval("Tree.selectItem($a);");
   ASSERT_EQ(selected(), var("$a"));

   press(KeyRight);  // expands
   EXPECT_EQ(selected(), var("$a"));
   EXPECT_GE(row(var("$a1")), 0);
   press(KeyRight);  // enters
   EXPECT_EQ(selected(), var("$a1"));
   press(KeyDown);
   EXPECT_EQ(selected(), var("$a2"));
   press(KeyDown);  // A2 is collapsed: across to its parent's next sibling
   EXPECT_EQ(selected(), var("$b"));
   eval("Tree.expandItem($a2); Tree.buildVisibleTree(false);");
   press(KeyUp);  // into the previous sibling's last visible descendant
   EXPECT_EQ(selected(), var("$a2a"));
   press(KeyLeft);  // A2a is no parent: up to A2
   EXPECT_EQ(selected(), var("$a2"));
   press(KeyLeft);  // expanded: collapses, the selection stays
   EXPECT_EQ(selected(), var("$a2"));
   EXPECT_EQ(row(var("$a2a")), -1);
   press(KeyUp);
   EXPECT_EQ(selected(), var("$a1"));
   press(KeyUp);  // first child: to the parent
   EXPECT_EQ(selected(), var("$a"));

   // Two selected items: arrows do nothing.
   eval("Tree.addSelection($c);");
   ASSERT_EQ(tree->getSelectedItems().size(), 2u);
   press(KeyDown);
   press(KeyLeft);
   EXPECT_EQ(tree->getSelectedItems().size(), 2u);
}

TEST_F(GuiTreeViewInputTest, ClicksTellIndentImageAndTextApartAndModifiersExtendTheSelection)
{
   makeTree();
   makeItems();
   eval("Tree.expandItem($a); Tree.buildVisibleTree(false);");
   // Rows: A, A1, A2, B, C. A1's indent is x < 16, its image 16..31, its text after.
   GuiTreeViewCtrl::TreeItem* item = nullptr;
   U32 flags = 0;
   ASSERT_TRUE(tree->hitTest(at(1, 5), item, flags));
   EXPECT_EQ(flags, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitIndent));
   ASSERT_TRUE(tree->hitTest(at(1, 20), item, flags));
   EXPECT_EQ(flags, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitImage));
   ASSERT_TRUE(tree->hitTest(at(1, 40), item, flags));
   EXPECT_EQ(flags, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitText));
   EXPECT_EQ(item->itemId, var("$a1"));
   EXPECT_FALSE(tree->hitTest(at(9, 40), item, flags));

   // A click on a parent's image toggles it and leaves the selection alone.
   click(at(0, 5));  // the indent of a top-level row is empty: x 5 is its image
   EXPECT_EQ(tree->getSelectedItems().size(), 0u);
   EXPECT_EQ(row(var("$a1")), -1);
   click(at(0, 40));  // the text selects without toggling
   EXPECT_EQ(selected(), var("$a"));
   EXPECT_EQ(row(var("$a1")), -1);

   // Shift adds the rows up to the newest selected one; Ctrl toggles one item.
   click(at(2, 40), InputModLeftShift);  // rows A, B, C: C
   EXPECT_EQ(tree->getSelectedItems().size(), 3u);
   click(at(1, 40), InputModLeftControl);
   EXPECT_EQ(tree->getSelectedItems().size(), 2u);
   EXPECT_FALSE(tree->getItem(var("$b"))->isSelected());
   EXPECT_TRUE(tree->getItem(var("$a"))->isSelected());
}

TEST_F(GuiTreeViewInputTest, DropsMoveItemsAndTheirObjectsAndRefuseBadTargets)
{
   makeTree();
   eval("new SimGroup(Top) { new SimGroup(G1) { new ScriptObject(X); new ScriptObject(Y); };"
        "   new SimGroup(G2) { new ScriptObject(Z); }; };"
        "Tree.open(Top, true); Tree.expandItem(Tree.getFirstRootItem()); Tree.buildVisibleTree(false);"
        "Tree.expandItem(Tree.findItemByObjectId(G1.getId())); Tree.expandItem(Tree.findItemByObjectId(G2.getId()));"
        "Tree.buildVisibleTree(false); Tree.buildVisibleTree(false);");
   // Rows: Top, G1, X, Y, G2, Z.
   auto itemOf = [&](const char* name) { return tree->findItemByObjectId(S32(Sim::findObject(name)->getId())); };
   ASSERT_EQ(tree->getVisibleItems().size(), 6u);
   auto drag = [&](const char* name, S32 targetRow, S32 dy) {
      click(at(row(itemOf(name)), 60));
      const Point2I from = at(row(itemOf(name)), 60);
      moveTo(from.x, from.y);
      gCanvas->processInputEvent(mouseButton(256, true));
      const Point2I to = at(targetRow, 60);
      MouseMoveEvent move{};
      move.x = to.x;
      move.y = to.y + dy;
      gCanvas->processMouseMoveEvent(move);
      gCanvas->renderFrame(false, false);
      gCanvas->processInputEvent(mouseButton(256, false));
   };

   // Onto the middle of G2's row: X becomes G2's first child and joins G2.
   drag("X", 4, 0);
   EXPECT_EQ(eval("return X.getGroup() == G2.getId();"), "1");
   EXPECT_EQ(eval("return G2.getObject(0) == X.getId();"), "1");
   EXPECT_EQ(tree->getItem(itemOf("X"))->parent->itemId, itemOf("G2"));
   // Well above Y's middle: before Y, back in G1.
   drag("X", row(itemOf("Y")), -8);
   EXPECT_EQ(eval("return X.getGroup() == G1.getId() && G1.getObject(0) == X.getId();"), "1");
   // Onto its own descendant (Y below G1 while G1 is dragged) or onto a selected item: refused.
   drag("G1", row(itemOf("Y")), 0);
   EXPECT_EQ(eval("return G1.getGroup() == Top.getId();"), "1");
   // Above the top-level row: it would become a top-level item, refused.
   drag("Z", 0, -8);
   EXPECT_EQ(eval("return Z.getGroup() == G2.getId();"), "1");
   EXPECT_EQ(tree->getDragMidPoint(), 0);
}

TEST_F(GuiTreeViewInputTest, RowsDrawSelectionAndHoverAndSurviveAProfileShortOfCells)
{
   makeTree();
   makeItems();
   eval("Tree.selectItem($b);");
   gCanvas->renderFrame(false, false);
   // B's text highlight starts after its glyph cell (16) with the selection colour.
   const Point2I b = at(row(var("$b")), 18);
   EXPECT_EQ(pixelAt(b.x, b.y), ColorI(0, 200, 0, 255));
   // Hovering C's text fills it with the not-available font colour.
   const Point2I c = at(row(var("$c")), 18);
   moveTo(c.x + 5, c.y);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(c.x, c.y), ColorI(0, 0, 200, 255));

   // Two cells only: glyphs, lines and hover cells beyond them draw nothing.
   eval("Screen.delete();");
   makeTree(2);
   makeItems();
   eval("Tree.expandItem($a); Tree.expandItem($a2); Tree.buildVisibleTree(false);");
   moveTo(at(0, 5).x, at(0, 5).y);
   gCanvas->renderFrame(false, false);
   GuiTreeViewCtrl::TreeItem* item = nullptr;
   U32 flags = 0;
   ASSERT_TRUE(tree->hitTest(at(1, 40), item, flags));
}

}  // namespace

namespace {

TEST_F(GuiTreeViewInputTest, AltArrowsMoveItemsAndTheirObjectsInAnEditableTree)
{
   makeTree();
   eval("new SimGroup(Top) { new SimGroup(G1) { new ScriptObject(X); }; new SimGroup(G2) { new ScriptObject(Z); }; };"
        "Tree.open(Top, true); Tree.expandItem(Tree.getFirstRootItem()); Tree.buildVisibleTree(false);"
        "Tree.expandItem(Tree.findItemByObjectId(G2.getId())); Tree.buildVisibleTree(false);"
        "Tree.buildVisibleTree(false); Tree.selectItem(Tree.findItemByObjectId(Z.getId()));");
   tree->setFirstResponder();
   const U8 alt = InputModLeftAlt;
   // Left: out of G2, right after it, and into Top's set.
   press(KeyLeft, alt);
   EXPECT_EQ(eval("return Z.getGroup() == Top.getId() && Top.getObject(2) == Z.getId();"), "1");
   // Up: before G2 among the items.
   press(KeyUp, alt);
   const S32 z = tree->findItemByObjectId(S32(Sim::findObject("Z")->getId()));
   EXPECT_EQ(tree->getItem(z)->next->itemId, tree->findItemByObjectId(S32(Sim::findObject("G2")->getId())));
   // Right: into the previous sibling G1 as its last child.
   press(KeyRight, alt);
   EXPECT_EQ(eval("return Z.getGroup() == G1.getId() && G1.getObject(1) == Z.getId();"), "1");
}

}  // namespace
