// Picks through the graph's query functions: world-box edges, queryable and
// sorting rules, and the pick storage.
#include "ZYP/render/sceneGLFixture.h"

namespace {

// box() finishes the object before it joins the scene, and hits() copies the pick storage, so an
// answer can be held while further queries run.
class ScenePick : public SceneTest
{
protected:
   QuadSprite* box(const Point2F& position, const Point2F& size, S32 layer = 0)
   {
      QuadSprite* object = make<QuadSprite>();
      object->setSize(size);
      object->setPosition(position);
      object->setLayer(layer);
      graph->addToScene(object);
      return object;
   }
   std::vector<zypSceneObject*> hits()
   {
      const typeSceneObjectVector& list = graph->getPickList();
      return std::vector<zypSceneObject*>(list.begin(), list.end());
   }
};

// The box spans 5 - 10/2 = 0 to 5 + 10/2 = 10. Its upper edges are outside: x = 9.99 hits, while
// exactly 10 on either axis misses.
TEST_F(ScenePick, WorldBoxEdgesMiss)
{
   box(Point2F(5, 5), Point2F(10, 10));   // world box 0..10
   struct Case
   {
      Point2F point;
      U32 hits;
   } cases[] = {{Point2F(5, 5), 1}, {Point2F(9.99f, 5), 1}, {Point2F(10, 5), 0}, {Point2F(5, 10), 0}};
   for (const Case& c : cases)
      EXPECT_EQ(graph->pickPointQuery(c.point, ~0u, ~0u, false, nullptr, true), c.hits)
         << c.point.x << " " << c.point.y;
}

// Both boxes share a place and a layer, so the order key alone decides: key 8 is answered before
// key 3.
TEST_F(ScenePick, KeysQueryableAndSorting)
{
   QuadSprite* a = box(Point2F(5, 5), Point2F(10, 10), 4);
   QuadSprite* b = box(Point2F(5, 5), Point2F(10, 10), 4);
   a->setLayerOrderKey(8);
   b->setLayerOrderKey(3);
   EXPECT_EQ(graph->pickPointQuery(Point2F(5, 5), ~0u, ~0u, false, nullptr, false), 2u);
   EXPECT_EQ(hits(), (std::vector<zypSceneObject*>{a, b}));

   // Not queryable: never answered, by any pick.
   a->setQueryable(false);
   EXPECT_EQ(graph->pickPointQuery(Point2F(5, 5), ~0u, ~0u, true, nullptr, false), 1u);
   EXPECT_EQ(graph->pickRectQuery(Point2F(0, 0), Point2F(10, 10), ~0u, ~0u, true, nullptr, false), 1u);
   EXPECT_EQ(graph->pickRadiusQuery(Point2F(5, 5), 2.0f, ~0u, ~0u, true, nullptr), 1u);
   EXPECT_FALSE(graph->pickLineQuery(Point2F(-5, 20), Point2F(-5, -20), ~0u, ~0u, true, nullptr));
   EXPECT_TRUE(graph->pickLineQuery(Point2F(5, 20), Point2F(5, -20), ~0u, ~0u, true, nullptr));
   // Four picks before this one found b as well, yet it is listed once: a pick replaces the stored
   // list instead of adding to it.
   EXPECT_EQ(hits(), std::vector<zypSceneObject*>{b});
   graph->clearPickList();
   EXPECT_TRUE(graph->getPickList().empty());
}

TEST_F(ScenePick, WithoutLayerSortingInContainerOrder)
{
   ASSERT_TRUE(graph->initialise(20.0f, 16, false, true));
   QuadSprite* a = box(Point2F(5, 5), Point2F(10, 10), 4);
   QuadSprite* b = box(Point2F(5, 5), Point2F(10, 10), 4);
   a->setLayerOrderKey(8);
   b->setLayerOrderKey(3);
   graph->pickPointQuery(Point2F(5, 5), ~0u, ~0u, false, nullptr, false);
   const std::vector<zypSceneObject*> unsorted = hits();
   typeSceneObjectVector lists[zypSceneGraph::LayerCount];
   // The container's own answer serves as the reference; lists is indexed by layer, hence
   // lists[4].
   graph->getContainer().findObjects(RectF(5, 5, 1, 1), ~0u, ~0u, false, true, lists, nullptr, false);
   EXPECT_EQ(unsorted, std::vector<zypSceneObject*>(lists[4].begin(), lists[4].end()));
   EXPECT_EQ(unsorted, (std::vector<zypSceneObject*>{b, a}));   // sorting would answer a first
}

TEST_F(ScenePick, RectWithWorldBoxTestsAlwaysInScopeObjects)
{
   QuadSprite* inside = box(Point2F(5, 5), Point2F(4, 4));
   QuadSprite* far = make<QuadSprite>();
   // Built by hand rather than with box(), so that the flag is set before the object is added.
   far->setAlwaysInScope(true);
   far->setSize(Point2F(4, 4));
   far->setPosition(Point2F(500, 500));
   graph->addToScene(far);
   // The corners come in reverse order and still span 0 to 10. The far object is outside that, so
   // being always in scope does not make it a hit when world boxes are tested.
   EXPECT_EQ(graph->pickRectQuery(Point2F(10, 10), Point2F(0, 0), ~0u, ~0u, false, nullptr, true), 1u);
   EXPECT_EQ(hits(), std::vector<zypSceneObject*>{inside});
   EXPECT_EQ(graph->pickRectQuery(Point2F(0, 0), Point2F(600, 600), ~0u, ~0u, false, nullptr, true), 2u);
   // Not finite radius or corners: refused or nothing found, no crash.
   EXPECT_EQ(graph->pickRadiusQuery(Point2F(5, 5), std::nanf(""), ~0u, ~0u, false, nullptr), 0u);
   EXPECT_TRUE(printed("zypSceneGraph::pickRadius() - Radius must be greater than zero! (nan)"));
   // The box around (5, 5) would overlap this area if the infinite corner were accepted, so 0
   // shows that the whole query is given up.
   EXPECT_EQ(graph->pickRectQuery(Point2F(0, 0), Point2F(INFINITY, 5), ~0u, ~0u, false, nullptr, false), 0u);
}

}  // namespace
