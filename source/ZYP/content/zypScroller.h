#pragma once
// zypScroller: a scene object that fills its quad with frame 0 of a FULL image map
// repeated across and down and slides it at a constant speed (backgrounds, water,
// clouds), saved as the "2DSC" block. An axis that neither repeats nor moves is
// drawn clamped, so its edges do not bleed.
#include "ZYP/core/zypSceneObject.h"

class zypImageMapDatablock;

class zypScroller : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypScroller();
   /// Releases the image-map reference.
   ~zypScroller() override;

   // ---- Image map ----
   /// The map must exist, be valid and be in FULL mode, else a warning and false
   /// with the old map kept.
   bool setImageMap(const char* name);
   /// The held map when it is valid, else null.
   zypImageMapDatablock* getImageMap() const;
   /// The held map's object name; "" without a valid map.
   const char* getImageMapName() const;

   // ---- Repeat, speed and position ----
   /// Either at most 0 warns; both are stored as at least 0.0001.
   void setRepeat(F32 x, F32 y);
   F32 getRepeatX() const { return mRepeatX; }
   F32 getRepeatY() const { return mRepeatY; }
   void setScroll(F32 x, F32 y)
   {
      mScrollX = x;
      mScrollY = y;
   }
   F32 getScrollX() const { return mScrollX; }
   F32 getScrollY() const { return mScrollY; }
   /// Speeds from an angle (degrees; 0 scrolls towards negative y) and a speed.
   void setScrollPolar(F32 angle, F32 speed);
   /// Texture offsets from world distances along each axis (kept in (-1, 1)).
   void setScrollPositionX(F32 distance);
   void setScrollPositionY(F32 distance);
   F32 getScrollPositionX() const { return mScrollPositionX; }
   F32 getScrollPositionY() const { return mScrollPositionY; }

   // ---- Step and drawing ----
   /// Moves the texture offsets, then the scene object's step; nothing at all
   /// without a valid map.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// The repeated, offset frame over the world corners, then the debug overlays;
   /// nothing without a valid map.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;
   /// Whether an axis is drawn clamped: repeat 1 and no speed or offset.
   bool clampsX() const;
   bool clampsY() const;

   // ---- Stream block ----
   /// The "2DSO" block, then the "2DSC" block (version 4); positions are not saved.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypScroller);

private:
   friend struct zypScrollerStream;
   friend struct zypScrollerFields;

   F32 mRepeatX = 1.0f;
   F32 mRepeatY = 1.0f;
   F32 mScrollX = 0.0f;
   F32 mScrollY = 0.0f;
   F32 mScrollPositionX = 0.0f;
   F32 mScrollPositionY = 0.0f;
   /// Counted through assignImageMapRef; cleared when the map is deleted.
   zypImageMapDatablock* mImageMap = nullptr;
   StringTableEntry mImageMapName;
   U32 mScrollerLastSaveKey = 0;
   U32 mScrollerTag;
};
