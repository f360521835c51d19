#pragma once
// zypAnimatedSprite: a scene object that plays an animation through its controller
// each step and draws the current frame over its four world corners, saved as the
// "2DAS" block. Scripts hear "onAnimationStart", "onFrameChange" (when enabled) and
// "onAnimationEnd" (on the step after a non-cycling animation finished). Drawn by
// the static sprite's rule: default-blended sprites without debug overlays queue
// into the shared sprite batch, others flush the batches first.
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/core/zypSceneObject.h"

class zypAnimatedSprite : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypAnimatedSprite();
   ~zypAnimatedSprite() override;

   // ---- Animation ----
   /// Re-arms the end signal, then plays through the controller; calls
   /// "onAnimationStart" (when defined) after a successful start.
   bool playAnimation(const char* name, bool autoRestore, S32 frame, bool mergeTime);
   void setFrameChangeCallback(bool on) { mFrameChangeCallback = on; }
   bool getFrameChangeCallback() const { return mFrameChangeCallback; }
   bool getEndSignalled() const { return mEndSignalled; }
   zypAnimationController& getController() { return mController; }
   const zypAnimationController& getController() const { return mController; }

   // ---- Step ----
   /// The scene object's step, then the end signal or the controller's advance.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;

   // ---- Drawing ----
   /// The controller's frame over the world corners, then the debug overlays;
   /// nothing without an animation that has an image map.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;

   // ---- Stream block ----
   /// The "2DSO" block, then the "2DAS" block (version 4) holding the "2DAC" block.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypAnimatedSprite);

private:
   friend struct zypAnimatedSpriteStream;
   friend struct zypAnimatedSpriteFields;

   zypAnimationController mController;
   /// Storage of the animationName field, which reads the controller's name.
   StringTableEntry mAnimationField;
   bool mEndSignalled = true;
   bool mFrameChangeCallback = false;
   U32 mSpriteLastSaveKey = 0;
   U32 mSpriteTag;

   /// Draws the frame's quad directly with the object's blending.
   void drawQuad();
};
