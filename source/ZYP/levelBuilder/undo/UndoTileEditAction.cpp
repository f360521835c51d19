/*
 * Records what the cells of a tile layer held before and after an edit, and writes either side
 * back. Recording reads a cell into names, flags and a polygon, and a hash index over column and
 * row finds the cell's record, so a cell touched repeatedly keeps its first before state and its
 * latest after state. Undo and redo walk the records in the order they were made, call the layer's
 * setters and finish with its onChanged callback. Datablocks are kept by name and looked up again
 * when a state is applied.
 */
#include "ZYP/levelBuilder/undo/UndoTileEditAction.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/physics/zypPhysics.h"
#include "console/consoleExecute.h"

namespace {

/// Interned texts: the same text is the same pointer; null and "" both mean none.
bool sameText(StringTableEntry a, StringTableEntry b)
{
   return a == b || ((!a || !a[0]) && (!b || !b[0]));
}

const char* orEmpty(StringTableEntry text)
{
   return text ? text : "";
}

StringTableEntry nameOf(SimObject* object)
{
   return object ? object->getName() : nullptr;
}

}  // namespace

// ---- States ----

bool UndoTileEditAction::TileState::operator==(const TileState& other) const
{
   // The polygon sizes must match before the loop below may index both.
   if (!sameText(image, other.image) || frame != other.frame || !sameText(customData, other.customData) ||
       !sameText(script, other.script) ||
       flipX != other.flipX || flipY != other.flipY || collisionActive != other.collisionActive ||
       polygon.size() != other.polygon.size())
      return false;
   for (U32 i = 0; i < polygon.size(); i++)
      if (polygon[i] != other.polygon[i])
         return false;
   return true;
}

void UndoTileEditAction::readState(zypTileLayer* layer, S32 column, S32 row, TileState& state)
{
   // Starting from the empty state means that the early return, and a field not read below, leaves
   // the default whatever the caller passed in.
   state = TileState();
   zypTileLayer::cTileObject* record = nullptr;
   // The sign tests come before the casts: column -1 as a U32 would be 4294967295.
   if (!layer || column < 0 || row < 0 || !layer->getTile(U32(column), U32(row), record) || !record)
      return;
   if (record->node && record->node->kind == zypTileMap::StaticNode)
   {
      auto* node = static_cast<zypTileMap::cStaticTileNode*>(record->node);
      state.image = nameOf(node->imageMap);
      state.frame = S32(node->frame);
   }
   else if (record->node && record->node->kind == zypTileMap::AnimationNode)
   {
      auto* node = static_cast<zypTileMap::cAnimationTileNode*>(record->node);
      // No frame is read for an animation, so it stays 0 and cannot make two states differ.
      state.image = nameOf(node->controller ? node->controller->getAnimationDatablock() : nullptr);
   }
   state.customData = record->customData;
   state.script = record->script;
   state.flipX = record->flipX;
   state.flipY = record->flipY;
   state.collisionActive = record->collisionActive;
   if (record->collisionActive && record->physics)
      state.polygon = record->physics->getLocalPoly();
}

// ---- Recording ----

UndoTileEditAction::UndoTileEditAction(const char* actionName, zypTileLayer* layer)
   : UndoAction(actionName), mLayer(layer)
{
   if (mLayer)
      mLayer->deleteNotify(this);
}

// The base destructor clears the watch on the layer.
UndoTileEditAction::~UndoTileEditAction() = default;

void UndoTileEditAction::onDeleteNotify(SimObject* object)
{
   if (object == mLayer)
   {
      mLayer = nullptr;
      mRecords.clear();
      mSlotKeys.clear();
      mSlotRecords.clear();
      // Touch nothing after this: the manager deletes the action.
      removeSelf();
      return;
   }
   Parent::onDeleteNotify(object);
}

U32 UndoTileEditAction::slotOf(U64 key) const
{
   // The slot count is a power of two, so the mask keeps a slot in range: 63 for 64 slots.
   const U32 mask = mSlotRecords.size() - 1;
   U32 slot = U32((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
   // Steps past slots held by other cells, wrapping at the end. At least half the slots are free,
   // so the search ends.
   while (mSlotRecords[slot] != 0 && mSlotKeys[slot] != key)
      slot = (slot + 1) & mask;
   return slot;
}

void UndoTileEditAction::growIndex()
{
   const U32 size = mSlotRecords.empty() ? 64 : mSlotRecords.size() * 2;
   mSlotKeys.setSize(size);
   mSlotRecords.setSize(size);
   // A key is read only where the record number is not 0, so clearing the numbers is enough to
   // empty the index.
   for (U32 i = 0; i < size; i++)
      mSlotRecords[i] = 0;
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      const U32 slot = slotOf(cellKey(mRecords[i].column, mRecords[i].row));
      mSlotKeys[slot] = cellKey(mRecords[i].column, mRecords[i].row);
      mSlotRecords[slot] = i + 1;
   }
}

UndoTileEditAction::TileRecord& UndoTileEditAction::recordOf(S32 column, S32 row, bool& made)
{
   made = false;
   // A paint records its cell's before and after states in a row.
   if (!mRecords.empty() && mRecords.last().column == column && mRecords.last().row == row)
      return mRecords.last();
   // Grows before the index passes half full: 32 records fit in 64 slots, and the 33rd, with (32 +
   // 1) * 2 = 66, doubles them to 128. The slot is looked up only afterwards, since growing moves
   // the entries.
   if ((mRecords.size() + 1) * 2 > mSlotRecords.size())
      growIndex();
   const U64 key = cellKey(column, row);
   const U32 slot = slotOf(key);
   if (mSlotRecords[slot] != 0)
      return mRecords[mSlotRecords[slot] - 1];
   made = true;
   mSlotKeys[slot] = key;
   mRecords.increment();
   // The size after the increment is the new record's index + 1, just what a slot stores.
   mSlotRecords[slot] = mRecords.size();
   TileRecord& record = mRecords.last();
   record.column = column;
   record.row = row;
   return record;
}

void UndoTileEditAction::recordBefore(S32 column, S32 row)
{
   bool made;
   TileRecord& record = recordOf(column, row, made);
   // A cell painted twice keeps what it held before the first paint.
   if (!made)
      return;
   readState(mLayer, column, row, record.before);
   record.after = record.before;
}

void UndoTileEditAction::recordAfter(S32 column, S32 row)
{
   bool made;
   TileRecord& record = recordOf(column, row, made);
   readState(mLayer, column, row, record.after);
   // Without an earlier before state both sides get the present one, so the record counts as no
   // change.
   if (made)
      record.before = record.after;
}

bool UndoTileEditAction::hasChanges() const
{
   for (const TileRecord& record : mRecords)
      if (record.before != record.after)
         return true;
   return false;
}

// ---- Undo and redo ----

bool UndoTileEditAction::applyState(S32 column, S32 row, const TileState& state)
{
   const char* image = orEmpty(state.image);
   if (!image[0])
   {
      // A negative cell has nothing to clear but still counts as applied, so the walk goes on.
      if (column >= 0 && row >= 0)
         mLayer->clearTile(U32(column), U32(row));
      return true;
   }
   SimObject* block = mBlockLookup.find(image);
   if (dynamic_cast<zypImageMapDatablock*>(block))
      mLayer->setStaticTile(column, row, image, U32(state.frame));
   else if (dynamic_cast<zypAnimationDatablock*>(block))
      mLayer->setAnimatedTile(column, row, image, false);
   else
      return false;
   // If no tile can be read back, the settings below have nothing to act on; this too counts as
   // applied.
   zypTileLayer::cTileObject* record = nullptr;
   if (!mLayer->getTile(U32(column), U32(row), record) || !record)
      return true;
   mLayer->setTileCustomData(column, row, orEmpty(state.customData));
   mLayer->setTileScript(column, row, orEmpty(state.script));
   mLayer->setTileFlip(column, row, state.flipX, state.flipY);
   mLayer->setTileCollisionActive(column, row, state.collisionActive);
   if (state.collisionActive && !state.polygon.empty())
      mLayer->setTileCollisionPolyCustom(column, row, state.polygon.size(), state.polygon.address());
   return true;
}

void UndoTileEditAction::applyStates(bool after)
{
   if (!mLayer)
      return;
   // Held while the layer's setters run: a callback may delete it.
   zypTileLayer* layer = mLayer;
   Hold heldLayer(layer);
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      const TileRecord& record = mRecords[i];
      // Stopping here leaves the cells already written as they are and skips the onChanged call.
      if (!applyState(record.column, record.row, after ? record.after : record.before))
         return;
      if (heldLayer.removed())
         return;
   }
   Con::executef(layer, 1, "onChanged");
}
