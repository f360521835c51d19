// Debug overlays and blend state of scene objects, read back from real frames.
#include "ZYP/render/sceneGLFixture.h"

namespace {

using SceneOverlay = SceneGLTest;

TEST_F(SceneOverlay, BoxLinesWhereTheViewProjectsThem)
{
   // A 20 x 20 object at (50, 50) seen through a view of (25, 25, 50, 50): two
   // window pixels per world unit, its box edges at window x and y 30 and 70.
   QuadSprite* object = sprite(Point2F(50, 50), Point2F(20, 20));
   object->setDebugMask(1u << 1);
   step();
   const RectF view(25, 25, 50, 50);
   project(view);
   render(view);
   // Unrotated, the world box (0, 128, 128) is drawn over the corners.
   EXPECT_TRUE(colourNear(30, 50, ColorI(0, 128, 128)));
   EXPECT_TRUE(colourNear(70, 50, ColorI(0, 128, 128)));
   EXPECT_TRUE(colourNear(50, 30, ColorI(0, 128, 128)));
   EXPECT_EQ(pixel(50, 50), ColorI(0, 0, 0, 255));

   // Turned by 45 degrees the corner lines (0, 255, 255) run between the box's
   // edge midpoints; the world box grows to 2 x 14.14 units.
   clear();
   object->setRotation(45.0f);
   step();
   render(view);
   const F32 h = 7.0710678f;   // half of the 14.14 diagonal, in world units
   const S32 cx = 50, cy = 50;
   EXPECT_TRUE(colourNear(cx + S32(h * 2.0f), cy + S32(h * 2.0f), ColorI(0, 255, 255)));
   EXPECT_TRUE(colourNear(cx - S32(h * 2.0f), cy - S32(h * 2.0f), ColorI(0, 255, 255)));
   EXPECT_TRUE(colourNear(cx - S32(14.142136f * 2.0f), cy, ColorI(0, 128, 128)));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SceneOverlay, MasksSelectOverlays)
{
   QuadSprite* object = sprite(Point2F(50, 50), Point2F(20, 20));
   step();
   // Mode 0 alone (the scene's statistics) draws nothing at the objects.
   graph->setDebugMask(1u << 0);
   render();
   EXPECT_FALSE(colourNear(40, 50, ColorI(0, 128, 128)));

   // The scene's mask and the object's are combined: sort point cross (mode 7).
   graph->setDebugMask(1u << 7);
   render();
   EXPECT_TRUE(colourNear(50, 50, ColorI(128, 0, 128)));

   // Mode 6 records contact histories while it is on; off empties them.
   graph->setDebugMask(1u << 6);
   render();
   EXPECT_TRUE(object->getPhysics().getRecordContactHistory());
   object->getPhysics().updateContactHistory(zypCollisionStatus());
   graph->setDebugMask(1u << 1);
   render();
   EXPECT_FALSE(object->getPhysics().getRecordContactHistory());
   EXPECT_TRUE(object->getPhysics().getContactHistory().empty());

   // World limit (mode 4) in white, collision shape (mode 5) only when collision is on.
   clear();
   graph->setDebugMask((1u << 4) | (1u << 5));
   object->setWorldLimit(WORLD_LIMIT_CLAMP, Point2F(10, 10), Point2F(90, 90), false);
   render();
   EXPECT_TRUE(colourNear(10, 50, ColorI(255, 255, 255)));
   EXPECT_FALSE(colourNear(40, 50, ColorI(0, 255, 0)));
   object->setCollisionActive(true, true);
   render();
   EXPECT_TRUE(colourNear(40, 50, ColorI(0, 255, 0)));
}

TEST_F(SceneOverlay, BlendOptionsSetGLState)
{
   QuadSprite* object = sprite(Point2F(50, 50), Point2F(20, 20));
   object->setBlendColor(ColorF(0.5f, 0.25f, 1.0f, 0.75f));
   object->setSrcBlendFactor(GL_ONE);
   object->setDstBlendFactor(GL_ZERO);
   object->setBlendOptions();
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   GLint source = 0, destination = 0;
   glGetIntegerv(GL_BLEND_SRC, &source);
   glGetIntegerv(GL_BLEND_DST, &destination);
   EXPECT_EQ(source, GL_ONE);
   EXPECT_EQ(destination, GL_ZERO);
   GLfloat colour[4] = {};
   glGetFloatv(GL_CURRENT_COLOR, colour);
   EXPECT_FLOAT_EQ(colour[1], 0.25f);
   EXPECT_FLOAT_EQ(colour[3], 0.75f);

   object->setBlendingEnabled(false);
   object->setBlendOptions();
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   glGetFloatv(GL_CURRENT_COLOR, colour);
   EXPECT_FLOAT_EQ(colour[1], 1.0f);
}

}  // namespace
