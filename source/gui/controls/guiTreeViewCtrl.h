#pragma once
// A tree of items shown as one-column rows: script items (text and value given by
// scripts) and inspector items that stand for objects, mirroring a SimSet hierarchy.
// Items are addressed by stable 1-based ids whose records are recycled through a
// free list. Selection, expansion, moving and deleting items live here.
//
// Where things live:
//   items, inspector mode, selection, moving ..... guiTreeViewCtrl.cpp
//   keys, hit test, mouse, drag and drop, drawing  guiTreeViewInput.cpp
//   script methods ............................... guiTreeViewFunctions.cpp
#include "gui/core/guiArrayCtrl.h"
#include "ygl/gTexManager.h"

#include <string>
#include <vector>

class SimSet;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   /// Entries of the icon table.
   static constexpr U32 IconCount = 32;
   /// Icon number of items without a class-name icon.
   static constexpr S32 DefaultIcon = 29;

   struct TreeItem
   {
      enum Flags : U32
      {
         Selected = 1 << 0,
         Expanded = 1 << 1,       ///< script items only
         MouseOverBmp = 1 << 3,
         MouseOverText = 1 << 4,
         InspectorData = 1 << 5,
         VirtualParent = 1 << 6,
      };

      U32 itemFlags = 0;
      S32 itemId = 0;
      S32 tabLevel = 0;
      TreeItem* parent = nullptr;
      TreeItem* child = nullptr;
      TreeItem* next = nullptr;
      TreeItem* previous = nullptr;
      S32 itemIcon = DefaultIcon;
      S32 displayWidth = -1;  ///< -1 until measured with the profile font
      S32 normalImage = 0;
      S32 expandedImage = 0;
      std::string text;   ///< script items
      std::string value;  ///< script items
      SimObjectPtr<SimObject> object;  ///< inspector items; cleared when the object is deleted

      bool isInspectorData() const { return (itemFlags & InspectorData) != 0; }
      bool isVirtualParent() const { return (itemFlags & VirtualParent) != 0; }
      bool isSelected() const { return (itemFlags & Selected) != 0; }
   };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   /// Selects the item of the row.
   void onCellSelected(Point2I cell) override;
   /// Tree lines, expand glyph, icons and the text of a row.
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;

   /// Where on its row a point lies.
   enum HitFlags : U32
   {
      HitIndent = 1,
      HitImage = 2,
      HitText = 4,
      HitRow = 8,
   };
   /// The item under a canvas point and HitFlags; false when no row is there.
   bool hitTest(const Point2I& canvasPoint, TreeItem*& item, U32& flags);

   /// Called for a virtual parent as it is built; false when the item was removed.
   virtual bool onVirtualParentBuild(TreeItem* item, bool forceFull);
   virtual bool onVirtualParentExpand(TreeItem* item);
   virtual bool onVirtualParentCollapse(TreeItem* item);
   /// "onSelect" and, for an item that is not a parent, "onInspect".
   virtual void onItemSelected(TreeItem* item);

   // ---- Items ----
   /// The live item of an id, or null.
   TreeItem* getItem(S32 id) const;
   /// The new item's id, 0 (with a message) for a bad parent.
   S32 insertItem(S32 parentId, const char* text, const char* value = "", const char* iconText = "",
                  S32 normalImage = 0, S32 expandedImage = 0);
   /// 0 empties the tree. Inspected objects of the removed items are deleted,
   /// except the tree, its ancestors and protected root groups.
   bool removeItem(S32 id);
   /// Removes every descendant of the item and rebuilds the rows.
   void removeAllChildren(TreeItem* item);
   /// Frees every record (no inspected object is deleted); the selected ids stay.
   void destroyTree();
   void buildVisibleTree(bool forceFull = false);
   bool setItemExpanded(S32 id, bool expand);
   bool isItemExpanded(const TreeItem* item) const;
   /// Expands the ancestors and scrolls the item's row into view.
   bool scrollVisible(TreeItem* item);
   bool isParentItem(const TreeItem* item) const;
   /// Item text, or "id: class - name" of an inspector item.
   std::string getDisplayText(const TreeItem* item) const;
   bool editItem(TreeItem* item, const char* text, const char* value);
   /// The texts from the top down to the item, joined with the delimiter.
   std::string getTextToRoot(S32 id, const char* delimiter);
   void moveItemUp(S32 id);
   void moveItemDown(S32 id);
   S32 getItemCount() const { return mLiveItemCount; }
   TreeItem* getRootItem() const { return mRoot; }
   const std::vector<TreeItem*>& getVisibleItems() const { return mVisibleItems; }
   S32 getMaxWidth() const { return mMaxWidth; }
   S32 getItemHeight() const { return mItemHeight; }
   /// The first script item in id order with exactly that text, or null.
   TreeItem* findItemByName(const char* name) const;
   /// The id of the first inspector item of the object, -1 when none.
   S32 findItemByObjectId(S32 objectId) const;

   // ---- Inspector mode ----
   /// Mirrors the set: a root inspector item for it, filled as it expands.
   void open(SimSet* set, bool editable);
   /// Loads the ':'-separated bitmaps (up to the first tab) as icons 0, 1, 2, ...
   bool buildIconTable(const char* icons);
   const TextureHandle& getIcon(U32 index) const { return mIconTable[index < IconCount ? index : 0]; }

   // ---- Selection ----
   void addSelection(S32 id);
   void removeSelection(S32 id);
   bool setItemSelected(S32 id, bool select);
   void clearSelection();
   /// Deletes the selected items' objects (top-level items are only deselected).
   void deleteSelection();
   void lockSelection(bool lock);
   const std::vector<TreeItem*>& getSelectedItems() const { return mSelectedItems; }
   const std::vector<S32>& getSelectedIds() const { return mSelectedIds; }
   S32 getLastSelectedItem() const { return mLastSelectedItem; }
   /// Where a drag would drop: 0 onto the row, 1 above it, 2 below it.
   S32 getDragMidPoint() const { return mDragMidPoint; }

   /// Icon number of a class name.
   static S32 iconForClass(const char* className);
   /// An image index kept within the icon table.
   static S32 clampImage(S32 index);

   DECLARE_CONOBJECT(GuiTreeViewCtrl);

protected:
   enum TreeFlags : U32
   {
      RebuildVisible = 1 << 0,
      IsEditable = 1 << 2,
      ShowTreeLines = 1 << 3,
      BuildingVisTree = 1 << 4,
   };

   std::vector<TreeItem*> mItems;  ///< entry id - 1 holds item id (null for free records)
   std::vector<TreeItem*> mVisibleItems;
   std::vector<TreeItem*> mSelectedItems;  ///< newest first
   std::vector<S32> mSelectedIds;          ///< newest first
   S32 mLiveItemCount;
   TreeItem* mItemFreeList;
   TreeItem* mRoot;
   S32 mInstantGroup;
   S32 mMaxWidth;
   S32 mLastSelectedItem;
   U32 mFlags;
   TextureHandle mIconTable[IconCount];
   S32 mTabSize;
   S32 mTextOffset;
   bool mFullRowSelect;
   S32 mItemHeight;
   bool mDestroyOnSleep;
   bool mSupportMouseDragging;
   bool mMultipleSelections;
   bool mDeleteObjectAllowed;
   bool mDragToItemAllowed;
   S32 mOldDragY;
   S32 mCurrentDragCell;
   S32 mPreviousDragCell;
   S32 mDragMidPoint;
   bool mDragging;
   S32 mRefreshCounter;
   S32 mRefreshInterval;

   TreeItem* createItem(S32 icon);
   /// Unlinks the record and puts it on the free list; its object (when it
   /// should be deleted) is added to doomed.
   void releaseItem(TreeItem* item, std::vector<SimObjectPtr<SimObject>>* doomed);
   /// Removes the item and its subtree; deleteObjects false leaves the objects alone.
   bool removeItemTree(TreeItem* item, bool deleteObjects);
   /// Deletes the objects, except those the tree must keep (with a warning).
   void deleteInspectedObjects(std::vector<SimObjectPtr<SimObject>>& objects);
   /// True for the tree, an object holding it, and protected root groups.
   bool mustKeepObject(SimObject* object) const;
   void buildItem(TreeItem* item, S32 depth, bool forceFull);
   void syncSelection();
   /// Adds an inspector item for the object under parent (top level when null);
   /// tail, when given, is the parent's last child and is advanced.
   TreeItem* addInspectorItem(SimObject* object, TreeItem* parent, TreeItem** tail = nullptr);
   void appendChild(TreeItem* parent, TreeItem* item);
   void appendTopLevel(TreeItem* item);
   void setExpandedState(TreeItem* item, bool expanded);
   /// The item of a selection id: its item id, else an inspector item's object id.
   TreeItem* findSelectionItem(S32 id) const;
   /// Item id for script items, object id for inspector items with an object.
   static S32 selectionId(const TreeItem* item);
   void measureItem(TreeItem* item);
   /// Takes the first entry for id (or the item's selection id) out of the selected ids.
   void dropSelectedId(S32 id, const TreeItem* item);
   /// Runs an optional callback with the item or object id as its argument.
   void callWithId(const char* callback, S32 id);

   // ---- Input helpers (guiTreeViewInput.cpp) ----
   bool altMove(TreeItem* item, U8 keyCode);
   bool navigate(TreeItem* item, U8 keyCode);
   /// Selects target in place of item and scrolls it into view.
   void moveSelection(TreeItem* item, TreeItem* target);
   /// The set shown by the nearest inspector item at or above item, or null.
   SimSet* setAtOrAbove(TreeItem* item) const;
   /// After item moved away from below oldParent: its object (or, for a script item,
   /// the objects below it) leaves the old set for the new one. placeObject puts an
   /// inspected object before its next inspector sibling's. False when item has no
   /// sibling to place its object by.
   bool moveObjects(TreeItem* item, TreeItem* oldParent, bool placeObject);
   void unlinkItem(TreeItem* item);
   /// Links item after `after`, or as parent's first child when after is null.
   void linkItem(TreeItem* item, TreeItem* parent, TreeItem* after);
   void clearHover(S32 row);
   void setHover(const GuiEvent& event);
   /// Draws cell index of the profile's bitmap array at point; false when it has none.
   bool drawArrayCell(S32 index, const Point2I& point);
   /// The drop of the selection onto the row under the mouse.
   void dropSelection(const GuiEvent& event);
   /// "onDefineIcons", then the default icon table unless it answered true.
   void defineIcons();
};
