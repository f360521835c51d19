#pragma once
// LevelBuilderBaseEditTool: the base of tools that move, size and rotate: nudges,
// grid and guide snapping, rotation snapping, resizing by sizing nuts, and the
// nuts' drawing and hit test.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"

class LevelBuilderSceneEdit;

/// The scene edit's snap settings that the geometry below reads.
struct LevelBuilderSnapSettings
{
   Point2F gridSize = Point2F(0.0f, 0.0f);
   bool snapX = false;
   bool snapY = false;
   F32 snapThreshold = 1.0f;
   Vector<F32> guidesX;
   Vector<F32> guidesY;
   bool rotationSnap = false;
   F32 rotationSnapAngle = 0.0f;      ///< degrees
   F32 rotationSnapThreshold = 0.0f;  ///< degrees

   /// The settings of a scene edit (the defaults without one).
   static LevelBuilderSnapSettings of(LevelBuilderSceneEdit* sceneEdit);
};

/// The outcome of a resize by the sizing state.
struct LevelBuilderResizeResult
{
   Point2F size;
   Point2F position;
   bool flipX = false;
   bool flipY = false;
};

class LevelBuilderBaseEditTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   /// Bits of the sizing state: the edges being dragged ("top" is the smaller y).
   enum SizingState : U32
   {
      SizingLeft = 1,
      SizingRight = 2,
      SizingTop = 4,
      SizingBottom = 8,
   };

   LevelBuilderBaseEditTool();

   // ---- Geometry ----
   virtual Point2F nudge(const Point2F& position, const Point2F& step, bool large);
   virtual Point2F snapPosition(LevelBuilderSceneEdit* sceneEdit, const Point2F& size, const Point2F& position);
   /// Degrees; the rotation grows by the angle swept from the start to the current vector.
   virtual F32 snapRotation(LevelBuilderSceneEdit* sceneEdit, F32 startRotation, const Point2F& startVector,
                            const Point2F& currentVector);
   /// Drags the edges of the sizing state to the mouse; may swap them (flips).
   virtual LevelBuilderResizeResult resizeBySizingState(LevelBuilderSceneEdit* sceneEdit, const Point2F& size,
                                                        const Point2F& position, const Point2F& mouse,
                                                        bool symmetric, bool keepAspect, F32 aspect);
   virtual void drawSizingNuts(LevelBuilderSceneWindow* window, const RectF& worldRect);
   /// A world rectangle filled, outlined and with its sizing nuts, as the camera and
   /// world limit tools show what they edit.
   void drawSizedRect(LevelBuilderSceneWindow* window, const RectF& worldRect, const ColorI& outline,
                      const ColorI& fill);
   /// The sizing bits of the nut under the canvas point, 0 when none.
   virtual U32 hitSizingNut(LevelBuilderSceneWindow* window, const Point2I& canvasPoint, const RectF& worldRect);

   // ---- The same on explicit settings ----
   static Point2F snapPosition(const LevelBuilderSnapSettings& snap, const Point2F& size, const Point2F& position);
   static F32 snapRotation(const LevelBuilderSnapSettings& snap, F32 startRotation, const Point2F& startVector,
                           const Point2F& currentVector);
   LevelBuilderResizeResult resizeBySizingState(const LevelBuilderSnapSettings& snap, const Point2F& size,
                                                const Point2F& position, const Point2F& mouse, bool symmetric,
                                                bool keepAspect, F32 aspect);
   /// The nut hit in a canvas pixel rectangle.
   U32 hitSizingNut(const RectI& canvasRect, const Point2I& canvasPoint) const;

   U32 getSizingState() const { return mSizingState; }
   void setSizingState(U32 state) { mSizingState = state; }

   DECLARE_CONOBJECT(LevelBuilderBaseEditTool);

protected:
   U32 mSizingState = 0;
};
