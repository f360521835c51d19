// Billboard detail levels: snapshots, their textures, choosing a snapshot from the
// view and drawing the textured square.
#include "kq/kqLastDetail.h"

#include "kq/kqRenderState.h"
#include "kq/kqShapeInstance.h"
#include "platform/glEntryPoints.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

#include <cmath>

namespace {

constexpr F32 HalfPi = 1.5707964f;
constexpr F32 Pi = 3.1415927f;

// Listed in the order of the corners in points: the corner at (-r, 0, r) takes (0, 1). Changing
// one order requires changing the other.
const F32 kTexCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
const F32 kNormals[4][3] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};

}  // namespace

// ---- Set-up -----------------------------------------------------------------------------------------

KQLastDetail::KQLastDetail(U32 equatorSteps, KQShapeInstance* instance, U32 polarSteps, F32 angle, bool poles,
                           S32 detailLevel, U32 dimension)
   : numEquatorSteps(equatorSteps), numPolarSteps(polarSteps), polarAngle(angle), includePoles(poles)
{
   const F32 stepAngle = getStepAngle();
   const F32 polarStep = getPolarStep();
   const U32 n = numPolarSteps;
   F32 heading = 0.0f;
   // Snapshots are stored heading by heading, 2n + 1 heights each, with the poles last, and
   // chooseView computes its index from this order. With 4 headings, n = 1 and poles, heading 2
   // takes 6 to 8 and the poles take 12 and 13.
   for (U32 i = 0; i < numEquatorSteps; i++)
   {
      // Heights run evenly from polarAngle - pi/2 up to pi/2 - polarAngle. For n = 2 and an angle
      // of 0.2 they are about -1.37, -0.69, 0, 0.69 and 1.37.
      F32 height = n > 0 ? polarAngle - HalfPi : 0.0f;
      for (U32 j = 0; j < 2 * n + 1; j++)
      {
         takeSnapshot(instance, detailLevel, snapshotCamera(heading, height), dimension);
         height += polarStep;
      }
      heading += stepAngle;
   }
   if (includePoles)
   {
      MatrixF above, below;
      above.set(EulerF(HalfPi, 0.0f, 0.0f));
      below.set(EulerF(-HalfPi, 0.0f, 0.0f));
      takeSnapshot(instance, detailLevel, above, dimension);
      takeSnapshot(instance, detailLevel, below, dimension);
   }
   makeTextures();

   // Without an instance or shape the radius is 0 and the square has no area.
   const F32 r = instance && instance->shape ? instance->shape->radius : 0.0f;
   points[0].set(-r, 0.0f, r);
   points[1].set(r, 0.0f, r);
   points[2].set(r, 0.0f, -r);
   points[3].set(-r, 0.0f, -r);
   if (instance && instance->shape)
      center = instance->shape->center;
}

KQLastDetail::~KQLastDetail()
{
   for (U32 i = 0; i < textures.size(); i++)
      if (textures[i])
      {
         textures[i]->unlock();
         delete textures[i];
         textures[i] = nullptr;
      }
   textures.clear();
   bitmaps.clear();
}

U32 KQLastDetail::getSnapshotCount() const
{
   return numEquatorSteps * (2 * numPolarSteps + 1) + (includePoles ? 2 : 0);
}

F32 KQLastDetail::getStepAngle() const
{
   // No equator steps: every heading falls into column 0.
   return numEquatorSteps ? 6.2831855f / F32(numEquatorSteps) : INFINITY;
}

F32 KQLastDetail::getPolarStep() const
{
   return numPolarSteps ? (HalfPi - polarAngle) / F32(numPolarSteps) : 0.0f;
}

MatrixF KQLastDetail::snapshotCamera(F32 heading, F32 height)
{
   MatrixF rz, rx, camera;
   // Heading 0 is a turn of -pi, matching chooseView, where an atan2 result of -pi falls into
   // column 0.
   rz.set(EulerF(0.0f, 0.0f, heading - Pi));
   rx.set(EulerF(height, 0.0f, 0.0f));
   camera.mul(rz, rx);
   return camera;
}

void KQLastDetail::takeSnapshot(KQShapeInstance* instance, S32 detailLevel, const MatrixF& camera, U32 dimension)
{
   GBitmap* bitmap = nullptr;
   if (instance)
   {
      instance->setCurrentDetail(detailLevel, 1.0f);
      instance->updateAnimation(detailLevel);
      bitmap = instance->renderToBitmap(camera, dimension, dimension);
   }
   // A null is stored too, so that later snapshots keep the index their direction calls for.
   bitmaps.push_back(bitmap);
}

void KQLastDetail::makeTextures()
{
   textures.setSize(bitmaps.size());
   for (U32 i = 0; i < bitmaps.size(); i++)
   {
      textures[i] = nullptr;
      if (!bitmaps[i])
         continue;
      TextureObject* object = TextureManager::registerBitmapTexture(nullptr, bitmaps[i], true);
      if (!object)
      {
         // No texture manager to hand the bitmap to: the snapshot is dropped.
         delete bitmaps[i];
         bitmaps[i] = nullptr;
         continue;
      }
      textures[i] = new TextureHandle(object);
   }
}

// ---- Choosing a snapshot ---------------------------------------------------------------------------

void KQLastDetail::chooseView(const MatrixF& modelView)
{
   const F32* m = modelView.m;
   // The translation is projected onto the three rotation columns, giving the direction from the
   // eye to the centre in the shape's own axes; theta below is its angle from the shape's z axis.
   const F32 a = m[0] * m[3] + m[4] * m[7] + m[8] * m[11];
   const F32 b = m[1] * m[3] + m[5] * m[7] + m[9] * m[11];
   const F32 c = m[2] * m[3] + m[6] * m[7] + m[10] * m[11];
   const F32 n = F32(numPolarSteps);

   F32 theta = 0.0f;
   if (includePoles || numPolarSteps > 0)
   {
      const F32 length = std::sqrt(a * a + b * b + c * c);
      if (length > 0.0f)
      {
         F32 ratio = c / length;
         // Rounding can push the ratio slightly past 1 or -1, where acos would give NaN.
         ratio = ratio < -1.0f ? -1.0f : ratio > 1.0f ? 1.0f : ratio;
         theta = std::acos(ratio);
      }
   }

   F64 index;
   // With an angle of 0.3, theta 0.2 selects the first pole snapshot and theta 3.0, above 2.84,
   // the second.
   if (includePoles && (theta < polarAngle || F64(theta) > 3.141592653589793 - F64(polarAngle)))
   {
      index = F64((2 * n + 1) * F32(numEquatorSteps)) + (theta <= polarAngle ? 0 : 1);
      rollAngle = std::atan2(m[5], m[4]);
   }
   else
   {
      // The factor 0.999 keeps an atan2 result of pi inside the last column: with 4 steps it gives
      // 3.996, hence column 3 and not 4.
      const F32 column = std::trunc((std::atan2(a, b) + Pi) * 0.999f / getStepAngle());
      index = F64((2 * n + 1) * column);
      if (numPolarSteps > 0)
         index = std::trunc(index + F64((theta - polarAngle) / getPolarStep()));
      rollAngle = std::atan2(m[2], m[10]);
   }
   // Limited before the conversion, so that no value (not even NaN) converts out of range.
   const F64 last = F64(getSnapshotCount()) - 1.0;
   // The test is negated because comparisons with NaN are false, so NaN becomes the last index.
   // With no snapshots last is -1 and the next test raises the index to 0.
   if (!(index <= last))
      index = last;
   if (!(index >= 0.0))
      index = 0.0;
   bitmapIndex = S32(index);
}

// ---- Drawing -----------------------------------------------------------------------------------------

void KQLastDetail::render(F32 alpha)
{
   if (textures.empty())
      return;
   glPushMatrix();
   F32 gl[16];
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   MatrixF mat(gl);
   // GL hands out matrices by column, while chooseView and faceViewer work by row; the second
   // transpose below converts back for loading.
   mat.transpose();
   F32* m = mat.m;
   // Moves the translation to the shape's centre: with no rotation, translation (0, 5, 0) and
   // centre (0, 0, 1) give (0, 5, 1).
   for (U32 row = 0; row < 3; row++)
      m[4 * row + 3] += m[4 * row] * center.x + m[4 * row + 1] * center.y + m[4 * row + 2] * center.z;

   // Must run before faceViewer, which overwrites the rotation this reads.
   chooseView(mat);

   faceViewer(mat, rollAngle);
   mat.transpose();
   glLoadMatrixf(mat.m);
   const Point3F* scale = KQRenderState::get().objectScale;
   // faceViewer discards any scale held in the rotation part, so the object's scale is applied
   // again here.
   if (scale)
      glScalef(scale->x, scale->y, scale->z);
   drawSquare(alpha);
   glPopMatrix();
}

void KQLastDetail::faceViewer(MatrixF& modelView, F32 roll)
{
   const bool turned = roll * roll > 0.0001f;
   const F32 c = turned ? std::cos(roll) : 1.0f;
   const F32 s = turned ? std::sin(roll) : 0.0f;
   const F32 rows[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
   for (U32 row = 0; row < 3; row++)
      for (U32 col = 0; col < 3; col++)
         modelView.m[4 * row + col] = rows[row][col];
}

void KQLastDetail::drawSquare(F32 alpha) const
{
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, points);
   glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
   glNormalPointer(GL_FLOAT, 0, kNormals);

   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // The fade travels in the material, which fixed-function GL uses only while lighting is
   // enabled; the colour set below is opaque white.
   const F32 material[4] = {1.0f, 1.0f, 1.0f, alpha};
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_TEXTURE_2D);
   // A snapshot that failed has no texture, and name 0 is bound in its place.
   const TextureHandle* texture =
      bitmapIndex >= 0 && U32(bitmapIndex) < textures.size() ? textures[U32(bitmapIndex)] : nullptr;
   glBindTexture(GL_TEXTURE_2D, texture ? texture->getGLName() : 0);

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // Depth writes are off so that the square's transparent parts do not hide what is drawn behind
   // it later.
   glDepthMask(GL_FALSE);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   // These states are set to fixed values, not to what the caller had before.
   glDepthMask(GL_TRUE);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}
