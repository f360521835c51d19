#pragma once
// A large picture (a full-screen background, say) drawn through a chunked texture,
// stretched over the control or repeated at its own size. An opaque picture drawn
// twice in a row at the same place is copied from the frame once and then drawn as
// that one copy, pixel for pixel, until the picture, its place or its size changes.
// GuiAviBitmapCtrl is an inert control of the same family with one flag.
#include "gui/core/guiControl.h"
#include "gui/core/guiPictureReport.h"
#include "ygl/chunkedTexture.h"

class DynamicTexture;

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiChunkedBitmapCtrl();
   ~GuiChunkedBitmapCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// An awake control sleeps, takes the name and wakes again; redraws.
   void setBitmap(const char* name);
   /// Draws the whole picture stretched into (position, size), tile by tile: each
   /// tile's edges come from the scaled tile positions, the last tile takes the rest.
   void renderRegion(const Point2I& position, const Point2I& size);

   ChunkedTexture* getTexture() const { return mTexHandle.getObject(); }
   StringTableEntry getBitmapName() const { return mBitmapName; }
   /// Whether the last frame was drawn from the copy rather than tile by tile.
   bool drewFromCopy() const { return mDrewFromCopy; }

   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);

protected:
   /// What a frame of the picture depends on: the picture as cut, where it is drawn, how.
   struct FrameKey
   {
      ChunkedTexture* texture = nullptr;
      U32 generation = 0;
      RectI bounds;
      bool tile = false;
      bool operator==(const FrameKey& other) const
      {
         return texture == other.texture && generation == other.generation && bounds == other.bounds &&
                tile == other.tile;
      }
   };

   /// Draws the picture tile by tile over the control at offset.
   void renderPicture(ChunkedTexture* texture, const Point2I& offset);
   /// Draws the copy when it holds this frame's picture; false when it does not.
   bool renderCopy(const FrameKey& key);
   /// After a frame drawn tile by tile: copies it when the same frame was drawn the
   /// last time too, the picture is opaque and the whole control is inside the clip.
   void updateCopy(const FrameKey& key);
   void releaseCopy();

   StringTableEntry mBitmapName;
   ChunkedTextureHandle mTexHandle;
   bool mUseVariable;
   bool mTile;

   DynamicTexture* mCopy = nullptr;   ///< made on the first copy, released on sleep
   FrameKey mCopyKey;                 ///< the frame the copy holds
   U32 mCopyGLName = 0;               ///< the copy's texture when it was taken (a kill drops it)
   FrameKey mLastKey;                 ///< the last frame drawn tile by tile
   bool mDrewFromCopy = false;
   GuiPictureReport mPictureReport;
};

class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiAviBitmapCtrl();
   static void initPersistFields();
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);

protected:
   bool mDone;
};
