// The spatial container: bin ranges on the wrapping grid, entries per bin, the
// overflow and always-in-scope lists, relocation and the three queries.
#include "ZYP/core/zypContainer.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/sceneTestSupport.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

/// A scene object kept on the container's always-in-scope list.
class EverywhereObject : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   EverywhereObject() { mAlwaysInScope = true; }
   DECLARE_CONOBJECT(EverywhereObject);
};

}  // namespace

IMPLEMENT_CONOBJECT(EverywhereObject);

namespace {

class Container : public SceneTest
{
protected:
   zypSceneContainer& container() { return graph->getContainer(); }

   /// A registered object of size w x h at (x, y) in the scene.
   zypSceneObject* place(F32 x, F32 y, F32 w = 1.0f, F32 h = 1.0f)
   {
      zypSceneObject* object = make<zypSceneObject>();
      object->setSize(Point2F(w, h));
      object->setPosition(Point2F(x, y));
      graph->addToScene(object);
      return object;
   }

   static void moveTo(zypSceneObject* object, F32 x, F32 y)
   {
      object->setPosition(Point2F(x, y));
      object->updateSpatialConfig(true);
   }

   /// Objects of a rectangle query (all layers and groups, invisible ones too).
   std::vector<zypSceneObject*> query(const RectF& rect, bool showInvisible = true, bool worldBox = true)
   {
      typeSceneObjectVector layers[32];
      container().findObjects(rect, ~0u, ~0u, showInvisible, false, layers, nullptr, worldBox);
      std::vector<zypSceneObject*> found;
      for (auto& layer : layers)
         found.insert(found.end(), layer.begin(), layer.end());
      return found;
   }

   static bool contains(const std::vector<zypSceneObject*>& list, zypSceneObject* object)
   {
      return std::find(list.begin(), list.end(), object) != list.end();
   }
};

struct RangeCase
{
   F32 a, b;
   U32 first, last;
};

TEST_F(Container, BinRangesWrapAroundTheGrid)
{
   // Bin size 20 and 256 bins: the grid repeats every 5120 units.
   const RangeCase cases[] = {
      {-10.0f, 10.0f, 255, 256},            // crosses a multiple of the span
      {-0.0000001f, -0.0000001f, 255, 255}, // rounds to the span itself: last bin
      {5000.0f, 5001.0f, 250, 250},         // the same column as -120
      {-120.0f, -119.0f, 250, 250},
      {0.0f, 19.0f, 0, 0},
      {0.0f, 20.0f, 0, 1},                  // an edge belongs to both bins
      {100.0f, 100.0f + 5120.0f, 5, 5 + 255}, // as long as the grid: every column once
      {0.0f, 1.0e7f, 0, 255},
      {1.0e30f, 1.0e30f, 0, 0},             // huge but finite: some bin, one bin
      // Either side of one span from 0, where the wrap needs a division.
      {-5120.0f, -5110.0f, 0, 0},
      {-5119.0f, -5101.0f, 0, 0},
      {5100.0f, 5119.5f, 255, 255},
      {5100.0f, 5120.0f, 255, 256},
      {-5119.5f, 0.0f, 0, 255},             // just shorter than the span
   };
   for (const RangeCase& c : cases)
   {
      zypBinRange range;
      ASSERT_TRUE(container().calculateBinRange(c.a, c.b, range)) << c.a;
      if (c.a == 1.0e30f)
      {
         EXPECT_EQ(range.first, range.last);
         EXPECT_LT(range.first, 256u);
         continue;
      }
      EXPECT_EQ(range.first, c.first) << c.a << " " << c.b;
      EXPECT_EQ(range.last, c.last) << c.a << " " << c.b;
   }
   zypBinRange range;
   EXPECT_FALSE(container().calculateBinRange(std::nanf(""), 1.0f, range));
   EXPECT_FALSE(container().calculateBinRange(0.0f, std::numeric_limits<F32>::infinity(), range));
}

TEST_F(Container, ObjectsAreEnteredOncePerCoveredBin)
{
   zypSceneObject* corner = place(0.0f, 0.0f, 20.0f, 20.0f);  // box (-10, -10, 20, 20): bins 255-256 squared
   EXPECT_EQ(container().countReferences(corner), 4u);
   zypSceneObject* small = place(5.0f, 5.0f, 2.0f, 2.0f);
   EXPECT_EQ(container().countReferences(small), 1u);

   // Wider than the grid on both axes: one overflow entry; on one axis: a row of bins.
   zypSceneObject* huge = place(0.0f, 0.0f, 6000.0f, 6000.0f);
   EXPECT_EQ(container().countReferences(huge), 1u);
   EXPECT_TRUE(container().isInOverflow(huge));
   zypSceneObject* wide = place(0.0f, 5.0f, 6000.0f, 2.0f);
   EXPECT_FALSE(container().isInOverflow(wide));
   EXPECT_EQ(container().countReferences(wide), 256u);

   // Every object comes back once, however many bins it covers.
   std::vector<zypSceneObject*> found = query(RectF(-100.0f, -100.0f, 200.0f, 200.0f));
   EXPECT_EQ(found.size(), 4u);

   graph->removeFromScene(corner);
   EXPECT_EQ(container().countReferences(corner), 0u);
   EXPECT_FALSE(contains(query(RectF(-100.0f, -100.0f, 200.0f, 200.0f)), corner));
   EXPECT_EQ(container().getReferenceBlockCount(), 1u);
}

TEST_F(Container, RectangleQueriesFilterAndNeedPositiveOverlap)
{
   zypSceneObject* a = place(0.0f, 0.0f, 10.0f, 10.0f);  // (-5, -5) to (5, 5)
   zypSceneObject* hidden = place(0.0f, 0.0f, 2.0f, 2.0f);
   hidden->setVisible(false);
   zypSceneObject* doomed = place(1.0f, 1.0f, 2.0f, 2.0f);
   doomed->setDeleteRequested(true);
   zypSceneObject* layered = place(-1.0f, -1.0f, 2.0f, 2.0f);
   layered->setLayer(3);

   // Touching along an edge only: no overlap.
   EXPECT_TRUE(query(RectF(5.0f, -5.0f, 10.0f, 10.0f)).empty());
   std::vector<zypSceneObject*> all = query(RectF(-1.0f, -1.0f, 2.0f, 2.0f));
   EXPECT_TRUE(contains(all, a));
   EXPECT_TRUE(contains(all, hidden));
   EXPECT_FALSE(contains(all, doomed));
   EXPECT_FALSE(contains(query(RectF(-1.0f, -1.0f, 2.0f, 2.0f), false), hidden));

   typeSceneObjectVector layers[32];
   EXPECT_EQ(container().findObjects(RectF(-4.0f, -4.0f, 8.0f, 8.0f), 1u << 3, ~0u, true, false, layers, nullptr, true),
             1u);
   ASSERT_EQ(layers[3].size(), 1u);
   EXPECT_EQ(layers[3][0], layered);
}

TEST_F(Container, FarObjectsShareBinsUntilTheRectangleTest)
{
   zypBinRange near, far;
   ASSERT_TRUE(container().calculateBinRange(5000.0f - 0.5f, 5000.0f + 0.5f, near));
   ASSERT_TRUE(container().calculateBinRange(-120.0f - 0.5f, -120.0f + 0.5f, far));
   EXPECT_EQ(near.first, far.first);
   zypSceneObject* right = place(5000.0f, 0.0f);
   zypSceneObject* left = place(-120.0f, 0.0f);
   std::vector<zypSceneObject*> found = query(RectF(4990.0f, -10.0f, 20.0f, 20.0f));
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0], right);
   found = query(RectF(-130.0f, -10.0f, 20.0f, 20.0f));
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0], left);
}

TEST_F(Container, RelocationOnlyWhenTheBinRangeChanges)
{
   zypSceneObject* object = place(5.0f, 5.0f, 2.0f, 2.0f);
   const U32 before = graph->getDebugStats().objectBinRelocations;
   moveTo(object, 10.0f, 10.0f);
   EXPECT_EQ(graph->getDebugStats().objectBinRelocations, before);
   moveTo(object, 30.0f, 10.0f);
   EXPECT_EQ(graph->getDebugStats().objectBinRelocations, before + 1);
   EXPECT_TRUE(contains(query(RectF(25.0f, 5.0f, 10.0f, 10.0f)), object));
   EXPECT_FALSE(contains(query(RectF(0.0f, 0.0f, 12.0f, 12.0f)), object));
}

TEST_F(Container, MovesWithinTheBinRangeReachEveryBinOfTheObject)
{
   // 4 x 4 at (20, 20) covers bins 0..1 on both axes, and still does at (21, 19).
   zypSceneObject* object = place(20.0f, 20.0f, 4.0f, 4.0f);
   ASSERT_EQ(container().countReferences(object), 4u);
   const U32 before = graph->getDebugStats().objectBinRelocations;
   moveTo(object, 21.0f, 19.0f);
   EXPECT_EQ(graph->getDebugStats().objectBinRelocations, before);
   // Only the new box, seen from bin (1, 0); only the old box, from bin (0, 1).
   EXPECT_TRUE(contains(query(RectF(22.5f, 17.5f, 1.0f, 1.0f)), object));
   EXPECT_FALSE(contains(query(RectF(18.1f, 21.5f, 0.5f, 0.5f)), object));
   typeSceneObjectVector found;
   EXPECT_TRUE(container().findObjectsLine(Point2F(22.5f, 10.0f), Point2F(22.5f, 18.0f), ~0u, ~0u, true, found,
                                           nullptr));
   // A swept query inside bin (1, 0) that reaches the new box but not the old one.
   zypSceneObject* mover = place(30.0f, 18.0f, 1.0f, 1.0f);
   mover->setCollisionActiveSend(true);
   mover->getPhysics().setLinearVelocity(Point2F(-7.0f, 0.0f));
   found.clear();
   RectF swept;
   EXPECT_EQ(container().findPotentialCollisions(mover, 1.0f, found, swept), 1u);
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0], object);
}

TEST_F(Container, CompactionKeepsEveryListAndItsOrder)
{
   // Few references are never regrouped.
   place(0.0f, 0.0f);
   EXPECT_FALSE(container().compactReferences());
   // Over two blocks' worth of entries: objects across three or four bin
   // columns, some across two rows.
   std::vector<zypSceneObject*> objects;
   for (U32 i = 0; i < 3000; i++)
   {
      const F32 x = F32(i % 150) * 3.0f - 225.0f;
      const F32 y = F32(i / 150) * 9.0f - 90.0f;
      objects.push_back(place(x, y, 41.0f, i % 7 == 0 ? 2.5f : 1.0f));
   }
   // Relocations reuse freed entries, which scatters the bins over the blocks.
   for (U32 i = 0; i < objects.size(); i += 3)
      moveTo(objects[i], objects[i]->getPosition().x + 11.0f, objects[i]->getPosition().y - 7.0f);
   const RectF areas[] = {RectF(-230.0f, -95.0f, 460.0f, 190.0f), RectF(-20.0f, -20.0f, 40.0f, 40.0f),
                          RectF(100.0f, 60.0f, 3.0f, 70.0f)};
   std::vector<std::vector<zypSceneObject*>> before;
   for (const RectF& area : areas)
      before.push_back(query(area));
   std::vector<U32> counts;
   for (zypSceneObject* object : objects)
      counts.push_back(container().countReferences(object));
   const dsize_t blocks = container().getReferenceBlockCount();

   U32 entries = 0;
   for (U32 count : counts)
      entries += count;
   ASSERT_GE(entries, 2 * zypSceneContainer::ReferenceBlockSize);
   ASSERT_TRUE(container().compactReferences());
   EXPECT_FALSE(container().compactReferences());  // nothing reused since
   EXPECT_LE(container().getReferenceBlockCount(), blocks);
   for (dsize_t i = 0; i < std::size(areas); i++)
      EXPECT_EQ(query(areas[i]), before[i]) << i;
   for (dsize_t i = 0; i < objects.size(); i++)
      ASSERT_EQ(container().countReferences(objects[i]), counts[i]) << i;

   // The copies unlink, move and take new entries like the originals.
   for (U32 i = 0; i < objects.size(); i += 2)
      graph->removeFromScene(objects[i]);
   moveTo(objects[1], 500.0f, 500.0f);
   const std::vector<zypSceneObject*> moved = query(RectF(499.0f, 499.0f, 2.0f, 2.0f));
   ASSERT_EQ(moved.size(), 1u);
   EXPECT_EQ(moved[0], objects[1]);
   const std::vector<zypSceneObject*> all = query(areas[0]);
   for (dsize_t i = 0; i < objects.size(); i += 2)
   {
      ASSERT_FALSE(contains(all, objects[i])) << i;
   }
}

TEST_F(Container, AlwaysInScopeObjectsSkipTheBins)
{
   EverywhereObject* everywhere = make<EverywhereObject>();
   everywhere->setSize(Point2F(2.0f, 2.0f));
   graph->addToScene(everywhere);
   EXPECT_EQ(container().getAlwaysInScopeCount(), 1u);
   EXPECT_EQ(container().countReferences(everywhere), 1u);
   // Rectangle queries return it wherever they look; line queries never do.
   EXPECT_TRUE(contains(query(RectF(4000.0f, 4000.0f, 1.0f, 1.0f)), everywhere));
   typeSceneObjectVector found;
   EXPECT_FALSE(container().findObjectsLine(Point2F(-10.0f, 0.0f), Point2F(10.0f, 0.0f), ~0u, ~0u, true, found,
                                            nullptr));
   graph->removeFromScene(everywhere);
   EXPECT_EQ(container().getAlwaysInScopeCount(), 0u);
   EXPECT_TRUE(query(RectF(4000.0f, 4000.0f, 1.0f, 1.0f)).empty());
}

TEST_F(Container, LineQueriesHitCollisionShapes)
{
   zypSceneObject* a = place(30.0f, 100.0f, 10.0f, 10.0f);
   zypSceneObject* b = place(50.0f, 100.0f, 10.0f, 10.0f);
   place(50.0f, 200.0f, 10.0f, 10.0f);
   typeSceneObjectVector found;
   EXPECT_TRUE(container().findObjectsLine(Point2F(0.0f, 100.0f), Point2F(100.0f, 100.0f), ~0u, ~0u, true, found,
                                           nullptr));
   ASSERT_EQ(found.size(), 2u);
   EXPECT_TRUE(std::find(found.begin(), found.end(), a) != found.end());
   EXPECT_TRUE(std::find(found.begin(), found.end(), b) != found.end());

   // Reversed, vertical and wrapped (5120 further on) lines find the same shapes.
   found.clear();
   container().findObjectsLine(Point2F(100.0f, 100.0f), Point2F(0.0f, 100.0f), ~0u, ~0u, true, found, nullptr);
   EXPECT_EQ(found.size(), 2u);
   found.clear();
   container().findObjectsLine(Point2F(50.0f, 0.0f), Point2F(50.0f, 300.0f), ~0u, ~0u, true, found, nullptr);
   EXPECT_EQ(found.size(), 2u);
   found.clear();
   EXPECT_FALSE(container().findObjectsLine(Point2F(5120.0f, 100.0f), Point2F(5220.0f, 100.0f), ~0u, ~0u, true,
                                            found, nullptr));
}

TEST_F(Container, NonFiniteAndHugeInputEndAtOnce)
{
   zypSceneObject* object = place(5.0f, 5.0f);
   EXPECT_EQ(container().countReferences(object), 1u);
   lines().clear();
   moveTo(object, std::nanf(""), 0.0f);
   EXPECT_EQ(container().countReferences(object), 0u);
   EXPECT_FALSE(lines().empty());

   zypSceneObject* far = place(1.0e30f, -1.0e30f);
   EXPECT_EQ(container().countReferences(far), 1u);

   // A line a billion units long visits every bin column at most once.
   place(0.0f, 0.0f, 4.0f, 4.0f);
   typeSceneObjectVector found;
   const U32 searches = graph->getDebugStats().objectBinSearches;
   container().findObjectsLine(Point2F(-5.0e8f, 0.5f), Point2F(5.0e8f, 0.5f), ~0u, ~0u, true, found, nullptr);
   EXPECT_EQ(found.size(), 1u);
   EXPECT_LT(graph->getDebugStats().objectBinSearches - searches, 256u * 4u);
   found.clear();
   container().findObjectsLine(Point2F(-5.0e8f, -3.0e8f), Point2F(5.0e8f, 7.0e8f), ~0u, ~0u, true, found, nullptr);

   // Ends at the far edges of F32 still walk a bounded number of bins.
   found.clear();
   container().findObjectsLine(Point2F(-3.0e38f, 0.5f), Point2F(3.0e38f, 0.6f), ~0u, ~0u, true, found, nullptr);
   container().findObjectsLine(Point2F(-3.0e38f, -3.0e38f), Point2F(3.0e38f, 3.0e38f), ~0u, ~0u, true, found,
                               nullptr);

   lines().clear();
   EXPECT_FALSE(container().findObjectsLine(Point2F(std::nanf(""), 0.0f), Point2F(1.0f, 1.0f), ~0u, ~0u, true,
                                            found, nullptr));
   EXPECT_FALSE(lines().empty());
   EXPECT_TRUE(query(RectF(std::nanf(""), 0.0f, 1.0f, 1.0f)).empty());
}

TEST_F(Container, SweptQueriesNeedAPositiveOverlapOnBothAxes)
{
   // A still 2 x 2 mover at (0, 0); candidates on each side, touching, just
   // overlapping, or overlapping on one axis only.
   struct Case
   {
      F32 x, y, w, h;
      bool found;
   };
   const Case cases[] = {
      {2.0f, 0.0f, 2.0f, 2.0f, false},    // touches the right edge
      {-2.0f, 0.0f, 2.0f, 2.0f, false},   // touches the left edge
      {0.0f, 2.0f, 2.0f, 2.0f, false},    // touches the bottom edge
      {0.0f, -2.0f, 2.0f, 2.0f, false},   // touches the top edge
      {1.999f, 0.0f, 2.0f, 2.0f, true},
      {0.0f, -1.999f, 2.0f, 2.0f, true},
      {1.999f, 2.5f, 2.0f, 2.0f, false},  // overlaps in x only
      {3.5f, 0.5f, 2.0f, 2.0f, false},    // overlaps in y only
      {0.5f, 0.5f, 0.1f, 0.1f, true},     // small, inside the mover
      {0.0f, 0.0f, 4.0f, 4.0f, true},     // around the mover
      {-1.5f, 1.5f, 1.0f, 1.0f, false},   // diagonal, corners touching
      {-1.4f, 1.4f, 1.0f, 1.0f, true},    // diagonal, corners overlapping
   };
   zypSceneObject* mover = place(0.0f, 0.0f, 2.0f, 2.0f);
   mover->setCollisionActiveSend(true);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " (" << c.w << " x " << c.h << ")");
      zypSceneObject* other = place(c.x, c.y, c.w, c.h);
      typeSceneObjectVector found;
      RectF swept;
      container().findPotentialCollisions(mover, 1.0f, found, swept);
      EXPECT_EQ(contains(std::vector<zypSceneObject*>(found.begin(), found.end()), other), c.found);
      // The rectangle test on the object's own box answers the same.
      EXPECT_EQ(zypSceneContainer::overlaps(swept, other->getBinBox()), c.found);
      graph->removeFromScene(other);
   }
}

TEST_F(Container, SweptQueriesFollowTheMotion)
{
   zypSceneObject* mover = place(0.0f, 0.0f, 2.0f, 2.0f);
   zypSceneObject* ahead = place(10.0f, 0.0f, 2.0f, 2.0f);
   zypSceneObject* behind = place(-10.0f, 0.0f, 2.0f, 2.0f);
   mover->setCollisionActiveSend(true);
   mover->getPhysics().setLinearVelocity(Point2F(10.0f, 0.0f));
   typeSceneObjectVector found;
   RectF swept;
   EXPECT_EQ(container().findPotentialCollisions(mover, 1.0f, found, swept), 1u);
   EXPECT_EQ(swept, RectF(-1.0f, -1.0f, 12.0f, 2.0f));
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0], ahead);
   found.clear();
   EXPECT_EQ(container().findPotentialCollisions(mover, 0.5f, found, swept), 0u);
   mover->getPhysics().setLinearVelocity(Point2F(-10.0f, 0.0f));
   EXPECT_EQ(container().findPotentialCollisions(mover, 1.0f, found, swept), 1u);
   EXPECT_EQ(found[0], behind);
   mover->setCollisionSuppress(true);
   EXPECT_EQ(container().findPotentialCollisions(mover, 1.0f, found, swept), 0u);
}

}  // namespace
