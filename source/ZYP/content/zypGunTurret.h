#pragma once
// zypGunTurret: an active tile that draws one image-map frame over its cell, turned
// to face a tracked scene object. Saved as two empty "2DAT" blocks: its image map,
// frame and tracked object do not survive a save.
#include "ZYP/content/zypActiveTile.h"

class zypImageMapDatablock;
class zypSceneObject;

class zypGunTurret : public zypActiveTile
{
   typedef zypActiveTile Parent;

public:
   ~zypGunTurret() override;

   // ---- Picture and target ----
   /// An empty name answers false silently; the map must be valid and the frame
   /// below its frame count, else a warning and false with nothing changed.
   bool setImageMap(const char* name, U32 frame);
   /// Needs an image map and a frame below its frame count.
   bool setFrame(U32 frame);
   /// The scene object found by name or id, else a warning and false.
   bool setTrackObject(const char* name);
   /// The held map, null when none or deleted.
   zypImageMapDatablock* getImageMap() const;
   U32 getFrame() const { return mFrame; }
   /// The tracked object, null when none or deleted.
   zypSceneObject* getTrackObject() const;

   // ---- Tile hooks ----
   /// Nothing without an image map and a tracked object; otherwise the frame over
   /// the corners turned about the cell's centre to face the tracked object.
   void renderTile(const RectF& view, const RectF& visible, const Point2F corners[4]) override;
   /// The corners turned about their centre to face target, as drawn.
   static void turnCorners(const Point2F corners[4], const Point2F& target, Point2F turned[4]);

   // ---- Stream block ----
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypGunTurret);

private:
   /// Both slots clear themselves when their object is deleted.
   SimObject* mImageMap = nullptr;
   U32 mFrame = 0;
   SimObject* mTrackObject = nullptr;
   U32 mTurretSaveKey = 0;

   static void hold(SimObject** slot, SimObject* object);
};
