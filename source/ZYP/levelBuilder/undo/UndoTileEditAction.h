#pragma once
// UndoTileEditAction: the before and after states of the tiles one tile map edit
// changed, at most one record per cell; it watches its layer and leaves its manager
// when the layer is deleted.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "console/objects/simLookupCache.h"
#include "util/UndoAction.h"

class zypTileLayer;

class UndoTileEditAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// What a cell holds, as far as the editor can put it back.
   struct TileState
   {
      /// The image map (static) or animation (animated) name; null or "" for empty or other tiles.
      StringTableEntry image = nullptr;
      S32 frame = 0;
      /// Null or "" for none.
      StringTableEntry customData = nullptr;
      StringTableEntry script = nullptr;
      U8 flipX = 0;
      U8 flipY = 0;
      U8 collisionActive = 0;
      /// Filled only while collision is active.
      Vector<Point2F> polygon;

      bool operator==(const TileState& other) const;
      bool operator!=(const TileState& other) const { return !(*this == other); }
   };
   struct TileRecord
   {
      S32 column;
      S32 row;
      TileState before;
      TileState after;
   };

   UndoTileEditAction(const char* actionName, zypTileLayer* layer);
   ~UndoTileEditAction() override;

   /// The layer going away: off the manager (deleted) or, before it has one, just empty.
   void onDeleteNotify(SimObject* object) override;

   // ---- Recording ----
   /// A cell's state; outside the layer or empty: the empty state.
   static void readState(zypTileLayer* layer, S32 column, S32 row, TileState& state);
   /// The cell's state as its before state, unless the cell already has a record.
   void recordBefore(S32 column, S32 row);
   /// The cell's state as the after state of its record (made when missing).
   void recordAfter(S32 column, S32 row);
   /// Whether some record's before and after states differ.
   bool hasChanges() const;
   U32 getRecordCount() const { return mRecords.size(); }
   const TileRecord& getRecord(U32 index) const { return mRecords[index]; }
   zypTileLayer* getLayer() const { return mLayer; }

   // ---- Undo ----
   void undo() override { applyStates(false); }
   void redo() override { applyStates(true); }

private:
   zypTileLayer* mLayer;
   Vector<TileRecord> mRecords;
   /// Cell keys to record indices, open addressed: a power of two of slots at most half
   /// full; a slot's record is its index + 1, 0 when the slot is free.
   Vector<U64> mSlotKeys;
   Vector<U32> mSlotRecords;
   /// The datablock of the image name applied last.
   SimLookupCache mBlockLookup;

   static U64 cellKey(S32 column, S32 row) { return (U64(U32(column)) << 32) | U64(U32(row)); }
   TileRecord& recordOf(S32 column, S32 row, bool& made);
   /// The slot holding key, or the free slot where it goes.
   U32 slotOf(U64 key) const;
   /// Twice the slots (64 at first), every record entered again.
   void growIndex();
   /// Puts one state on its cell; false when its image names no datablock of either kind.
   bool applyState(S32 column, S32 row, const TileState& state);
   /// Walks the records in order; a record that cannot be applied stops the walk.
   void applyStates(bool after);
};
