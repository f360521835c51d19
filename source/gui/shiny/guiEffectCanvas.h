#pragma once
// A canvas that can draw a screen effect over the frame: the drawn frame is copied
// into a dynamic texture and drawn back through a slightly displaced vector-field
// grid with a constant blend colour, until 102 ticks after the content was last
// set. It swaps the buffers on every frame call. Made by "createEffectCanvas".
#include "core/iTickable.h"
#include "gui/core/guiCanvas.h"
#include "math/mathColor.h"
#include "ygl/gDynamicTexture.h"

class VectorField;

class GuiEffectCanvas : public GuiCanvas, public virtual ITickable
{
   typedef GuiCanvas Parent;

public:
   static constexpr S32 FieldColumns = 16;
   static constexpr S32 FieldRows = 12;
   /// Ticks after which a started effect ends (counted from the last setContent).
   static constexpr S32 EffectTicks = 102;

   GuiEffectCanvas();
   ~GuiEffectCanvas() override;

   /// The plain canvas's frame (never swapping), then the captures and the effect, then
   /// one swap whatever the arguments say.
   void renderFrame(bool preRenderOnly, bool bufferSwap) override;
   /// The canvas's setContent; the effect's tick count starts again.
   void setContent(GuiControl* control) override;
   /// Sizes the frame texture for the canvas and spreads the grid over the used part of
   /// the texture, each point displaced by 0.01 on its first coordinate.
   virtual void rebuildVectorField();

   void interpolateTick(F32 fraction) override;
   /// Counts the effect down while it is on.
   void processTick() override;
   void advanceTime(F32 seconds) override;

   /// The next frame is copied and the effect starts.
   void setCaptureBefore() { mCaptureBefore = true; }
   void setShowField(bool show) { mShowField = show; }
   bool isEffectOn() const { return mEffectOn; }
   bool isCaptureAfterSet() const { return mCaptureAfter; }
   bool isCaptureBeforeSet() const { return mCaptureBefore; }
   S32 getEffectTicks() const { return mEffectTicks; }
   const ColorF& getBlendColor() const { return mBlendColor; }
   const Point2I& getLastScreenSize() const { return mLastScreenSize; }
   const VectorField* getVectorField() const { return mVectorField; }
   DynamicTexture& getFrameTexture() { return mFrameTexture; }

   DECLARE_CONOBJECT(GuiEffectCanvas);

private:
   bool mEffectOn;
   bool mShowField;
   bool mCaptureAfter;
   bool mCaptureBefore;
   S32 mEffectTicks;
   VectorField* mVectorField;
   DynamicTexture mFrameTexture;
   ColorF mBlendColor;
   Point2I mLastScreenSize;

   /// Draws the frame texture back through the grid; nothing while it has no size.
   void renderEffect();
};
