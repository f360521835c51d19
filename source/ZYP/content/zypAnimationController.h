#pragma once
// zypAnimationController: plays an animation datablock for one user (a sprite, a
// particle, a shared tile node): advances time, picks the frame, keeps the frame's
// page texture and texture coordinates ready for drawing, can return to the
// animation it replaced, and is saved as the "2DAC" block. A plain object: it must
// stay at one address while it plays (its map and animation slots are registered).
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/render/zypImageMapFrames.h"
#include "console/objects/simBase.h"
#include "ygl/gTexManager.h"

class Stream;

class zypAnimationController
{
public:
   /// Cycling time at which the time is reduced to its cycle position.
   static constexpr F32 CycleTimeLimit = 64.0f;

   zypAnimationController();
   /// Releases the page texture, the image map and the animation.
   virtual ~zypAnimationController();
   zypAnimationController(const zypAnimationController&) = delete;
   zypAnimationController& operator=(const zypAnimationController&) = delete;

   // ---- Playing ----
   /// Starts the named animation at the start frame (-1: the datablock's rule), or,
   /// with merge time, at the played fraction of the current one; false (with a
   /// warning, except for an empty name) leaves everything as it was.
   bool playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime);
   /// Advances by dt seconds; true when the shown frame changed.
   bool updateAnimation(F32 dt);
   /// Back to time 0 and the first frame; a finished animation plays again.
   void restartAnimation();
   /// Jumps to a frame index of the playing animation.
   void setAnimationFrame(U32 frame);

   // ---- Readers ----
   StringTableEntry getAnimationName() const { return mAnimationName; }
   StringTableEntry getRestoreName() const { return mRestoreName; }
   zypAnimationDatablock* getAnimationDatablock() const { return mAnimation; }
   zypImageMapDatablock* getImageMap() const { return mImageMap; }
   /// An animation with an image map is set.
   bool isPlayable() const { return mAnimation && mImageMap; }
   bool isFinished() const { return mFinished; }
   bool getAutoRestore() const { return mAutoRestore; }
   /// Index into the animation's frame list.
   S32 getCurrentFrame() const { return mCurrentFrame; }
   /// The image map frame shown.
   U32 getImageFrame() const { return mImageFrame; }
   F32 getTime() const { return mTime; }
   /// Written directly to restart the animation at the next update (0).
   void setTime(F32 time) { mTime = time; }
   F32 getTotalTime() const { return mTotalTime; }
   const zypFrameTexCoords& getTexCoords() const { return mTexCoords; }
   F32 getUWidth() const { return mUWidth; }
   F32 getVHeight() const { return mVHeight; }
   const TextureHandle& getTexture() const { return mTexture; }

   // ---- Stream block ----
   /// Reads a "2DAC" block and restarts the saved animation.
   virtual bool loadStream(Stream& stream);
   /// Writes the "2DAC" block once per save pass.
   virtual bool saveStream(Stream& stream, U32 saveKey);

private:
   friend struct zypAnimationControllerStream;

   StringTableEntry mAnimationName;
   /// Cleared when the datablock is deleted.
   SimObjectPtr<zypAnimationDatablock> mAnimation;
   StringTableEntry mRestoreName;
   S32 mLastFrame = -1;
   S32 mCurrentFrame = 0;
   U32 mImageFrame = 0;
   /// Counted through assignImageMapRef; cleared when the map is deleted.
   zypImageMapDatablock* mImageMap = nullptr;
   S32 mPageX = 0, mPageY = 0, mPageWidth = 0, mPageHeight = 0;
   zypFrameTexCoords mTexCoords;
   F32 mUWidth = 0.0f, mVHeight = 0.0f;
   TextureHandle mTexture;
   S32 mLastFrameIndex = 0;
   F32 mTime = 0.0f;
   F32 mCycleTime = 0.0f;
   F32 mTotalTime = 0.0f;
   F32 mFrameTime = 0.0f;
   bool mAutoRestore = false;
   bool mFinished = true;
   S32 mLastInvalidFrame = 0;
   U32 mLastSaveKey = 1;
   U32 mTag;

   /// Ends a non-cycling animation: plays the restore animation, or stays on the last frame.
   void finishAnimation();
   /// Takes the texture, coordinates and page rectangle of the current frame.
   void selectFrame(S32 frame);
};
