// Rendering a shape instance into a bitmap: the current detail drawn twice, over
// black and over white, in a supersampled square centred in the window, then each
// block of pixels combined into one colour with the coverage as alpha.
#include "kq/kqShapeInstance.h"

#include "platform/glEntryPoints.h"
#include "platform/videoManager.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"

#include <vector>

namespace {

U8 toByte(F32 value)
{
   if (!(value > 0.0f))
      return 0;
   return value >= 255.0f ? 255 : U8(value);
}

/// Clears to one colour, draws the current detail and reads the viewport as RGB.
void drawAndRead(KQShapeInstance& instance, F32 clear, const GLint viewport[4], std::vector<U8>& out)
{
   glClearColor(clear, clear, clear, clear);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   instance.renderDetail(instance.currentDetail, instance.intraDetail, nullptr);
   glFinish();
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

}  // namespace

void KQShapeInstance::combineSnapshot(const U8* black, const U8* white, U32 width, U32 height, U32 factor, U8* rgba)
{
   const U32 sourceWidth = width * factor;
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         F32 coverage = 0.0f;
         U32 qSum = 0, count = 0;
         U32 color[3] = {0, 0, 0};
         for (U32 j = 0; j < factor; j++)
            for (U32 i = 0; i < factor; i++)
            {
               const U64 at = (U64(y * factor + j) * sourceWidth + x * factor + i) * 3;
               const U8* b = black + at;
               const U8* w = white + at;
               const S32 q = S32(b[0]) + b[1] + b[2] - (S32(w[0]) + w[1] + w[2]) + 765;
               if (q <= 0)
                  continue;
               // 765 is an opaque pixel: coverage adds up to the number of covered pixels.
               coverage += F32(q) / 765.0f;
               qSum += U32(q);
               count++;
               for (U32 c = 0; c < 3; c++)
                  color[c] += b[c];
            }
         U8* out = rgba + (U64(y) * width + x) * 4;
         const F32 inverse = coverage > 0.01f ? 1.0f / coverage : 0.0f;
         for (U32 c = 0; c < 3; c++)
            out[c] = toByte(F32(color[c]) * inverse);
         out[3] = count ? toByte(F32(qSum) / F32(3 * count)) : 0;
      }
}

GBitmap* KQShapeInstance::renderToBitmap(const MatrixF& camera, U32 width, U32 height)
{
   const S32 windowWidth = S32(Video::gCurrentMode.w);
   const S32 windowHeight = S32(Video::gCurrentMode.h);
   if (windowWidth <= 0 || windowHeight <= 0 || !shape || width == 0 || height == 0)
      return nullptr;
   const U32 factor = 2 * width <= U32(windowWidth) && 2 * height <= U32(windowHeight) ? 2 : 1;
   const S32 w = S32(factor * width);
   const S32 h = S32(factor * height);

   GLfloat savedClear[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
   GLint savedViewport[4];
   glGetIntegerv(GL_VIEWPORT, savedViewport);
   setDrawViewport(RectI((windowWidth - w) / 2, (windowHeight - h) / 2, w, h));
   GLint viewport[4];
   glGetIntegerv(GL_VIEWPORT, viewport);

   const F32 r = shape->radius;
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   setOrthoProjection(-r, r, -r, r, 1.0, 20.0 * r);

   // Back away from the centre along the forward axis and look at it.
   MatrixF view = camera;
   const Point3F forward = camera.getColumn(1);
   view.setPosition(shape->center - forward * (10.0f * r));
   view.inverse();
   view.transpose();
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadMatrixf(view.m);

   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);
   const size_t bytes = size_t(w) * size_t(h) * 3;
   std::vector<U8> black(bytes), white(bytes);
   drawAndRead(*this, 0.0f, viewport, black);
   drawAndRead(*this, 1.0f, viewport, white);
   glDisable(GL_DEPTH_TEST);
   glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);

   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);

   GBitmap* result = new GBitmap(width, height, true, GBitmap::RGBA);
   combineSnapshot(black.data(), white.data(), width, height, factor, result->getBits(0));
   result->extrudeMipLevels();
   return result;
}
