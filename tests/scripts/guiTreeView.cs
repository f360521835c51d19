// Tree views: 1-based item ids recycled from the free list, removing subtrees and
// everything, texts to the root, expanding without rebuilding, the selection and its
// callbacks in order, inspector mode over a group, deleting the selection, and a tree
// that never deletes the group holding it.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControlProfile(TreeProfile) { fontType = "Liberation Sans"; fontSize = 14; bitmap = "treecells"; };
new GuiCanvas(Offscreen);
new GuiControl(Screen) { profile = GuiDefaultProfile;
   new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; extent = "200 200";
      new GuiTreeViewCtrl(Tree) { profile = TreeProfile; itemHeight = 20; };
   };
};
Offscreen.add(Screen);

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}
function rows(%tree) { return getWord(%tree.extent, 1) / %tree.itemHeight; }

// ---- Ids ----
check("awake", Tree.isAwake(), 1);
check("first ids", Tree.insertItem(0, "one") SPC Tree.insertItem(0, "two"), "1 2");
check("top level order", Tree.getFirstRootItem() SPC Tree.getNextSibling(1) SPC Tree.getPrevSibling(2), "1 2 1");
Tree.removeItem(1);
check("a freed id is used again", Tree.insertItem(0, "again"), 1);
check("appended at the end", Tree.getFirstRootItem() SPC Tree.getNextSibling(2), "2 1");
check("bad parents", Tree.insertItem(99, "x") SPC Tree.insertItem(-1, "x"), "0 0");

// ---- Subtrees ----
Tree.clear();
%a = Tree.insertItem(0, "a", "va");
%b = Tree.insertItem(%a, "b", "vb");
%c = Tree.insertItem(%b, "c", "vc");
%d = Tree.insertItem(%b, "d", "vd");
%e = Tree.insertItem(0, "e");
check("count", Tree.getItemCount(), 5);
check("links", Tree.getChild(%a) SPC Tree.getParent(%c) SPC Tree.getNextSibling(%c) SPC Tree.getChild(%e), %b SPC %b SPC %d SPC 0);
check("getTextToRoot", Tree.getTextToRoot(%d, "/"), "a/b/d");
check("getTextToRoot without delimiter", Tree.getTextToRoot(%d), "");
check("item text and value", Tree.getItemText(%b) SPC Tree.getItemValue(%b), "b vb");
check("findItemByName", Tree.findItemByName("d") SPC Tree.findItemByName("D"), %d SPC 0);
check("rows before expanding", rows(Tree), 2);
Tree.expandItem(%c);
check("expanding does not rebuild", rows(Tree), 2);
Tree.buildVisibleTree(false);
check("buildVisibleTree shows the ancestors expanded", rows(Tree), 5);
Tree.expandItem(%b, false);
Tree.buildVisibleTree(false);
check("collapsed", rows(Tree), 3);
Tree.editItem(%c, "C", "vC");
check("editItem", Tree.getTextToRoot(%c, "-"), "a-b-C");
Tree.moveItemDown(%c);
check("moveItemDown", Tree.getChild(%b) SPC Tree.getNextSibling(%d), %d SPC %c);
Tree.moveItemUp(%c);
check("moveItemUp", Tree.getChild(%b), %c);
Tree.moveItemUp(%a);
Tree.moveItemDown(%e);
Tree.removeItem(%a);
check("removing a subtree", Tree.getItemCount() SPC Tree.getFirstRootItem(), "1 " @ %e);
check("removing a freed id", Tree.removeItem(%b), 0);
Tree.getChild(%b);
Tree.removeItem(0);
check("removeItem(0) empties", Tree.getItemCount() SPC Tree.getFirstRootItem() SPC (rows(Tree) < 1), "0 0 1");

// ---- Selection ----
function Tree::onAddSelection(%this, %id) { $log = $log @ "add" @ %id @ " "; }
function Tree::onRemoveSelection(%this, %id) { $log = $log @ "remove" @ %id @ " "; }
function Tree::onSelect(%this, %id) { $log = $log @ "select" @ %id @ " "; }
function Tree::onInspect(%this, %id) { $log = $log @ "inspect" @ %id @ " "; }
function Tree::onUnSelect(%this, %id) { $log = $log @ "unselect" @ %id @ " "; }
function Tree::onClearSelection(%this) { $log = $log @ "clear "; }
%p = Tree.insertItem(0, "parent");
%k1 = Tree.insertItem(%p, "kid1");
%k2 = Tree.insertItem(%p, "kid2");
$log = "";
Tree.selectItem(%k1);
check("selecting a leaf", $log, "add" @ %k1 @ " select" @ %k1 @ " inspect" @ %k1 @ " ");
$log = "";
Tree.selectItem(%p);
check("selecting a parent", $log, "add" @ %p @ " select" @ %p @ " ");
check("newest first", Tree.getSelectedItemList(), %p @ " " @ %k1 @ " ");
check("getSelectedItem", Tree.getSelectedItem() SPC Tree.getSelectedObject() SPC Tree.getSelectedItemsCount(), %p @ " -1 2");
$log = "";
Tree.selectItem(%k1, false);
check("deselecting", $log, "unselect" @ %k1 @ " ");
$log = "";
Tree.clearSelection();
check("clearSelection", $log, "unselect" @ %p @ " clear ");
Tree.MultipleSelections = false;
Tree.addSelection(%k1);
$log = "";
Tree.addSelection(%k2);
check("a single selection is replaced", $log SPC Tree.getSelectedItemList(), "unselect" @ %k1 @ " clear add" @ %k2 @ "  " @ %k2 @ " ");
$log = "";
Tree.removeSelection(%k2);
check("removeSelection", $log SPC Tree.getSelectedItemsCount(), "remove" @ %k2 @ "  0");
Tree.MultipleSelections = true;
Tree.addSelection(%p);
Tree.deleteSelection();
check("deleting top-level items only deselects them", Tree.getItemCount() SPC Tree.getSelectedItemsCount(), "3 0");

// ---- Outside a scroll container ----
new GuiTreeViewCtrl(Loose) { profile = TreeProfile; };
Screen.add(Loose);
%i = Loose.insertItem(0, "x");
Loose.selectItem(%i);
check("a tree outside a scroll still selects", Loose.getSelectedItem(), %i);

// ---- Inspector mode ----
new SimGroup(Things) { new ScriptObject(Apple); new ScriptObject() { internalName = "pear"; }; new SimSet(Basket); };
Tree.open(Things);
%root = Tree.getFirstRootItem();
check("one root item", Tree.getItemCount() SPC Tree.getItemValue(%root), "1 " @ Things.getId());
Tree.getItemText(%root);
Tree.expandItem(%root);
Tree.buildVisibleTree(false);
check("members appear once expanded", Tree.getItemCount(), 4);
%apple = Tree.findItemByObjectId(Apple.getId());
check("findItemByObjectId", Tree.getItemValue(%apple), Apple.getId());
$log = "";
Tree.selectItem(%apple);
check("inspector selections report object ids", $log, "add" @ %apple @ " select" @ Apple.getId() @ " inspect" @ Apple.getId() @ " ");
check("getSelectedObject", Tree.getSelectedObject(), Apple.getId());
Tree.lockSelection();
check("lockSelection", Apple.locked, "true");
Tree.deleteSelection();
check("deleteSelection deletes the object", isObject(Apple) SPC Tree.getItemCount(), "0 3");
check("editItem of inspector data", Tree.editItem(%root, "x", "y"), 0);

// A profile without a bitmap array fails the wake: the tree is kept asleep.
new GuiTreeViewCtrl(NoCells) { profile = GuiDefaultProfile; };
Screen.add(NoCells);
check("no bitmap array: kept asleep", isObject(NoCells) SPC NoCells.isAwake(), "1 0");
NoCells.delete();

// The tree's own group and its ancestors are never deleted.
new SimGroup(Holder);
Holder.add(Offscreen);
new ScriptObject(Extra);
Holder.add(Extra);
Tree.open(Holder);
Tree.expandItem(Tree.getFirstRootItem());
Tree.buildVisibleTree(false);
Tree.removeItem(Tree.getFirstRootItem());
check("the tree and its group stay, the rest goes", isObject(Tree) SPC isObject(Holder) SPC isObject(Offscreen) SPC isObject(Extra) SPC Tree.isAwake(), "1 1 1 0 1");
check("the item left the tree", Tree.getItemCount(), 0);

quit();
