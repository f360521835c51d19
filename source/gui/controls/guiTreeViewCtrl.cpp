// GuiTreeViewCtrl: item records, the visible rows, inspector mode, selection and moves.
#include "gui/controls/guiTreeViewCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiWakeFailure.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

// Keeps a tree of item records and flattens it into the list of rows on screen. Records sit in
// mItems under ids counted from 1, are linked from mRoot by parent, child and sibling pointers,
// and go to a free list for reuse. An item carries its own text or, as inspector data, a reference
// to a SimObject; an expanded set gets items for its members while buildVisibleTree walks the
// tree. Selection is held both as ids and as item pointers, which syncSelection matches up after a
// rebuild. Callbacks may delete the control or its items, hence the Hold guards and repeated
// getItem lookups.
IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

namespace {

// Colon-separated names for buildIconTable: the five names fill slots 0 to 4, and the empty piece
// after the last colon sets no slot. iconForClass relies on slot 1 being the group icon.
const char* const DefaultIcons =
   "common/gui/images/default:common/gui/images/simgroup:common/gui/images/simgroupClosed:"
   "common/gui/images/simgroupSelected:common/gui/images/simgroupSelectedClosed:";

/// Bytes of text kept from each ancestor, and in all, by getTextToRoot.
const U32 AncestorTextBytes = 127;
const U32 TextToRootBytes = 1023;

// Removes at most one match and does nothing when the value is absent, so callers need not test
// for membership first.
template <class T>
void eraseFirst(std::vector<T>& list, const T& value)
{
   auto found = std::find(list.begin(), list.end(), value);
   if (found != list.end())
      list.erase(found);
}

}  // namespace

GuiTreeViewCtrl::GuiTreeViewCtrl()
   : mLiveItemCount(0),
     mItemFreeList(nullptr),
     mRoot(nullptr),
     mInstantGroup(0),
     mMaxWidth(0),
     mLastSelectedItem(0),
     mFlags(ShowTreeLines),
     mTabSize(16),
     mTextOffset(2),
     mFullRowSelect(false),
     mItemHeight(20),
     mDestroyOnSleep(true),
     mSupportMouseDragging(true),
     mMultipleSelections(true),
     mDeleteObjectAllowed(true),
     mDragToItemAllowed(true),
     mOldDragY(0),
     mCurrentDragCell(0),
     mPreviousDragCell(0),
     mDragMidPoint(0),
     mDragging(false),
     mRefreshCounter(0),
     mRefreshInterval(30)
{
   // One column and no rows; buildVisibleTree later sets the row count.
   mSize.set(1, 0);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   destroyTree();
   for (TextureHandle& icon : mIconTable)
      icon = nullptr;
}

void GuiTreeViewCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("TreeView");
   addFieldV("tabSize", TypeS32, FIELD_OFFSET(GuiTreeViewCtrl, mTabSize), GuiCoordinateValidator::whole());
   addFieldV("textOffset", TypeS32, FIELD_OFFSET(GuiTreeViewCtrl, mTextOffset), GuiCoordinateValidator::whole());
   addField("fullRowSelect", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mFullRowSelect));
   addFieldV("itemHeight", TypeS32, FIELD_OFFSET(GuiTreeViewCtrl, mItemHeight), GuiCoordinateValidator::whole());
   addField("destroyTreeOnSleep", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mDestroyOnSleep));
   addField("MouseDragging", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mSupportMouseDragging));
   addField("MultipleSelections", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mMultipleSelections));
   addField("DeleteObjectAllowed", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mDeleteObjectAllowed));
   addField("DragToItemAllowed", TypeBool, FIELD_OFFSET(GuiTreeViewCtrl, mDragToItemAllowed));
   endGroup("TreeView");
}

// ---- Life cycle ----

void GuiTreeViewCtrl::defineIcons()
{
   // Script gets the first say: a true answer means it has set up the icons itself, while a null
   // or false answer loads the default list.
   const char* answer = Con::executef(this, 1, "onDefineIcons");
   if (!strToBool(answer ? answer : ""))
      buildIconTable(DefaultIcons);
}

bool GuiTreeViewCtrl::onWake()
{
   Hold self(this);
   if (!Parent::onWake())
      return false;
   if (self.removed())
      return false;
   GuiControlProfile* profile = mProfile;
   // Rows need at least one bitmap cell from the profile, so a missing profile or an empty bitmap
   // array makes the wake fail.
   if (!profile || profile->constructBitmapArray() <= 0)
   {
      GuiWakeFailure::forCells(profile, 0, 1);
      // Undo the base wake without its callbacks: the control is kept asleep.
      mFont = nullptr;
      releaseProfiles();
      setAwakeFlag(false);
      return false;
   }
   if (mDestroyOnSleep)
   {
      // The old tree goes before the script's "onWake", which can then fill an empty one. Both
      // this callback and the icon callback may delete the control, so each is followed by a
      // check.
      destroyTree();
      Con::executef(this, 1, "onWake");
      if (self.removed())
         return false;
      defineIcons();
      if (self.removed())
         return false;
   }
   // A width of -1 means not measured. The font may differ from the one used before this wake, so
   // buildItem has to measure the texts again.
   for (TreeItem* item : mItems)
      if (item)
         item->displayWidth = -1;
   GuiControlProfile* held = mProfile;
   if (held && held->mAutoSizeHeight)
   {
      const S32 fontHeight = mFont.getPointer() ? S32(mFont->getHeight()) : 0;
      const S32 cellHeight = held->mBitmapArrayRects.size() ? held->mBitmapArrayRects[0].extent.y : 0;
      // The row must hold both the text and the bitmap cell: a font height of 14 and a cell height
      // of 18 give rows of 18. This replaces any itemHeight set through the field.
      mItemHeight = std::max(fontHeight, cellHeight);
   }
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      destroyTree();
}

void GuiTreeViewCtrl::onPreRender()
{
   if (!mRoot || !getItem(mRoot->itemId))
      return;
   // Rebuilding now and then picks up changes that did not come through this control, such as new
   // members of a shown set or deleted objects. With the default interval of 30, calls 1 to 30
   // only count and call 31 rebuilds.
   if (++mRefreshCounter > mRefreshInterval)
   {
      mRefreshCounter = 0;
      buildVisibleTree(false);
   }
}

void GuiTreeViewCtrl::onMiddleMouseDown(const GuiEvent&)
{
}

// ---- Item records ----

S32 GuiTreeViewCtrl::iconForClass(const char* className)
{
   // The name must match as a whole, ignoring case; a class derived from SimGroup under another
   // name gets the default icon.
   return className && strEqualsNoCase(className, "SimGroup") ? 1 : DefaultIcon;
}

S32 GuiTreeViewCtrl::clampImage(S32 index)
{
   return index < 0 ? 0 : (index >= S32(IconCount) ? S32(IconCount) - 1 : index);
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::getItem(S32 id) const
{
   // Ids are one-based, so id 3 is mItems[2]. Id 0 and ids past the end give null, and so does the
   // id of a released item, whose table entry was cleared.
   if (id < 1 || id > S32(mItems.size()))
      return nullptr;
   return mItems[U32(id - 1)];
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::createItem(S32 icon)
{
   TreeItem* item;
   if (mItemFreeList)
   {
      // A recycled record keeps its old id and returns to its old table entry, so an id can come
      // to name a different item over time.
      item = mItemFreeList;
      mItemFreeList = item->next;
      mItems[U32(item->itemId - 1)] = item;
   }
   else
   {
      item = new TreeItem;
      mItems.push_back(item);
      // Read after the push, so the size is the one-based id: the first record gets 1.
      item->itemId = S32(mItems.size());
   }
   item->itemIcon = icon ? icon : DefaultIcon;
   item->itemFlags = 0;
   item->tabLevel = 0;
   item->parent = item->child = item->next = item->previous = nullptr;
   item->displayWidth = -1;
   mLiveItemCount++;
   return item;
}

bool GuiTreeViewCtrl::mustKeepObject(SimObject* object) const
{
   // The second test walks from this control up through its groups. Deleting the tree itself or a
   // group that contains it would take the tree away in the middle of the operation.
   if (object->isDeleteProtected())
      return true;
   for (const SimObject* walk = this; walk; walk = walk->getGroup())
      if (walk == object)
         return true;
   return false;
}

void GuiTreeViewCtrl::releaseItem(TreeItem* item, std::vector<SimObjectPtr<SimObject>>* doomed)
{
   // Expects an item whose children are already released, since it clears the child pointer
   // without visiting them. Nothing is deleted here: objects to delete are only collected in
   // doomed, and a null doomed leaves them alone.
   if (item->isInspectorData())
   {
      if (doomed && item->object && item->object->isProperlyAdded())
         doomed->push_back(item->object);
      item->object = nullptr;
   }
   item->text.clear();
   item->value.clear();
   // Siblings are joined around the item first; then the parent's child pointer or mRoot moves to
   // the next sibling if this item was the first.
   if (item->previous)
      item->previous->next = item->next;
   if (item->next)
      item->next->previous = item->previous;
   if (item->parent && item->parent->child == item)
      item->parent->child = item->next;
   if (mRoot == item)
      mRoot = item->next;
   if (item->itemFlags & TreeItem::Selected)
      eraseFirst(mSelectedItems, item);
   // Clearing the table entry makes getItem return null for the id and keeps destroyTree from
   // deleting the record twice, as it is now on the free list.
   mItems[U32(item->itemId - 1)] = nullptr;
   item->parent = item->child = item->previous = nullptr;
   item->itemFlags = 0;
   // The next pointer now links the free list, so a caller that still needs the sibling must read
   // it before the release.
   item->next = mItemFreeList;
   mItemFreeList = item;
   mLiveItemCount--;
}

void GuiTreeViewCtrl::deleteInspectedObjects(std::vector<SimObjectPtr<SimObject>>& objects)
{
   Hold self(this);
   for (SimObjectPtr<SimObject>& object : objects)
   {
      // Deleting one object may run scripts that remove this control or other objects in the list,
      // so both are checked on each pass.
      if (self.removed())
         return;
      if (!object || !object->isProperlyAdded())
         continue;
      if (mustKeepObject(object))
      {
         Con::warnf("GuiTreeViewCtrl: object %d (%s) holds the tree or is a root group; its item only leaves the tree.",
                    S32(object->getId()), object->getClassName());
         continue;
      }
      object->deleteObject();
   }
}

bool GuiTreeViewCtrl::removeItemTree(TreeItem* item, bool deleteObjects)
{
   // The subtree, children before their parents, is unlinked first; the objects
   // go afterwards, since deleting them may run scripts.
   std::vector<TreeItem*> order;
   // An explicit stack gathers each parent ahead of its children; walking the order backwards then
   // releases children first, without recursion on deep trees.
   std::vector<TreeItem*> pending{item};
   while (!pending.empty())
   {
      TreeItem* walk = pending.back();
      pending.pop_back();
      order.push_back(walk);
      for (TreeItem* child = walk->child; child; child = child->next)
         pending.push_back(child);
   }
   std::vector<SimObjectPtr<SimObject>> doomed;
   for (auto it = order.rbegin(); it != order.rend(); ++it)
      releaseItem(*it, deleteObjects ? &doomed : nullptr);
   Hold self(this);
   deleteInspectedObjects(doomed);
   if (self.removed())
      return false;
   // mVisibleItems may still point at released records, so the rows are rebuilt. During a running
   // build this call returns at once, and that build completes the list. The result is false only
   // when the control itself was removed.
   buildVisibleTree(false);
   return true;
}

bool GuiTreeViewCtrl::removeItem(S32 id)
{
   // Id 0 stands for the whole tree. That path drops the records without deleting the objects they
   // show, unlike removal of a single item, which also deletes the objects of its subtree.
   if (id == 0)
   {
      destroyTree();
      buildVisibleTree(false);
      return true;
   }
   TreeItem* item = getItem(id);
   if (!item)
      return false;
   removeItemTree(item, true);
   return true;
}

void GuiTreeViewCtrl::removeAllChildren(TreeItem* item)
{
   Hold self(this);
   const S32 id = item->itemId;
   // Each removal can run scripts, so the first child is read afresh on each pass, and only while
   // the control remains and the id still gives this record.
   while (!self.removed() && getItem(id) == item && item->child)
      removeItemTree(item->child, true);
   if (!self.removed())
      buildVisibleTree(false);
}

void GuiTreeViewCtrl::destroyTree()
{
   // Released entries are null in the table, so this loop frees only the live records, and the
   // loop below frees the rest.
   for (TreeItem*& item : mItems)
   {
      delete item;
      item = nullptr;
   }
   while (mItemFreeList)
   {
      TreeItem* next = mItemFreeList->next;
      // Free records are not in the table: their entry was cleared on release.
      delete mItemFreeList;
      mItemFreeList = next;
   }
   mItems.clear();
   mVisibleItems.clear();
   // mSelectedIds is kept on purpose of the lookup in syncSelection: when an object is shown again
   // after a rebuild, its id marks the new item as selected.
   mSelectedItems.clear();
   mRoot = nullptr;
   mLiveItemCount = 0;
   mLastSelectedItem = 0;
   mSize.set(1, 0);
   mSelectedCell.set(-1, -1);
   mMouseOverCell.set(-1, -1);
}

void GuiTreeViewCtrl::appendTopLevel(TreeItem* item)
{
   if (!mRoot)
   {
      mRoot = item;
      return;
   }
   TreeItem* last = mRoot;
   while (last->next)
      last = last->next;
   last->next = item;
   item->previous = last;
}

void GuiTreeViewCtrl::appendChild(TreeItem* parent, TreeItem* item)
{
   // Finding the end walks all siblings; addInspectorItem has a tail argument to avoid this walk
   // when it adds many children.
   item->parent = parent;
   if (!parent->child)
   {
      parent->child = item;
      return;
   }
   TreeItem* last = parent->child;
   while (last->next)
      last = last->next;
   last->next = item;
   item->previous = last;
}

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconText,
                                S32 normalImage, S32 expandedImage)
{
   // Parent id 0 means top level. An id within the table can still belong to a released item,
   // which the second check catches. Both failures return 0, which is never a valid item id.
   if (parentId < 0 || parentId > S32(mItems.size()))
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   TreeItem* parent = parentId ? mItems[U32(parentId - 1)] : nullptr;
   if (parentId && !parent)
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
   }
   TreeItem* item = createItem(iconText && iconText[0] ? iconForClass(iconText) : DefaultIcon);
   item->text = text ? text : "";
   item->value = value ? value : "";
   item->normalImage = clampImage(normalImage);
   item->expandedImage = clampImage(expandedImage);
   bool rebuild;
   if (!parent)
   {
      appendTopLevel(item);
      rebuild = true;
   }
   else
   {
      appendChild(parent, item);
      // A child under a collapsed parent changes no row, so the rebuild is skipped.
      rebuild = isItemExpanded(parent);
   }
   if (rebuild)
   {
      mFlags |= RebuildVisible;
      buildVisibleTree(false);
   }
   return item->itemId;
}

// ---- Visible rows ----

bool GuiTreeViewCtrl::isItemExpanded(const TreeItem* item) const
{
   // For inspector data the state is kept on the object, so it outlives the item and is still
   // there when the tree is destroyed and built again. Other items use their own flag.
   if (item->isInspectorData() && item->object)
      return item->object->isExpanded();
   return (item->itemFlags & TreeItem::Expanded) != 0;
}

void GuiTreeViewCtrl::setExpandedState(TreeItem* item, bool expanded)
{
   if (item->isInspectorData() && item->object)
      item->object->setExpanded(expanded);
   else if (expanded)
      item->itemFlags |= TreeItem::Expanded;
   else
      item->itemFlags &= ~TreeItem::Expanded;
}

bool GuiTreeViewCtrl::isParentItem(const TreeItem* item) const
{
   // A non-empty set counts as a parent even before its members have items, so it can be shown as
   // expandable while collapsed. A virtual parent with plain text counts as one even without
   // children.
   if (item->child)
      return true;
   if (!item->isVirtualParent())
      return false;
   if (!item->isInspectorData())
      return true;
   SimSet* set = dynamic_cast<SimSet*>(item->object.getObject());
   return set && set->size() > 0;
}

std::string GuiTreeViewCtrl::getDisplayText(const TreeItem* item) const
{
   if (!item->isInspectorData())
      return item->text;
   SimObject* object = item->object;
   if (!object)
      return std::string();
   // Object 1042 of class SimGroup reads "1042: SimGroup - Lights" when named Lights, "1042:
   // SimGroup [lights]" when it has only the internal name lights, and "1042: SimGroup" with
   // neither.
   char buffer[512];
   if (object->getName())
      strFormat(buffer, sizeof(buffer), "%d: %s - %s", S32(object->getId()), object->getClassName(), object->getName());
   else if (object->getInternalName())
      strFormat(buffer, sizeof(buffer), "%d: %s [%s]", S32(object->getId()), object->getClassName(),
                object->getInternalName());
   else
      strFormat(buffer, sizeof(buffer), "%d: %s", S32(object->getId()), object->getClassName());
   return buffer;
}

void GuiTreeViewCtrl::measureItem(TreeItem* item)
{
   // Without a font the width stays as it was; a width of -1 then makes buildItem try again once
   // there is a font.
   GFont* font = mFont.getPointer();
   if (!font)
      return;
   const std::string text = getDisplayText(item);
   item->displayWidth = S32(font->getStrNWidth(reinterpret_cast<const UTF8*>(text.c_str()), U32(text.size())));
}

void GuiTreeViewCtrl::buildVisibleTree(bool forceFull)
{
   // Building can add or remove items, and those methods ask for a rebuild themselves. The flag
   // turns such nested calls into no-ops, so the list is not cleared while it is being filled.
   if (mFlags & BuildingVisTree)
      return;
   mFlags |= BuildingVisTree;
   mFlags &= ~RebuildVisible;
   mVisibleItems.clear();
   mMaxWidth = 0;
   Hold self(this);
   for (TreeItem* item = mRoot; item;)
   {
      // Read first, because buildItem releases an item whose object is gone, and release reuses
      // its next pointer for the free list.
      TreeItem* next = item->next;
      buildItem(item, 0, forceFull);
      item = next;
   }
   if (self.removed())
      return;
   // The cell size must be set before setSize, which derives the control's size from it. The base
   // version is called directly because the row count is already known here.
   mCellSize.set(mMaxWidth + 1, mItemHeight);
   GuiArrayCtrl::setSize(Point2I(1, S32(mVisibleItems.size())));
   if (self.removed())
      return;
   syncSelection();
   mFlags &= ~BuildingVisTree;
}

void GuiTreeViewCtrl::buildItem(TreeItem* item, S32 depth, bool forceFull)
{
   // An inactive or hidden tree, or one without a profile, ends up with no rows; its item records
   // are untouched.
   if (!mActive || !mVisible || !mProfile)
      return;
   if (item->isInspectorData() && !item->object)
   {
      // The object went away: its item and the items below leave the tree, and
      // the objects those still show are left alone.
      removeItemTree(item, false);
      return;
   }
   // Members of an expanded set get their items here, before the loop below walks the children.
   // False means the item has just been released and must not be used.
   if (item->isVirtualParent() && !onVirtualParentBuild(item, forceFull))
      return;
   item->tabLevel = depth;
   mVisibleItems.push_back(item);
   if (mFont.getPointer())
   {
      if (item->displayWidth < 0)
         measureItem(item);
      GuiControlProfile* profile = mProfile;
      const S32 bitmapWidth = profile->mBitmapArrayRects.size() ? profile->mBitmapArrayRects[0].extent.x : 0;
      // With text 50, depth 1, tab size 16, bitmap 16 and row height 20 this is 50 + 32 + 16 + 40
      // = 138. The sum is 64-bit so that deep levels or large field values cannot overflow it.
      const S64 width = S64(item->displayWidth) + S64(depth + 1) * mTabSize + bitmapWidth +
                        S64(item->tabLevel + 1) * mItemHeight;
      // The cap is one below the largest S32, because buildVisibleTree adds 1 to the result.
      if (width > mMaxWidth)
         mMaxWidth = width > 0x7ffffffe ? 0x7ffffffe : S32(width);
   }
   // forceFull also lists the children of collapsed items, without changing their expanded state.
   if (isItemExpanded(item) || forceFull)
      for (TreeItem* child = item->child; child;)
      {
         TreeItem* next = child->next;
         buildItem(child, depth + 1, forceFull);
         child = next;
      }
}

void GuiTreeViewCtrl::syncSelection()
{
   // Ids can be selected before their item exists, or outlive it. Once such an item becomes a row
   // it is marked and joins mSelectedItems, without any callback. Items already flagged are
   // skipped, so none is entered twice.
   if (mSelectedIds.empty())
      return;
   for (TreeItem* item : mVisibleItems)
   {
      if (item->isSelected())
         continue;
      const S32 id = selectionId(item);
      if (std::find(mSelectedIds.begin(), mSelectedIds.end(), id) == mSelectedIds.end())
         continue;
      item->itemFlags |= TreeItem::Selected;
      mSelectedItems.insert(mSelectedItems.begin(), item);
   }
}

// ---- Inspector mode ----

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::addInspectorItem(SimObject* object, TreeItem* parent, TreeItem** tail)
{
   TreeItem* item = createItem(iconForClass(object->getClassName()));
   item->itemFlags |= TreeItem::InspectorData;
   // Sets are marked as virtual parents, so that onVirtualParentBuild supplies their children when
   // they are expanded.
   if (dynamic_cast<SimSet*>(object))
      item->itemFlags |= TreeItem::VirtualParent;
   item->object = object;
   if (parent)
   {
      // With a tail the caller keeps the last child between calls, so adding a whole set takes one
      // step per member. A null *tail means the parent has no children yet.
      if (tail)
      {
         item->parent = parent;
         if (*tail)
         {
            (*tail)->next = item;
            item->previous = *tail;
         }
         else
            parent->child = item;
         *tail = item;
      }
      else
         appendChild(parent, item);
      if (isItemExpanded(parent))
         mFlags |= RebuildVisible;
   }
   else
   {
      // Without a parent the item goes in front of the other top-level items, whereas insertItem
      // appends.
      item->next = mRoot;
      if (mRoot)
         mRoot->previous = item;
      mRoot = item;
      mFlags |= RebuildVisible;
   }
   measureItem(item);
   buildVisibleTree(false);
   return item;
}

bool GuiTreeViewCtrl::onVirtualParentBuild(TreeItem* item, bool forceFull)
{
   if (!item->isInspectorData())
      return true;
   if (!item->object)
   {
      removeItemTree(item, false);
      return false;
   }
   // Members of a collapsed set are not loaded, so opening a large hierarchy costs only the levels
   // that are expanded. A forced full build loads them anyway.
   if (!item->object->isExpanded() && !forceFull)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(item->object.getObject());
   if (!set || !set->size())
      return true;
   // Objects already shown anywhere below the item.
   std::unordered_set<SimObject*> shown;
   // The search covers all levels, not just direct children, so an object whose item sits deeper
   // below this one is not added a second time.
   std::vector<TreeItem*> pending;
   for (TreeItem* child = item->child; child; child = child->next)
      pending.push_back(child);
   while (!pending.empty())
   {
      TreeItem* walk = pending.back();
      pending.pop_back();
      if (walk->isInspectorData() && walk->object)
         shown.insert(walk->object);
      for (TreeItem* child = walk->child; child; child = child->next)
         pending.push_back(child);
   }
   TreeItem* tail = item->child;
   while (tail && tail->next)
      tail = tail->next;
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (shown.find(member) == shown.end())
         addInspectorItem(member, item, &tail);
   }
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(TreeItem*)
{
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(TreeItem*)
{
   return true;
}

void GuiTreeViewCtrl::open(SimSet* set, bool editable)
{
   // The icon callback may delete the control or the set, so both are watched. A null set leaves
   // the tree empty, with the icons defined.
   Hold self(this), target(set);
   destroyTree();
   if (editable)
      mFlags |= IsEditable;
   else
      mFlags &= ~IsEditable;
   defineIcons();
   if (self.removed() || !set || target.removed())
      return;
   addInspectorItem(set, nullptr);
   mFlags |= RebuildVisible;
   buildVisibleTree(false);
}

bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   std::string list = icons ? icons : "";
   // Only the text before the first tab is used as the list.
   const size_t tab = list.find('\t');
   if (tab != std::string::npos)
      list.resize(tab);
   U32 index = 0;
   size_t start = 0;
   while (index < IconCount && start <= list.size())
   {
      size_t end = list.find(':', start);
      if (end == std::string::npos)
         end = list.size();
      const std::string name = list.substr(start, end - start);
      // An empty name uses up its slot but leaves the icon there unchanged: "a::c" sets slots 0
      // and 2. Names beyond IconCount are ignored.
      if (!name.empty())
         mIconTable[index] = TextureHandle(name.c_str(), KeepBitmapTexture, false);
      index++;
      if (end == list.size())
         break;
      start = end + 1;
   }
   return true;
}

// ---- Expanding and scrolling ----

bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   // An item already in the wanted state returns at once, and its ancestors are not looked at.
   if (isItemExpanded(item) == expand)
      return true;
   if (expand)
   {
      // The state first: a virtual parent loads its children only once it is expanded.
      for (TreeItem* walk = item; walk; walk = walk->parent)
      {
         setExpandedState(walk, true);
         if (walk->isVirtualParent())
            onVirtualParentExpand(walk);
      }
   }
   else
   {
      if (item->isVirtualParent())
         onVirtualParentCollapse(item);
      setExpandedState(item, false);
   }
   // The row list is not rebuilt here: new or hidden rows appear with the next buildVisibleTree,
   // at the latest through the counter in onPreRender.
   setUpdate();
   return true;
}

bool GuiTreeViewCtrl::scrollVisible(TreeItem* item)
{
   // The rebuild below can release the item, so the id is kept and looked up again afterwards.
   const S32 id = item->itemId;
   if (item->isVirtualParent() && !item->isInspectorData())
      onVirtualParentExpand(item);
   // Opens the ancestors, without which the item would have no row. The item's own expanded state
   // is not changed.
   for (TreeItem* walk = item->parent; walk; walk = walk->parent)
   {
      setExpandedState(walk, true);
      if (walk->isVirtualParent() && !walk->isInspectorData())
         onVirtualParentExpand(walk);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   Hold self(this);
   buildVisibleTree(false);
   if (self.removed())
      return false;
   item = getItem(id);
   auto found = item ? std::find(mVisibleItems.begin(), mVisibleItems.end(), item) : mVisibleItems.end();
   if (found == mVisibleItems.end())
   {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   const S32 row = S32(found - mVisibleItems.begin());
   // Rows are equally high, so row 4 at height 20 starts at y = 80.
   scroll->scrollRectVisible(RectI(0, row * mItemHeight, mMaxWidth, mItemHeight));
   return true;
}

// ---- Texts ----

bool GuiTreeViewCtrl::editItem(TreeItem* item, const char* text, const char* value)
{
   // An inspector item's text is composed from its object by getDisplayText, so there is no stored
   // text to edit.
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", item->itemId);
      return false;
   }
   item->text = text ? text : "";
   item->value = value ? value : "";
   measureItem(item);
   buildVisibleTree(false);
   return true;
}

std::string GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return std::string();
   }
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return std::string();
   }
   const std::string separator = delimiter ? delimiter : "";
   // Built from the item upwards by putting each ancestor in front: leaf below child below root
   // with "/" gives "root/child/leaf". An inspector ancestor adds an empty text but still its
   // separator.
   std::string result = item->text;
   for (TreeItem* walk = item->parent; walk; walk = walk->parent)
   {
      const std::string& text = walk->isInspectorData() ? std::string() : walk->text;
      const U32 keep = utf8PrefixBytes(reinterpret_cast<const UTF8*>(text.c_str()), AncestorTextBytes);
      result = text.substr(0, keep) + separator + result;
   }
   // The cut falls at the end, so in an overlong path the start item's text is lost first and the
   // root's is kept.
   if (result.size() > TextToRootBytes)
      result.resize(utf8PrefixBytes(reinterpret_cast<const UTF8*>(result.c_str()), TextToRootBytes));
   return result;
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::findItemByName(const char* name) const
{
   // Searches in id order, not in the order on screen, and case-sensitively; with equal texts the
   // lowest id wins.
   for (TreeItem* item : mItems)
      if (item && !item->isInspectorData() && item->text == name)
         return item;
   return nullptr;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   for (TreeItem* item : mItems)
   {
      if (!item)
         continue;
      // Each text item met before the match logs an error and the search goes on, so this is meant
      // for trees of inspector items. No match gives -1.
      if (!item->isInspectorData())
      {
         Con::errorf("Tried to get the object for item %d, which is not InspectorData!", item->itemId);
         continue;
      }
      if (item->object && S32(item->object->getId()) == objectId)
         return item->itemId;
   }
   return -1;
}

// ---- Moving ----

void GuiTreeViewCtrl::moveItemUp(S32 id)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return;
   }
   TreeItem* previous = item->previous;
   // Top-level items are refused along with first children, so the relinking below never has to
   // update mRoot.
   if (!previous || !item->parent)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return;
   }
   TreeItem* before = previous->previous;
   TreeItem* after = item->next;
   // For siblings A, B, C with C moving up, before is A, previous is B and after is null; the
   // result is A, C, B.
   if (before)
      before->next = item;
   else
      item->parent->child = item;
   item->previous = before;
   item->next = previous;
   previous->previous = item;
   previous->next = after;
   if (after)
      after->previous = previous;
   buildVisibleTree(false);
}

void GuiTreeViewCtrl::moveItemDown(S32 id)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return;
   }
   TreeItem* next = item->next;
   if (!next)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return;
   }
   TreeItem* before = item->previous;
   TreeItem* after = next->next;
   // Top-level items can move down too, so a first item without a parent hands mRoot to its
   // successor. With A, B, C, moving A gives B, A, C.
   if (before)
      before->next = next;
   else if (item->parent)
      item->parent->child = next;
   else
      mRoot = next;
   next->previous = before;
   next->next = item;
   item->previous = next;
   item->next = after;
   if (after)
      after->previous = item;

   // The objects follow in the set the nearest inspector ancestor shows.
   if (item->isInspectorData() && item->object)
   {
      TreeItem* holder = item->parent;
      while (holder && !holder->isInspectorData())
         holder = holder->parent;
      SimSet* set = holder ? dynamic_cast<SimSet*>(holder->object.getObject()) : nullptr;
      // Siblings without an object have no place in the set, so the search goes back to the
      // nearest one that shows an object. With none before the item, the set keeps its order.
      if (set)
         for (TreeItem* walk = item->previous; walk; walk = walk->previous)
            if (walk->isInspectorData() && walk->object)
            {
               set->reOrder(walk->object, item->object);
               break;
            }
   }
   buildVisibleTree(false);
}

// ---- Selection ----

S32 GuiTreeViewCtrl::selectionId(const TreeItem* item)
{
   // mSelectedIds stores these values: the object id for inspector data, which stays the same when
   // the tree is rebuilt, and otherwise the item id.
   if (item->isInspectorData() && item->object)
      return S32(item->object->getId());
   return item->itemId;
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::findSelectionItem(S32 id) const
{
   // The id is tried as an item id first and only then as an object id. If item 7 exists, id 7
   // means that item even when an object with id 7 is shown elsewhere.
   if (TreeItem* item = getItem(id))
      return item;
   for (TreeItem* item : mItems)
      if (item && item->isInspectorData() && item->object && S32(item->object->getId()) == id)
         return item;
   return nullptr;
}

void GuiTreeViewCtrl::callWithId(const char* callback, S32 id)
{
   Con::executef(this, 2, callback, Con::getIntArg(id));
}

void GuiTreeViewCtrl::dropSelectedId(S32 id, const TreeItem* item)
{
   // Matches the id as given or the item's selection id, since callers may pass either. With a
   // null item it can still drop an id that has no item in the tree.
   for (auto it = mSelectedIds.begin(); it != mSelectedIds.end(); ++it)
      if (*it == id || (item && *it == selectionId(item)))
      {
         mSelectedIds.erase(it);
         return;
      }
}

void GuiTreeViewCtrl::addSelection(S32 id)
{
   TreeItem* item = findSelectionItem(id);
   // An object already selected through its item stays as it is.
   if (item && getItem(id) != item &&
       std::find(mSelectedItems.begin(), mSelectedItems.end(), item) != mSelectedItems.end())
      return;
   Hold self(this);
   // An id without an item is remembered only, with no callback; syncSelection selects the item if
   // it appears later.
   if (!item)
   {
      if (!mMultipleSelections)
         clearSelection();
      if (!self.removed())
         mSelectedIds.insert(mSelectedIds.begin(), id);
      return;
   }
   const S32 itemId = item->itemId;
   if (!mMultipleSelections)
      clearSelection();
   // clearSelection runs scripts, so the control and the record are checked before the item is
   // used.
   if (self.removed() || getItem(itemId) != item)
      return;
   const S32 selection = selectionId(item);
   // Erasing before inserting avoids a duplicate and moves a reselected id to the front, where the
   // newest selection belongs.
   eraseFirst(mSelectedIds, selection);
   mSelectedIds.insert(mSelectedIds.begin(), selection);
   // The flag is set before scrollVisible, whose rebuild calls syncSelection; that skips flagged
   // items and so does not enter this one itself.
   item->itemFlags |= TreeItem::Selected;
   scrollVisible(item);
   if (self.removed() || getItem(itemId) != item)
      return;
   eraseFirst(mSelectedItems, item);
   mSelectedItems.insert(mSelectedItems.begin(), item);
   callWithId("onAddSelection", itemId);
}

void GuiTreeViewCtrl::removeSelection(S32 id)
{
   TreeItem* item = findSelectionItem(id);
   dropSelectedId(id, item);
   if (!item)
      return;
   item->itemFlags &= ~TreeItem::Selected;
   eraseFirst(mSelectedItems, item);
   // This callback passes the item id even for inspector data, while "onUnSelect" in
   // setItemSelected passes the object id.
   callWithId("onRemoveSelection", item->itemId);
}

bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   TreeItem* item = findSelectionItem(id);
   if (!item)
      return false;
   Hold self(this);
   const S32 itemId = item->itemId;
   if (select)
   {
      // Passing the item id makes a reselection run fully, callbacks included. Scripts get
      // "onAddSelection" before "onSelect", and the second is skipped if the first released the
      // item.
      addSelection(itemId);
      if (self.removed())
         return true;
      if (getItem(itemId) == item)
         onItemSelected(item);
   }
   else
   {
      dropSelectedId(id, item);
      item->itemFlags &= ~TreeItem::Selected;
      eraseFirst(mSelectedItems, item);
      // The callback comes last, so a script that reads the selection no longer finds the item in
      // it.
      callWithId("onUnSelect", selectionId(item));
   }
   if (!self.removed())
      setUpdate();
   return true;
}

void GuiTreeViewCtrl::clearSelection()
{
   Hold self(this);
   // Deselects from the back, the oldest first, so scripts get "onUnSelect" for each item. If a
   // pass leaves the same item at the end of an unshortened list, it is popped by hand so that the
   // loop can end.
   while (!self.removed() && !mSelectedItems.empty())
   {
      TreeItem* last = mSelectedItems.back();
      const size_t before = mSelectedItems.size();
      if (!setItemSelected(last->itemId, false) ||
          (!self.removed() && mSelectedItems.size() == before && mSelectedItems.back() == last))
         mSelectedItems.pop_back();
   }
   if (self.removed())
      return;
   mSelectedItems.clear();
   mSelectedIds.clear();
   // Runs even when nothing was selected, and after both lists are empty.
   Con::executef(this, 1, "onClearSelection");
}

void GuiTreeViewCtrl::onItemSelected(TreeItem* item)
{
   const S32 itemId = item->itemId;
   if (!item->isInspectorData() || item->object)
   {
      // The id and the leaf test are taken before the first callback, which may release the item;
      // afterwards only these copies are used.
      const S32 id = selectionId(item);
      const bool leaf = !isParentItem(item);
      Hold self(this);
      callWithId("onSelect", id);
      if (self.removed())
         return;
      // Only items without children to show are inspected; an empty set counts as one of these.
      if (leaf)
         callWithId("onInspect", id);
      if (self.removed())
         return;
   }
   mLastSelectedItem = itemId;
}

void GuiTreeViewCtrl::deleteSelection()
{
   Hold self(this);
   Con::executef(this, 1, "onDeleteSelection");
   if (self.removed())
      return;
   // Without selected items, the remembered ids are looked up as objects and deleted directly, so
   // objects the tree does not show can be deleted as well.
   if (mSelectedItems.empty())
   {
      std::vector<SimObjectPtr<SimObject>> objects;
      for (S32 id : mSelectedIds)
         if (SimObject* object = Sim::findObject(id))
            objects.push_back(object);
      deleteInspectedObjects(objects);
   }
   else
   {
      // Ids are copied because deselecting and removing change mSelectedItems during the loop. An
      // item already gone with a selected ancestor is skipped.
      std::vector<S32> ids;
      for (TreeItem* item : mSelectedItems)
         ids.push_back(item->itemId);
      for (S32 id : ids)
      {
         if (self.removed())
            return;
         TreeItem* item = getItem(id);
         if (!item)
            continue;
         setItemSelected(id, false);
         // Items without a parent are only deselected, so the opened root stays in the tree.
         if (!self.removed() && getItem(id) == item && item->parent)
            removeItem(id);
      }
   }
   if (self.removed())
      return;
   mSelectedItems.clear();
   mSelectedIds.clear();
   Con::executef(this, 1, "onObjectDeleteCompleted");
}

void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (TreeItem* item : mSelectedItems)
      if (item->isInspectorData() && item->object)
         item->object->setDataField(StringTable->insert("locked"), nullptr, lock ? "true" : "false");
}

// ---- Rows on screen ----

void GuiTreeViewCtrl::onCellSelected(Point2I cell)
{
   // The cell row is an index into mVisibleItems; clicks below the last row change nothing.
   if (cell.y >= 0 && cell.y < S32(mVisibleItems.size()))
      setItemSelected(mVisibleItems[U32(cell.y)]->itemId, true);
}
