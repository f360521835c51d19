#pragma once
// zypActiveTile: a script object living in one cell of a tile layer, made by class
// name through its tile map, ticked with the map, drawn by its layer over the cell's
// corners and saved inside the cell record as "2DAT" blocks; and its datablock.
#include "console/objects/simBase.h"
#include "ZYP/core/zypBaseDatablock.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"

class Stream;
class zypSceneGraph;
class zypSceneObject;
struct zypDebugStats;

/// The datablock of active tiles; adds no fields.
class zypActiveTileDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   static void initPersistFields();
   DECLARE_CONOBJECT(zypActiveTileDatablock);
};

class zypActiveTile : public SimObject
{
   typedef SimObject Parent;

public:
   zypActiveTile();
   ~zypActiveTile() override;

   // ---- SimObject ----
   /// Registration; a set datablock must be valid, else a warning and false.
   bool onAdd() override;

   // ---- Tile hooks ----
   /// Called when the tile is made and on each reset of its layer.
   virtual void initialiseTile() {}
   /// Called once per scene step by the tile map.
   virtual void integrateTile(F32 sceneTime, F32 elapsed, zypDebugStats& stats) {}
   /// Draws the tile; corners are the cell's world corners: top-left, top-right,
   /// bottom-right, bottom-left of the unrotated tile. Texturing is on when called
   /// and must be on again when it returns.
   virtual void renderTile(const RectF& view, const RectF& visible, const Point2F corners[4]) {}

   // ---- Stream block ----
   /// Reads the "2DAT" block (and a subclass's blocks after it).
   virtual bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode);
   /// Writes the "2DAT" block once per save key.
   virtual bool saveStream(Stream& stream, U32 saveKey, U32 serial);

   // ---- Datablock ----
   /// The datablock, null when none (the engine's tiles never set one).
   zypActiveTileDatablock* getDatablock() const;
   /// Its name, "" when none; a layer file stores it.
   const char* getDatablockName() const;
   void setDatablock(zypActiveTileDatablock* datablock);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypActiveTile);

protected:
   /// Cleared when the datablock is deleted.
   SimObject* mDatablock = nullptr;
   U32 mSaveKey = 0;
};
