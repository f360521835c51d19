#pragma once
// KQLastDetail: a billboard detail level of a shape. At set-up it photographs one
// detail level of the shape from a fixed set of directions into textures; when
// drawn it picks the snapshot nearest the current view and draws it on a square of
// the shape's radius facing the viewer. Main thread only.
#include "platform/tVector.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "platform/types.h"

class GBitmap;
class KQShapeInstance;
class TextureHandle;

class KQLastDetail
{
public:
   U32 numEquatorSteps = 0;
   /// n: each direction around the shape has 2n + 1 snapshots at different heights.
   U32 numPolarSteps = 0;
   /// Radians between the z axis and the steepest snapshots of each column.
   F32 polarAngle = 0.0f;
   bool includePoles = false;
   Point3F center;
   /// The snapshot chosen by the last draw.
   S32 bitmapIndex = 0;
   /// The roll chosen by the last draw, radians.
   F32 rollAngle = 0.0f;
   /// One per snapshot, null where it failed; owned by their textures after set-up.
   Vector<GBitmap*> bitmaps;
   /// One per snapshot, null where the bitmap is null.
   Vector<TextureHandle*> textures;
   /// The square's corners in the x-z plane, facing -y.
   Point3F points[4];

   /// Takes every snapshot of a detail level through the instance and makes their textures.
   KQLastDetail(U32 equatorSteps, KQShapeInstance* instance, U32 polarSteps, F32 polarAngle, bool includePoles,
                S32 detailLevel, U32 dimension);
   ~KQLastDetail();
   KQLastDetail(const KQLastDetail&) = delete;
   KQLastDetail& operator=(const KQLastDetail&) = delete;

   /// Draws the billboard at the current GL model-view matrix.
   void render(F32 alpha);
   /// Sets bitmapIndex and rollAngle from a row-major model-view matrix whose
   /// translation is the shape's centre in eye space.
   void chooseView(const MatrixF& modelView);

   /// Replaces the rotation of a row-major model-view matrix, keeping its translation:
   /// a turn about the viewing (y) axis by roll, or the identity for rolls of 0.01 and less.
   static void faceViewer(MatrixF& modelView, F32 roll);
   /// Snapshots of the parameters: numEquatorSteps x (2n + 1), plus 2 with poles.
   U32 getSnapshotCount() const;
   F32 getStepAngle() const;
   F32 getPolarStep() const;
   /// The camera of a snapshot at heading a and height p (Rz(a - pi) x Rx(p)).
   static MatrixF snapshotCamera(F32 heading, F32 height);

private:
   void takeSnapshot(KQShapeInstance* instance, S32 detailLevel, const MatrixF& camera, U32 dimension);
   void makeTextures();
   void drawSquare(F32 alpha) const;
};
