// GuiTreeViewCtrl: keys, the hit test, mouse selection and hover, drag and drop of the
// selected items (moving the inspected objects along), and the drawing of the rows.
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simSet.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/glEntryPoints.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Turns key and mouse events on the tree into changes of selection, expansion and item order, and
// draws the result row by row. Pointer events go through hitTest, which maps a canvas point to an
// entry of mVisibleItems plus flags for the part of the row that was hit. Alt+arrow keys and drops
// share one path: unlinkItem, linkItem, then moveObjects to bring the sets of the inspected
// objects in line, then buildVisibleTree to refresh the rows. A drag leaves its state in
// mCurrentDragCell and mDragMidPoint, which onRender reads for the insertion line and
// dropSelection reads for the destination. Callbacks may delete items or the control, so ids are
// kept and looked up again afterwards.
constexpr U8 ShiftKeys = InputModLeftShift | InputModRightShift;
constexpr U8 CtrlKeys = InputModLeftControl | InputModRightControl;
constexpr U8 AltKeys = InputModLeftAlt | InputModRightAlt;
constexpr U32 HoverBits = GuiTreeViewCtrl::TreeItem::MouseOverBmp | GuiTreeViewCtrl::TreeItem::MouseOverText;

bool contains(const std::vector<GuiTreeViewCtrl::TreeItem*>& list, const GuiTreeViewCtrl::TreeItem* item)
{
   return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// ---- Linking ----

void GuiTreeViewCtrl::unlinkItem(TreeItem* item)
{
   // Without a previous sibling the item heads its list, so the head pointer itself must move on:
   // the parent's child, or mRoot for a top-level item.
   if (item->previous)
      item->previous->next = item->next;
   else if (item->parent)
      item->parent->child = item->next;
   else
      mRoot = item->next;
   if (item->next)
      item->next->previous = item->previous;
   // The child pointer is left alone, so the subtree travels with the item when linkItem puts it
   // elsewhere.
   item->parent = item->previous = item->next = nullptr;
}

// Expects an item that is already unlinked, since the neighbours at its old place are not repaired
// here. A non-null after must be a child of parent, or a top-level item when parent is null; a
// null after makes the item the first of its list.
void GuiTreeViewCtrl::linkItem(TreeItem* item, TreeItem* parent, TreeItem* after)
{
   item->parent = parent;
   item->previous = after;
   if (after)
   {
      item->next = after->next;
      after->next = item;
   }
   else
   {
      // A reference to the head pointer lets the same two lines serve a parent's child list and
      // the top level.
      TreeItem*& first = parent ? parent->child : mRoot;
      item->next = first;
      first = item;
   }
   if (item->next)
      item->next->previous = item;
}

SimSet* GuiTreeViewCtrl::setAtOrAbove(TreeItem* item) const
{
   // The climb ends at the nearest inspector item even if its object is not a SimSet; the cast
   // then gives null rather than trying a higher ancestor. Script items on the way are passed
   // over.
   for (; item; item = item->parent)
      if (item->isInspectorData())
         return dynamic_cast<SimSet*>(item->object.getObject());
   return nullptr;
}

// Must run after linkItem, because the new set is read from item->parent. The old parent has to be
// passed in, as unlinkItem has already cleared that link.
bool GuiTreeViewCtrl::moveObjects(TreeItem* item, TreeItem* oldParent, bool placeObject)
{
   SimSet* oldSet = setAtOrAbove(oldParent);
   SimSet* newSet = setAtOrAbove(item->parent);
   if (item->isInspectorData())
   {
      SimObject* object = item->object;
      if (!object)
         return true;
      // Moving within one set skips this block, so that only the order inside the set changes
      // below.
      if (newSet != oldSet)
      {
         if (oldSet)
            oldSet->removeObject(object);
         if (newSet)
            newSet->addObject(object);
      }
      if (!newSet || !placeObject)
         return true;
      // Script items hold no place in the set, so the search passes over them to the next sibling
      // with a live object and puts the moved object before that one.
      for (TreeItem* walk = item->next; walk; walk = walk->next)
         if (walk->isInspectorData() && walk->object)
         {
            newSet->reOrder(object, walk->object);
            return true;
         }
      // The last of its siblings: the object goes right after the previous one's.
      for (TreeItem* walk = item->previous; walk; walk = walk->previous)
         if (walk->isInspectorData() && walk->object)
         {
            // Stays null when the previous sibling's object is the last in the set. With a set of
            // A, B, X and X dropped behind A, before becomes B and the order turns into A, X, B;
            // with A, X it is X itself and no call is needed.
            SimObject* before = nullptr;
            for (U32 i = 0; i + 1 < newSet->size(); i++)
               if ((*newSet)[i] == walk->object.getObject())
               {
                  before = (*newSet)[i + 1];
                  break;
               }
            if (before != object)
               newSet->reOrder(object, before);
            return true;
         }
      // No sibling has a live object to be ordered against, so the set's order stays as it is; the
      // result is false just when the item has no siblings.
      return item->next || item->previous;
   }
   // A script item: the objects shown below it change sets.
   if (newSet != oldSet)
   {
      // Uses its own stack instead of recursion to reach the objects nested under script items.
      std::vector<TreeItem*> stack;
      for (TreeItem* child = item->child; child; child = child->next)
         stack.push_back(child);
      while (!stack.empty())
      {
         TreeItem* walk = stack.back();
         stack.pop_back();
         if (walk->isInspectorData())
         {
            if (SimObject* object = walk->object)
            {
               if (oldSet)
                  oldSet->removeObject(object);
               if (newSet)
                  newSet->addObject(object);
            }
            // The walk does not go below an inspector item: what it shows underneath is governed
            // by its own object, which moves as a whole.
            continue;
         }
         for (TreeItem* child = walk->child; child; child = child->next)
            stack.push_back(child);
      }
   }
   return true;
}

// ---- Keys ----

void GuiTreeViewCtrl::moveSelection(TreeItem* item, TreeItem* target)
{
   Hold self(this);
   // Keeps the id, because deselecting the old item can run callbacks that delete the target; the
   // pointer is not used after that, just the result of a new lookup.
   const S32 targetId = target->itemId;
   setItemSelected(item->itemId, false);
   if (!self.removed() && getItem(targetId))
      setItemSelected(targetId, true);
   if (!self.removed())
      if (TreeItem* live = getItem(targetId))
         scrollVisible(live);
}

// Returns true for the four arrows even when no move is possible, so the key counts as handled;
// other keys give false.
bool GuiTreeViewCtrl::altMove(TreeItem* p, U8 keyCode)
{
   switch (keyCode)
   {
      case KeyLeft:
      {
         TreeItem* parent = p->parent;
         // A child of a top-level item stays where it is, since moving it out would make it
         // top-level.
         if (!parent || !parent->parent)
            return true;
         unlinkItem(p);
         // The item becomes the next sibling of its former parent.
         linkItem(p, parent->parent, parent);
         moveObjects(p, parent, true);
         break;
      }
      case KeyUp:
         if (!p->previous)
            return true;
         moveItemUp(p->itemId);
         break;
      case KeyRight:
      {
         TreeItem* sibling = p->previous;
         // The first of its siblings has nothing before it to move into.
         if (!sibling)
            return true;
         TreeItem* oldParent = p->parent;
         unlinkItem(p);
         // Finds the last child of the previous sibling, so the item is appended there; with no
         // children last is null and linkItem makes it the first.
         TreeItem* last = sibling->child;
         while (last && last->next)
            last = last->next;
         linkItem(p, sibling, last);
         // A collapsed new parent would hide the item that was just moved.
         if (!isItemExpanded(sibling))
            setExpandedState(sibling, true);
         moveObjects(p, oldParent, true);
         break;
      }
      case KeyDown:
         if (!p->next)
            return true;
         // Moving down is done by moving the next sibling up: for A, B with A selected, B goes up
         // and the order becomes B, A.
         moveItemUp(p->next->itemId);
         break;
      default:
         return false;
   }
   // The links have changed but mVisibleItems has not, so the rows are rebuilt before scrolling to
   // the item's new one.
   buildVisibleTree(false);
   if (TreeItem* live = getItem(p->itemId))
      scrollVisible(live);
   return true;
}

// Returns false when the key has nowhere to go, such as Right on a leaf or Up on the first
// top-level item.
bool GuiTreeViewCtrl::navigate(TreeItem* p, U8 keyCode)
{
   switch (keyCode)
   {
      case KeyLeft:
         // Left works in two stages: an expanded parent collapses first, and the next press goes
         // to its own parent.
         if (isParentItem(p) && isItemExpanded(p))
         {
            const S32 id = p->itemId;
            setItemExpanded(id, false);
            if (TreeItem* live = getItem(id))
               scrollVisible(live);
            return true;
         }
         if (!p->parent)
            return false;
         moveSelection(p, p->parent);
         return true;
      case KeyUp:
      {
         if (!p->previous)
         {
            if (!p->parent)
               return false;
            moveSelection(p, p->parent);
            return true;
         }
         // The row above is the deepest last item shown under the previous sibling. If that is A,
         // expanded with children B and C, and C is expanded with child D, the walk goes A, C, D
         // and selects D.
         TreeItem* target = p->previous;
         while (target->child && isItemExpanded(target))
         {
            target = target->child;
            while (target->next)
               target = target->next;
         }
         moveSelection(p, target);
         return true;
      }
      case KeyRight:
      {
         if (!isParentItem(p))
            return false;
         // The id is taken before expanding, so the item can be looked up afresh instead of
         // trusting the old pointer.
         const S32 id = p->itemId;
         if (isItemExpanded(p))
         {
            if (p->child)
               moveSelection(p, p->child);
            return true;
         }
         setItemExpanded(id, true);
         if (TreeItem* live = getItem(id))
            scrollVisible(live);
         return true;
      }
      case KeyDown:
      {
         TreeItem* target = nullptr;
         // The row below is the first child if it is shown, else the next sibling of the item or
         // of the nearest ancestor that has one. Leaving the last child of A thus reaches the item
         // that follows A.
         if (p->child && isItemExpanded(p))
            target = p->child;
         else
            for (TreeItem* walk = p; walk && !target; walk = walk->parent)
               target = walk->next;
         if (!target)
            return false;
         moveSelection(p, target);
         return true;
      }
      default:
         return false;
   }
}

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   Hold self(this);
   // Return, Delete and the script's onKeyDown apply to unmodified keys; with a modifier held,
   // control goes straight to the arrow handling.
   if (event.modifier == 0)
   {
      if (event.keyCode == KeyReturn)
      {
         if (mAltConsoleCommand && mAltConsoleCommand[0])
            Con::evaluateInOwnFrame(mAltConsoleCommand);
         return true;
      }
      if (event.keyCode == KeyDelete && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
            deleteSelection();
         return true;
      }
      char modifier[8], key[8];
      std::snprintf(modifier, sizeof(modifier), "%u", U32(event.modifier));
      std::snprintf(key, sizeof(key), "%u", U32(event.keyCode));
      Con::executef(this, 3, "onKeyDown", modifier, key);
      // The script callback may have deleted this control, after which no member may be touched.
      if (self.removed())
         return true;
   }
   // Checked after the callback, because the script may have changed the selection. With none or
   // several items selected there is no single starting point for the arrows.
   if (mSelectedItems.size() != 1)
      return true;
   TreeItem* p = mSelectedItems.front();
   const bool arrow = event.keyCode == KeyLeft || event.keyCode == KeyUp || event.keyCode == KeyRight ||
                      event.keyCode == KeyDown;
   // In a tree that is not editable, Alt+arrow falls through to plain navigation.
   if (arrow && (event.modifier & AltKeys) && (mFlags & IsEditable))
      return altMove(p, event.keyCode);
   if (arrow)
      return navigate(p, event.keyCode);
   return Parent::onKeyDown(event);
}

// ---- Hit test ----

bool GuiTreeViewCtrl::hitTest(const Point2I& canvasPoint, TreeItem*& item, U32& flags)
{
   // Cleared first, so callers get a null item and no flags whenever the result is false.
   item = nullptr;
   flags = 0;
   if (mCellSize.x < 1 || mCellSize.y < 1)
      return false;
   const Point2I local = globalToLocalCoord(canvasPoint);
   // Negative points must go before the division, which truncates toward zero and would count y =
   // -5 as row 0.
   if (local.x < 0 || local.y < 0)
      return false;
   const S32 row = local.y / mCellSize.y;
   const S32 column = local.x / mCellSize.x;
   if (column >= mSize.x || row >= mSize.y || row >= S32(mVisibleItems.size()))
      return false;
   item = mVisibleItems[U32(row)];
   flags = HitRow;
   // The row is split from left to right into indent, image and text. With level 2, a tab size of
   // 16, an image 16 wide, mTextOffset 4 and text 50 wide, x below 32 is indent, 32 to 47 image
   // and 48 to 101 text; further right just HitRow is set.
   const S64 indent = S64(item->tabLevel) * mTabSize;
   if (local.x < indent)
   {
      flags |= HitIndent;
      return true;
   }
   const bool expanded = isItemExpanded(item);
   const S32 image = item->isInspectorData() ? (expanded ? 3 : 7) : (expanded ? item->expandedImage : item->normalImage);
   S64 imageEnd = indent;
   GuiControlProfile* profile = mProfile;
   if (profile && image >= 0 && image < S32(profile->mBitmapArrayRects.size()))
      imageEnd += profile->mBitmapArrayRects[U32(image)].extent.x;
   if (local.x < imageEnd)
   {
      flags |= HitImage;
      return true;
   }
   // A negative width means not measured yet, so the text is measured the first time a hit test
   // needs it.
   if (item->displayWidth < 0)
      measureItem(item);
   if (local.x < imageEnd + mTextOffset + std::max(item->displayWidth, 0))
      flags |= HitText;
   return true;
}

// ---- Mouse ----

void GuiTreeViewCtrl::clearHover(S32 row)
{
   // The remembered row may be -1 or lie past the end after the rows were rebuilt, hence both
   // bounds.
   if (row >= 0 && row < S32(mVisibleItems.size()))
      mVisibleItems[U32(row)]->itemFlags &= ~HoverBits;
}

void GuiTreeViewCtrl::setHover(const GuiEvent& event)
{
   TreeItem* item;
   U32 flags;
   if (!hitTest(event.mousePoint, item, flags))
      return;
   if (flags & HitImage)
      item->itemFlags |= TreeItem::MouseOverBmp;
   if (flags & HitText)
      item->itemFlags |= TreeItem::MouseOverText;
   const auto row = std::find(mVisibleItems.begin(), mVisibleItems.end(), item);
   updateCell(Point2I(0, S32(row - mVisibleItems.begin())));
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
   // Has to come before the parent call, which overwrites mMouseOverCell and with it the row whose
   // bits need clearing.
   clearHover(mMouseOverCell.y);
   Parent::onMouseMove(event);
   setHover(event);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
   Parent::onMouseEnter(event);
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent& event)
{
   // The parent resets mMouseOverCell to -1, so the old row is cleared while it is still known.
   clearHover(mMouseOverCell.y);
   Parent::onMouseLeave(event);
}

void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
   {
      Parent::onMouseDown(event);
      return;
   }
   Hold self(this);
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mCanKeyFocus)
      setFirstResponder();
   // No row yet: a drop onto the first row counts too.
   mOldDragY = -1;
   mDragMidPoint = 0;
   TreeItem* item;
   U32 flags;
   if (self.removed() || !hitTest(event.mousePoint, item, flags))
      return;
   // Callbacks below can delete items, so the id is the lasting handle and item is fetched again
   // after each step that may run script.
   const S32 id = item->itemId;
   const S32 row = S32(std::find(mVisibleItems.begin(), mVisibleItems.end(), item) - mVisibleItems.begin());
   auto objectCallback = [&](const char* callback, TreeItem* which) {
      if (which->isInspectorData() && which->object)
         callWithId(callback, which->object->getId());
   };

   if (event.modifier & CtrlKeys)
   {
      // Read before the toggle, as it also decides which callback is sent afterwards.
      const bool selected = item->isSelected();
      const S32 selection = selectionId(item);
      if (selected)
         removeSelection(selection);
      else
         addSelection(selection);
      if (!self.removed() && (item = getItem(id)))
         objectCallback(selected ? "onRemoveSelection" : "onAddSelection", item);
   }
   else if (event.modifier & ShiftKeys)
   {
      if (!mSelectedItems.empty())
      {
         // The first selected item anchors the range. If it sits under a collapsed parent it has
         // no row, and the selection is left as it is.
         const auto anchor = std::find(mVisibleItems.begin(), mVisibleItems.end(), mSelectedItems.front());
         if (anchor != mVisibleItems.end())
         {
            const S32 anchorRow = S32(anchor - mVisibleItems.begin());
            // Ids first: selection callbacks may change the rows.
            std::vector<S32> ids;
            // Runs from the clicked row toward the anchor and stops short of it, since the anchor
            // is already selected. With the anchor at row 2 and a click on row 5 it visits 5, 4
            // and 3.
            const S32 step = anchorRow > row ? 1 : -1;
            for (S32 r = row; r != anchorRow; r += step)
               if (!contains(mSelectedItems, mVisibleItems[U32(r)]))
                  ids.push_back(mVisibleItems[U32(r)]->itemId);
            for (S32 each : ids)
            {
               TreeItem* live = !self.removed() ? getItem(each) : nullptr;
               if (!live)
                  continue;
               addSelection(selectionId(live));
               if (!self.removed() && (live = getItem(each)))
                  objectCallback("onAddSelection", live);
            }
         }
      }
   }
   else if (event.modifier & AltKeys)
   {
      if (item->isInspectorData() && item->object)
      {
         if (SimGroup* group = dynamic_cast<SimGroup*>(item->object.getObject()))
         {
            Con::setIntVariable("instantGroup", S32(group->getId()));
            callWithId("onInstantGroupSelected", group->getId());
         }
         mInstantGroup = id;
      }
   }
   else if (!(flags & HitImage) && !item->isSelected())
   {
      clearSelection();
      if (!self.removed() && getItem(id))
         setItemSelected(id, true);
   }

   if (self.removed() || !(item = getItem(id)))
      return;
   if (event.mouseClickCount >= 2 && (flags & HitText) && mAltConsoleCommand && mAltConsoleCommand[0])
   {
      Con::evaluateInOwnFrame(mAltConsoleCommand);
      if (self.removed() || !(item = getItem(id)))
         return;
   }
   // With mFullRowSelect a click anywhere on a parent's row toggles it; otherwise the click must
   // hit the image.
   if (isParentItem(item) && (mFullRowSelect || (flags & HitImage)))
   {
      setExpandedState(item, !isItemExpanded(item));
      if (item->isVirtualParent() && !item->isInspectorData())
         onVirtualParentExpand(item);
      if (!self.removed() && (item = getItem(id)))
         scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
   TreeItem* item;
   U32 flags;
   if (!mActive)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   if (!hitTest(event.mousePoint, item, flags))
      return;
   char id[16], point[32], object[16];
   std::snprintf(id, sizeof(id), "%d", item->itemId);
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   // Rows with a live object pass its id as an extra last argument; other rows send just the item
   // id and the canvas point.
   if (item->isInspectorData() && item->object)
   {
      std::snprintf(object, sizeof(object), "%u", U32(item->object->getId()));
      Con::executef(this, 4, "onRightMouseDown", id, point, object);
   }
   else
      Con::executef(this, 3, "onRightMouseDown", id, point);
}

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mSupportMouseDragging || mSelectedItems.empty())
      return;
   trackMouseOver(event);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Above the first row the result is -1, because truncating division would otherwise report row
   // 0.
   const S32 row = mItemHeight > 0 ? (local.y < 0 ? -1 : local.y / mItemHeight) : -1;
   mCurrentDragCell = row;
   mDragging = true;
   clearHover(mPreviousDragCell);
   // The distance from the middle of the row tells a drop onto it from one beside it. At height
   // 20, y = 43 is in row 2 with its middle at 50, so d is -7, more than 4 away, and means above;
   // y = 52 gives 2 and means onto the row.
   const S32 d = local.y - (row * mItemHeight + mItemHeight / 2);
   if (std::abs(d) > mItemHeight / 5)
   {
      mDragMidPoint = d < 0 ? 1 : 2;
      return;
   }
   mDragMidPoint = 0;
   mPreviousDragCell = row;
   setHover(event);
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   if (mSelectedItems.empty())
      mDragMidPoint = 0;
   if (!mDragging)
      return;
   // Cleared before the drop, while mDragMidPoint is reset after it, because dropSelection still
   // needs it to choose the place.
   mDragging = false;
   if (mFlags & IsEditable)
      dropSelection(event);
   mDragMidPoint = 0;
}

void GuiTreeViewCtrl::dropSelection(const GuiEvent& event)
{
   trackMouseOver(event);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const S32 row = mItemHeight > 0 && local.y >= 0 ? local.y / mItemHeight : -1;
   // A drop on the same row as the last one is ignored until onMouseDown resets mOldDragY to -1;
   // that value also turns away a drop above the rows.
   if (row == mOldDragY)
      return;
   mOldDragY = row;
   TreeItem* target;
   U32 flags;
   if (!hitTest(event.mousePoint, target, flags))
      return;
   target->itemFlags &= ~HoverBits;
   // The target may not be a selected item or lie under one, as an item linked below itself would
   // close the parent chain into a loop.
   for (TreeItem* walk = target; walk; walk = walk->parent)
      if (walk->isSelected())
         return;

   const S32 targetId = target->itemId;
   S32 lastId = 0;
   // A copy, because expanding parents and moving objects inside the loop may change
   // mSelectedItems.
   const std::vector<TreeItem*> moving = mSelectedItems;
   for (TreeItem* m : moving)
   {
      TreeItem* s = getItem(targetId);
      if (!s || getItem(m->itemId) != m)
         break;
      // Where m goes: its new parent and the sibling it follows (null: first child).
      TreeItem* parent = nullptr;
      TreeItem* after = nullptr;
      if (mDragMidPoint == 0)
      {
         parent = s;
         // When items may not be dropped into a leaf, the leaf's parent takes them instead, with
         // the moved item as its first child.
         if (!mDragToItemAllowed && !isParentItem(s))
            parent = s->parent;
      }
      else if (mDragMidPoint == 1)
      {
         parent = s->parent;
         // Read anew for each item, so A and B dropped above s end up as A, B, s.
         after = s->previous;
      }
      else if (s->child && isItemExpanded(s))
         parent = s;
      else if (!s->next && s->parent && s->parent->parent)
      {
         parent = s->parent->parent;
         after = s->parent;
      }
      else
      {
         parent = s->parent;
         after = s;
      }
      // A dragged item never becomes a top-level item.
      if (!parent)
         break;
      // Once unlinked, m cannot serve as its own predecessor. Dropping m above its next sibling
      // gives after == m, and the sibling before m takes its place.
      if (after == m)
         after = m->previous;
      TreeItem* oldParent = m->parent;
      unlinkItem(m);
      linkItem(m, parent, after);
      if (!(parent->itemFlags & TreeItem::Expanded))
         setItemExpanded(parent->itemId, true);
      lastId = m->itemId;
      const bool placed = moveObjects(m, oldParent, true);
      if (!placed)
         break;
   }
   buildVisibleTree(false);
   if (TreeItem* last = getItem(lastId))
      scrollVisible(last);
}

// ---- Drawing ----

bool GuiTreeViewCtrl::drawArrayCell(S32 index, const Point2I& point)
{
   GuiControlProfile* profile = mProfile;
   // The false result matters to onRenderCell, which adds a glyph's width only if the glyph was
   // drawn.
   if (!profile || index < 0 || index >= S32(profile->mBitmapArrayRects.size()) || !profile->mTextureHandle)
      return false;
   const RectI& source = profile->mBitmapArrayRects[U32(index)];
   drawBitmapRegion(profile->mTextureHandle, point, source);
   return true;
}

void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   setDrawClipRect(updateRect);
   // The insertion line is for drops between rows; a drop onto a row shows through its hover bits
   // instead.
   if (!mDragging || !mSupportMouseDragging || (mDragMidPoint != 1 && mDragMidPoint != 2))
      return;
   // Above means the top edge of the row, below its bottom edge: for row 3 at height 20 that is 60
   // or 80 pixels under offset.y.
   const S32 y = offset.y + (mDragMidPoint == 1 ? mCurrentDragCell : mCurrentDragCell + 1) * mItemHeight;
   glDisable(GL_TEXTURE_2D);
   glLineWidth(2.0f);
   glColor4ub(128, 128, 128, 255);
   glBegin(GL_LINES);
   glVertex2i(offset.x, y);
   glVertex2i(offset.x + 250, y);
   glEnd();
   drawRotatedSquare(Point2F(F32(offset.x + 125), F32(y)));
   // Line width is lasting GL state, so it is put back for whatever is drawn next.
   glLineWidth(1.0f);
}

void GuiTreeViewCtrl::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   if (!profile || !font || cell.y < 0 || cell.y >= S32(mVisibleItems.size()))
      return;
   TreeItem* item = mVisibleItems[U32(cell.y)];
   // The object may be gone before the rows are rebuilt. Leaving here also lets the icon code
   // below use the object without a check.
   if (item->isInspectorData() && !item->object)
      return;
   setBitmapModulation(ColorI(255, 255, 255, 255));
   const S32 y = offset.y;

   // Tree lines for the ancestors that have a next sibling.
   if (mFlags & ShowTreeLines)
   {
      S32 x = offset.x + item->tabLevel * mTabSize;
      S32 level = item->tabLevel;
      // Steps one tab to the left per ancestor, so a level 2 item tests its parent's column at one
      // tab and its grandparent's at zero.
      for (TreeItem* ancestor = item->parent; ancestor && level > 0; ancestor = ancestor->parent, level--)
      {
         x -= mTabSize;
         if (ancestor->next)
            drawArrayCell(11, Point2I(x, y));
      }
   }

   S32 x = offset.x + item->tabLevel * mTabSize;
   const bool parent = isParentItem(item);
   const bool expanded = isItemExpanded(item);
   if (parent && (item->itemFlags & TreeItem::MouseOverBmp))
      drawArrayCell(12, Point2I(x, y));
   S32 glyph;
   if (parent)
   {
      // The very first top-level item has glyphs of its own, as no line comes in from above; the
      // other choices depend on expansion and on a following sibling.
      const bool first = !item->parent && !item->previous;
      if (first)
         glyph = expanded ? (item->next ? 4 : 3) : (item->next ? 8 : 7);
      else
         glyph = expanded ? (item->next ? 6 : 5) : (item->next ? 10 : 9);
   }
   else
      glyph = item->next ? 2 : 1;
   S32 glyphWidth = 0;
   if (drawArrayCell(glyph, Point2I(x, y)))
      glyphWidth = profile->mBitmapArrayRects[U32(glyph)].extent.x;

   // Icons.
   auto drawIcon = [&](S32 index) {
      if (index <= 0 || index >= S32(IconCount) || !mIconTable[index])
         return;
      const TextureHandle& icon = mIconTable[index];
      const S32 h = S32(icon.getHeight());
      // x advances before the icon is drawn, and the glyph's width is added after the last icon.
      // With both 16 wide, the glyph is at x, the icon at x + 16 and the text area starts at x +
      // 32.
      x += S32(icon.getWidth());
      const S32 diff = mItemHeight - h;
      drawBitmapAt(icon, Point2I(x, diff > 1 ? y + diff / 2 : y));
   };
   if (item->isInspectorData())
   {
      SimObject* object = item->object;
      if (object->isLocked())
         drawIcon(14);
      if (object->isHidden())
         drawIcon(11);
      if (parent)
      {
         const bool group = dynamic_cast<SimGroup*>(object) != nullptr;
         item->itemIcon = group ? (expanded ? 1 : 2) : 2;
         if (item->itemId == mInstantGroup)
            item->itemIcon = expanded ? 3 : 4;
      }
      drawIcon(item->itemIcon);
   }
   else
      drawIcon(expanded ? item->expandedImage : item->normalImage);

   x += glyphWidth;
   const std::string text = getDisplayText(item);
   const S32 textWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text.c_str())));
   const S32 highlight = textWidth + 2 * mTextOffset;
   // Selection wins over hover here and for the text colour, though the instant group's colour
   // overrides both.
   if (item->isSelected())
      drawFilledRect(RectI(x, y, highlight, mCellSize.y), profile->mFillColorHL);
   else if (item->itemFlags & TreeItem::MouseOverText)
      drawFilledRect(RectI(x, y, highlight, mCellSize.y), profile->getFontColor(GuiControlProfile::ColorNA));

   x += mTextOffset;
   S32 colour = GuiControlProfile::ColorNormal;
   if (item->isSelected())
      colour = GuiControlProfile::ColorSEL;
   else if (item->itemFlags & TreeItem::MouseOverText)
      colour = GuiControlProfile::ColorHL;
   if (item->itemId == mInstantGroup)
      colour = GuiControlProfile::ColorHL;
   setBitmapModulation(profile->getFontColor(colour));
   const S32 fontDiff = mItemHeight - S32(font->getHeight());
   drawTextChars(font, Point2I(x + 2, fontDiff > 1 ? y + fontDiff / 2 : y), reinterpret_cast<const UTF8*>(text.c_str()),
                 U32(text.size()), profile->mFontColors, 9);
}
