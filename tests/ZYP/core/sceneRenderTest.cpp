// The layered view render: layer and sort order, what is drawn and counted,
// and the GL state it leaves.
#include "ZYP/render/sceneGLFixture.h"

#include <algorithm>

namespace {

class SceneRender : public SceneGLTest
{
protected:
   std::vector<SimObjectId> ids(std::initializer_list<zypSceneObject*> objects)
   {
      std::vector<SimObjectId> out;
      for (zypSceneObject* object : objects)
         out.push_back(object->getId());
      return out;
   }
};

TEST_F(SceneRender, LayersBackToFrontAndSortModes)
{
   // Layer 0 after layer 1, whatever the keys; within a layer by ascending key.
   QuadSprite* front = sprite(Point2F(10, 10), Point2F(10, 10), 0);
   QuadSprite* back = sprite(Point2F(20, 10), Point2F(10, 10), 1);
   QuadSprite* front2 = sprite(Point2F(30, 10), Point2F(10, 10), 0);
   graph->setLayerDrawOrder(front2, zypSceneGraph::DrawOrderBack);
   step();
   render();
   EXPECT_EQ(sceneDrawLog(), ids({back, front2, front}));
   EXPECT_EQ(graph->getDebugStats().objectsSorted, 2u);

   // "Y Axis" draws the lower y first, "-Y Axis" the other way; the sort point counts.
   struct Case
   {
      S32 mode;
      bool lowFirst;
   } cases[] = {{zypSceneGraph::SortYAxis, true}, {zypSceneGraph::SortNegYAxis, false},
                {zypSceneGraph::SortXAxis, true}, {zypSceneGraph::SortNegXAxis, false}};
   graph->clearScene(true);
   QuadSprite* high = sprite(Point2F(50, 50), Point2F(10, 10), 3);
   QuadSprite* low = sprite(Point2F(40, 40), Point2F(10, 10), 3);
   step();
   for (const Case& c : cases)
   {
      graph->setLayerSortMode(3, c.mode);
      sceneDrawLog().clear();
      render();
      EXPECT_EQ(sceneDrawLog(), c.lowFirst ? ids({low, high}) : ids({high, low})) << c.mode;
   }
   // Sort y = half height x sort point y + y: 40 + 5 x 3 = 55 passes 50.
   graph->setLayerSortMode(3, zypSceneGraph::SortYAxis);
   low->setSortPoint(Point2F(0, 3));
   sceneDrawLog().clear();
   render();
   EXPECT_EQ(sceneDrawLog(), ids({high, low}));
}

TEST_F(SceneRender, UnsortedLayerKeepsContainerOrder)
{
   ASSERT_TRUE(graph->initialise(20.0f, 16, false, true));
   QuadSprite* a = sprite(Point2F(10, 10), Point2F(4, 4), 2);
   QuadSprite* b = sprite(Point2F(10, 10), Point2F(4, 4), 2);
   graph->setLayerDrawOrder(a, zypSceneGraph::DrawOrderFront);
   step();
   render();
   // The container lists the later added object first in the shared bin.
   std::vector<SimObjectId> found;
   typeSceneObjectVector lists[zypSceneGraph::LayerCount];
   graph->getContainer().findObjects(RectF(0, 0, 100, 100), ~0u, ~0u, false, false, lists, nullptr, false);
   for (zypSceneObject* object : lists[2])
      found.push_back(object->getId());
   EXPECT_EQ(sceneDrawLog(), found);
   EXPECT_EQ(graph->getDebugStats().objectsSorted, 0u);
   (void)b;
}

TEST_F(SceneRender, CountsPotentialAndActualRenders)
{
   QuadSprite* drawn = sprite(Point2F(50, 50), Point2F(10, 10));
   step();
   QuadSprite* unstepped = sprite(Point2F(60, 50), Point2F(10, 10));
   QuadSprite* invisible = sprite(Point2F(70, 50), Point2F(10, 10));
   invisible->setVisible(false);
   // Its widened bin box reaches into the view; its world box does not.
   QuadSprite* outside = make<QuadSprite>();
   outside->getPhysics().setCollisionDetection(COLLISION_DETECTION_CIRCLE);
   outside->getPhysics().setCollisionCircleSuperscribed(true);
   outside->setSize(Point2F(10, 10));
   outside->setPosition(Point2F(-5.5f, 50));
   graph->addToScene(outside);
   QuadSprite* always = sprite(Point2F(500, 500), Point2F(10, 10));
   always->setAlwaysInScope(true);
   graph->removeFromScene(always);
   graph->addToScene(always);
   zypSceneObject* stepped[] = {drawn, outside, always};
   for (zypSceneObject* object : stepped)
      object->integrateObject(0.0f, 0.0f, graph->getDebugStats());
   ASSERT_FALSE(unstepped->getTickedOnce());

   render();
   const zypDebugStats& stats = graph->getDebugStats();
   EXPECT_EQ(stats.objectsPotentialRender, 4u);   // drawn, unstepped, outside, always
   EXPECT_EQ(stats.objectsActualRendered, 2u);
   EXPECT_FLOAT_EQ(stats.objectsHitPercRendered, 50.0f);
   std::vector<SimObjectId> log = sceneDrawLog();
   std::sort(log.begin(), log.end());
   EXPECT_EQ(log, ids({drawn, always}));
   // The visible part is the overlap of world box and view; the whole view for always-in-scope.
   EXPECT_EQ(drawn->lastVisible, RectF(45, 45, 10, 10));
   EXPECT_EQ(always->lastVisible, RectF(0, 0, 100, 100));
}

TEST_F(SceneRender, ObjectAddedToAPausedSceneIsDrawnAtTheNextFrame)
{
   // A frame: the scene's update, then its drawing. Whether the scene runs or is
   // paused, a sprite added before the frame shows in it; a paused scene still
   // leaves the sprite's first step to the scene's first update once it runs.
   zypImageMapDatablock* red = solidMap("red.png", ColorI(255, 0, 0), ColorI(255, 0, 0));
   ASSERT_TRUE(red);
   struct Case
   {
      bool paused;
      bool steppedByFrame;
   } cases[] = {{false, true}, {true, false}};
   for (const Case& c : cases)
   {
      graph->setScenePause(c.paused);
      clear();
      sceneDrawLog().clear();
      QuadSprite* added = sprite(Point2F(50, 50), Point2F(20, 20));
      added->imageMap = red;
      zypUpdateScene(graph, 0.016f);
      render();
      EXPECT_EQ(added->getTickedOnce(), c.steppedByFrame) << c.paused;
      EXPECT_EQ(sceneDrawLog(), ids({added})) << c.paused;
      EXPECT_TRUE(colourNear(50, 50, ColorI(255, 0, 0))) << c.paused;
      graph->setScenePause(false);
      zypUpdateScene(graph, 0.016f);
      EXPECT_TRUE(added->getTickedOnce()) << c.paused;
      EXPECT_FLOAT_EQ(added->getPosition().x, 50.0f) << c.paused;
      graph->clearScene(true);
   }
}

TEST_F(SceneRender, EmptyViewLeavesGLStateAndHitsHundred)
{
   sprite(Point2F(50, 50), Point2F(10, 10));
   step();
   glEnable(GL_BLEND);
   glColor4f(0.5f, 0.25f, 0.75f, 1.0f);
   render(RectF(1000, 1000, 100, 100));
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   GLfloat colour[4] = {};
   glGetFloatv(GL_CURRENT_COLOR, colour);
   EXPECT_FLOAT_EQ(colour[0], 0.5f);
   EXPECT_FLOAT_EQ(colour[1], 0.25f);
   EXPECT_EQ(graph->getDebugStats().objectsPotentialRender, 0u);
   EXPECT_FLOAT_EQ(graph->getDebugStats().objectsHitPercRendered, 100.0f);

   // A view with objects ends with blending off and a white colour.
   render();
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   glGetFloatv(GL_CURRENT_COLOR, colour);
   EXPECT_FLOAT_EQ(colour[1], 1.0f);
}

TEST_F(SceneRender, QuadsOfTwoTexturesKeepTheirTextures)
{
   // 500 sprites of 4 x 4 on one layer alternate between a red and a blue texture.
   zypImageMapDatablock* red = solidMap("red.png", ColorI(255, 0, 0), ColorI(255, 0, 0));
   zypImageMapDatablock* blue = solidMap("blue.png", ColorI(0, 0, 255), ColorI(0, 0, 255));
   ASSERT_TRUE(red && blue);
   std::vector<QuadSprite*> sprites;
   for (U32 i = 0; i < 500; i++)
   {
      QuadSprite* s = sprite(Point2F(2.0f + 4.0f * F32(i % 25), 2.0f + 4.0f * F32(i / 25)), Point2F(4, 4));
      s->imageMap = (i % 2) ? blue : red;
      sprites.push_back(s);
   }
   step();
   const U32 drawsBefore = zypQuadBatch::getDrawCount();
   render();
   EXPECT_EQ(zypQuadBatch::getDrawCount() - drawsBefore, 500u);   // one group per texture run
   U32 wrong = 0;
   for (U32 i = 0; i < 500; i++)
   {
      const Point2F& p = sprites[i]->getPosition();
      const ColorI c = pixel(S32(p.x), S32(p.y));
      const bool isBlue = c.blue == 255 && c.red == 0;
      const bool isRed = c.red == 255 && c.blue == 0;
      if ((i % 2) ? !isBlue : !isRed)
         wrong++;
   }
   EXPECT_EQ(wrong, 0u);
}

}  // namespace
