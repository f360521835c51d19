// Quad batches: the shared index table, groups per texture and per 228 quads,
// frame clamping, maps without frames, and the GL state of a flush.
#include "sceneGLFixture.h"

namespace {

class QuadBatch : public SceneGLTest
{
protected:
   static void corners(F32 x, F32 y, F32 size, Point2F out[4])
   {
      out[0].set(x, y);
      out[1].set(x + size, y);
      out[2].set(x + size, y + size);
      out[3].set(x, y + size);
   }
};

TEST(QuadBatchTable, SixIndicesPerQuad)
{
   const U16* table = zypQuadBatch::getIndexTable();
   const U16 expected[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
   for (U32 i = 0; i < 12; i++)
      EXPECT_EQ(table[i], expected[i]) << i;
   EXPECT_EQ(table[zypQuadBatch::IndexCount - 1], 4 * 227 + 3);
}

TEST_F(QuadBatch, GroupsSplitAtTextureChangesAndEvery228Quads)
{
   zypImageMapDatablock* red = solidMap("red.png", ColorI(255, 0, 0), ColorI(255, 0, 0));
   zypImageMapDatablock* blue = solidMap("blue.png", ColorI(0, 0, 255), ColorI(0, 0, 255));
   ASSERT_TRUE(red && blue);
   zypQuadBatch batch;
   Point2F c[4];
   corners(0, 0, 1, c);
   for (U32 i = 0; i < 500; i++)
      batch.addQuad(c, red, 0);
   batch.addQuad(c, blue, 0);
   batch.addQuad(c, red, 0);
   ASSERT_TRUE(batch.build());
   const Vector<zypQuadBatch::Group>& groups = batch.getGroups();
   ASSERT_EQ(groups.size(), 5u);
   const U32 quads[5] = {228, 228, 44, 1, 1};
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(groups[i].triangleCount, quads[i] * 2) << i;
   EXPECT_EQ(groups[3].texture, blue->getPageTexture(0));
   EXPECT_EQ(groups[4].firstVertex, 501u * 4u);
   EXPECT_FALSE(batch.build());   // everything was built
   batch.flush();
   EXPECT_EQ(batch.getQueuedCount(), 0u);

   // More quads than one build holds are drawn in several builds.
   const U32 before = zypQuadBatch::getDrawCount();
   for (U32 i = 0; i < 2000; i++)
      batch.addQuad(c, red, 0);
   batch.flush();
   EXPECT_EQ(zypQuadBatch::getDrawCount() - before, 10u);   // 1023 = 4 x 228 + 111, then 977 = 4 x 228 + 65
}

TEST_F(QuadBatch, VerticesAndFrameClamp)
{
   // A 2 x 1 picture: red left, green right; frames are its two halves.
   zypImageMapDatablock* sheet = solidMap("halves.png", ColorI(255, 0, 0), ColorI(0, 255, 0), 2, 1, 2);
   ASSERT_NE(sheet, nullptr);
   zypQuadBatch batch;
   Point2F c[4];
   corners(10, 20, 30, c);
   batch.addQuad(c, sheet, 7);   // clamped to frame 1
   ASSERT_TRUE(batch.build());
   const zypQuadBatch::Vertex* v = batch.getVertices();
   // Corner 0, 3, 1, 2 with (uMin, vMin), (uMin, vMax), (uMax, vMin), (uMax, vMax).
   const zypFrameTexCoords& uv = sheet->getFrameTexCoords(1);
   EXPECT_EQ(v[0].x, 10.0f);
   EXPECT_EQ(v[0].y, 20.0f);
   EXPECT_EQ(v[1].y, 50.0f);
   EXPECT_EQ(v[2].x, 40.0f);
   EXPECT_EQ(v[3].x, 40.0f);
   EXPECT_EQ(v[3].y, 50.0f);
   EXPECT_EQ(v[0].u, uv.uMin);
   EXPECT_EQ(v[1].v, uv.vMax);
   EXPECT_EQ(v[2].u, uv.uMax);
   EXPECT_NE(v[0].u, sheet->getFrameTexCoords(0).uMin);

   batch.flush();   // nothing left to draw
   batch.addQuad(c, sheet, 7);
   batch.flush();
   const ColorI p = pixel(25, 35);
   EXPECT_EQ(p.green, 255);
   EXPECT_EQ(p.red, 0);
}

TEST_F(QuadBatch, QuadsOfSeveralBatchesKeepTheirOrder)
{
   zypImageMapDatablock* red = solidMap("red.png", ColorI(255, 0, 0), ColorI(255, 0, 0));
   zypImageMapDatablock* blue = solidMap("blue.png", ColorI(0, 0, 255), ColorI(0, 0, 255));
   ASSERT_TRUE(red && blue);
   zypQuadBatch first, second;
   zypQuadBatch::registerBatch(&first);
   zypQuadBatch::registerBatch(&second);
   Point2F c[4];
   corners(0, 0, 50, c);
   // Red, then blue over it from the other batch, then red again on top.
   first.addQuad(c, red, 0);
   second.addQuad(c, blue, 0);
   EXPECT_EQ(first.getQueuedCount(), 0u);   // drawn before the blue quad was queued
   first.addQuad(c, red, 0);
   EXPECT_EQ(second.getQueuedCount(), 0u);
   zypQuadBatch::flushAll();
   EXPECT_EQ(pixel(25, 25), ColorI(255, 0, 0, 255));
   zypQuadBatch::unregisterBatch(&first);
   zypQuadBatch::unregisterBatch(&second);
}

TEST_F(QuadBatch, MapsWithoutFramesAndEmptyFlushes)
{
   // A map never compiled has no frames; one compiled without users has frames but
   // no textures.
   zypImageMapDatablock empty;
   writeSolidPng("white.png", ColorI(255, 255, 255), ColorI(255, 255, 255));
   zypImageMapDatablock* noTexture = new zypImageMapDatablock;
   noTexture->setImageName("white.png");
   noTexture->setImageMode(zypImageMapDatablock::FULL);
   noTexture->setPreload(false);
   ASSERT_TRUE(noTexture->registerObject());
   Sim::getRootGroup()->addObject(noTexture);
   ASSERT_EQ(noTexture->getFrameCount(), 1u);
   ASSERT_EQ(noTexture->getPageTexture(0), nullptr);
   zypQuadBatch batch;
   Point2F c[4];
   corners(0, 0, 50, c);
   batch.addQuad(c, &empty, 0);
   batch.addQuad(c, noTexture, 0);
   batch.addQuad(c, nullptr, 0);

   // Skipped quads draw nothing and change no GL state.
   glEnable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   const U32 before = zypQuadBatch::getDrawCount();
   batch.flush();
   EXPECT_EQ(zypQuadBatch::getDrawCount(), before);
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_EQ(pixel(25, 25), ColorI(0, 0, 0, 255));
   batch.flush();
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
