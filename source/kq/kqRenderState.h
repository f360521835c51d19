#pragma once
// KQRenderState: the process-wide record a shape instance writes before it draws a
// detail level and that meshes and billboards read while it draws. Only one detail
// level is drawn at a time; main thread only.
#include "platform/tVector.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "platform/types.h"

struct KQRenderState
{
   enum DetailMethod : S32
   {
      NoDetail = 4,
      DetailOneUnit = 5,
      DetailTwoUnits = 6,
      DetailSecondPass = 7,
   };
   enum : S32
   {
      NoReflection = 0,
      NoFog = 8,
   };

   S32 detailLevel = -1;
   F32 intraDetail = 1.0f;
   const Point3F* objectScale = nullptr;
   const Vector<MatrixF>* nodeTransforms = nullptr;
   /// The node transform multiplied onto the GL model-view stack; null when none.
   const MatrixF* pushedTransform = nullptr;
   bool fadeOn = false;
   /// 1 when fading is off.
   F32 fadeAlpha = 1.0f;
   S32 detailMethod = NoDetail;
   S32 detailUnit = 1;
   S32 baseUnit = 0;
   F32 detailFade = 1.0f;
   S32 reflectionMethod = NoReflection;
   /// Read only by reflection methods other than none.
   F32 reflectionAlpha = 1.0f;
   S32 fogMethod = NoFog;
   /// Merge scratch, sized to the shape's mergeBufferSize before each detail draw; only grows.
   Vector<Point3F> mergeVerts;
   Vector<Point2F> mergeTVerts;

   static KQRenderState& get();
};
