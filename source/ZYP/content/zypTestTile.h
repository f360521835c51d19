#pragma once
// zypTestTile: an active tile drawn as a flat quad whose colour brightens from black
// to a random colour over each second, every tile at its own phase; saves its time
// in a second "2DAT" block. zypTestTileDatablock: its datablock, adding no fields.
#include "ZYP/content/zypActiveTile.h"

#include "math/mathColor.h"

class zypTestTileDatablock : public zypActiveTileDatablock
{
   typedef zypActiveTileDatablock Parent;

public:
   static void initPersistFields();
   DECLARE_CONOBJECT(zypTestTileDatablock);
};

class zypTestTile : public zypActiveTile
{
   typedef zypActiveTile Parent;

public:
   ~zypTestTile() override;

   // ---- SimObject ----
   /// The active tile's checks, then its own datablock must be a valid
   /// zypTestTileDatablock when set.
   bool onAdd() override;

   // ---- Tile hooks ----
   /// Time 0; phase and colour drawn from the script random generator.
   void initialiseTile() override;
   /// Time advances modulo one second.
   void integrateTile(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// An untextured quad at brightness (phase + time) modulo 1 of the colour.
   void renderTile(const RectF& view, const RectF& visible, const Point2F corners[4]) override;
   /// (phase + time) modulo 1.
   F32 getBrightness() const;

   F32 getTime() const { return mTime; }
   void setTime(F32 time);
   F32 getPhase() const { return mPhase; }
   void setPhase(F32 phase) { mPhase = phase; }
   const ColorF& getColour() const { return mColour; }
   void setColour(const ColorF& colour) { mColour = colour; }
   void setTestDatablock(SimObject* datablock);

   // ---- Stream block ----
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypTestTile);

private:
   F32 mTime = 0.0f;
   F32 mPhase = 0.0f;
   ColorF mColour;
   /// Cleared when the datablock is deleted.
   SimObject* mTestDatablock = nullptr;
   U32 mTestSaveKey = 0;
};
