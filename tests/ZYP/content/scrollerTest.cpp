// Scrollers: repeats and their correction, scroll arithmetic over steps, polar
// speeds, the FULL-mode rule, the pair arguments of the script methods, a scroller
// without a map standing still, the "2DSC" block through scene files and clones,
// and the repeated and offset image read back from a real GL window. Skipped
// without a display.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypScroller.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);

class Scroller : public SceneGLTest
{
protected:
   void SetUp() override
   {
      SceneGLTest::SetUp();
      if (opened)
         installScripts();
   }

   /// A registered FULL map of a 4 x 4 picture, red on the left half and green on
   /// the right, nearest filtered.
   zypImageMapDatablock* fullMap(const char* name)
   {
      writeSolidPng("halves.png", Red, Green, 4, 4);
      zypImageMapDatablock* map = new zypImageMapDatablock;
      map->setImageName("halves.png");
      map->setImageMode(zypImageMapDatablock::FULL);
      map->setFilterMode(zypImageMapDatablock::FILTER_NONE);
      map->setFilterPad(false);
      map->assignName(name);
      if (!map->registerObject())
      {
         delete map;
         ADD_FAILURE() << "the FULL map did not compile";
         return nullptr;
      }
      Sim::getRootGroup()->addObject(map);
      return map;
   }

   zypScroller* scroller(const Point2F& position, const Point2F& size)
   {
      zypScroller* s = make<zypScroller>();
      s->setSize(size);
      s->setPosition(position);
      graph->addToScene(s);
      return s;
   }

   static bool sameColour(const ColorI& a, const ColorI& b)
   {
      return a.red == b.red && a.green == b.green && a.blue == b.blue;
   }

   /// The colours at x along the row y.
   std::string row(std::initializer_list<S32> xs, S32 y = 50) const
   {
      std::string text;
      for (S32 x : xs)
      {
         const ColorI c = pixel(x, y);
         text += sameColour(c, Red) ? 'R' : sameColour(c, Green) ? 'G' : sameColour(c, Blue) ? 'B' : '?';
      }
      return text;
   }
};

TEST_F(Scroller, RepeatsSpeedsAndPositions)
{
   zypScroller* s = scroller(Point2F(50, 50), Point2F(100, 50));
   // Repeats at most 0 warn and become 0.0001.
   s->setRepeat(0.0f, 2.0f);
   EXPECT_TRUE(printed("zypScroller::setRepeat() - Repeats must be greater than zero!"));
   EXPECT_EQ(s->getRepeatX(), 0.0001f);
   EXPECT_EQ(s->getRepeatY(), 2.0f);
   // Polar speeds: 450 degrees is 90, towards positive x.
   s->setScrollPolar(450.0f, 10.0f);
   EXPECT_NEAR(s->getScrollX(), 10.0f, 1e-4f);
   EXPECT_NEAR(s->getScrollY(), 0.0f, 1e-4f);
   s->setScrollPolar(0.0f, 10.0f);
   EXPECT_NEAR(s->getScrollY(), -10.0f, 1e-4f);
   // Positions from world distances, one axis at a time.
   s->setRepeat(2.0f, 1.0f);
   s->setScrollPositionY(10.0f);
   s->setScrollPositionX(30.0f);
   EXPECT_NEAR(s->getScrollPositionX(), 0.6f, 1e-6f);
   EXPECT_NEAR(s->getScrollPositionY(), 0.2f, 1e-6f);
   s->setScrollPositionX(-80.0f);
   EXPECT_NEAR(s->getScrollPositionX(), -0.6f, 1e-6f);
   EXPECT_NEAR(s->getScrollPositionY(), 0.2f, 1e-6f);

   // Script methods: pairs as one two-word argument or two arguments.
   lines().clear();
   method(s, "setRepeat", {"3 4"});
   EXPECT_EQ(method(s, "getRepeatX"), "3");
   EXPECT_EQ(method(s, "getRepeatY"), "4");
   method(s, "setScroll", {"5", "-6"});
   EXPECT_EQ(method(s, "getScrollX"), "5");
   EXPECT_EQ(method(s, "getScrollY"), "-6");
   for (const char* name : {"setRepeat", "setScroll", "setScrollPosition"})
   {
      lines().clear();
      method(s, name, {"1 2 3"});
      EXPECT_TRUE(printed(std::string("zypScroller::") + name + "() - Invalid number of parameters!")) << name;
   }
   EXPECT_EQ(method(s, "getRepeatX"), "3");
   method(s, "setScrollX", {"7"});
   EXPECT_EQ(method(s, "getScrollY"), "-6");
   s->setDataField(StringTable->insert("repeatY"), nullptr, "-1");
   EXPECT_EQ(s->getRepeatY(), 0.0001f);
   EXPECT_EQ(s->getRepeatX(), 3.0f);
}

TEST_F(Scroller, StepsAdvanceTheOffsetsOnlyWithAMap)
{
   ASSERT_NE(fullMap("Halves"), nullptr);
   // Without a map: no scrolling and no scene-object step, so no motion either.
   zypScroller* s = scroller(Point2F(50, 50), Point2F(100, 100));
   s->setRepeat(2.0f, 1.0f);
   s->setScroll(50.0f, -25.0f);
   s->getPhysics().setLinearVelocity(Point2F(10.0f, 0.0f));
   step();
   for (U32 i = 0; i < 5; i++)
      zypStepScene(graph, 0.1f, graph->getDebugStats());
   EXPECT_EQ(s->getScrollPositionX(), 0.0f);
   EXPECT_EQ(s->getPosition(), Point2F(50, 50));

   // Width 100, repeat 2, speed 50: one whole image a second.
   ASSERT_TRUE(s->setImageMap("Halves"));
   s->getPhysics().setLinearVelocity(Point2F(0.0f, 0.0f));
   for (U32 i = 0; i < 5; i++)
      zypStepScene(graph, 0.1f, graph->getDebugStats());
   EXPECT_NEAR(s->getScrollPositionX(), 0.5f, 1e-5f);
   // The negative speed stays between -1 and 0.
   EXPECT_NEAR(s->getScrollPositionY(), -0.125f, 1e-5f);
   for (U32 i = 0; i < 5; i++)
      zypStepScene(graph, 0.1f, graph->getDebugStats());
   const F32 x = s->getScrollPositionX();
   EXPECT_TRUE(std::fabs(x) < 1e-4f || std::fabs(x - 1.0f) < 1e-4f) << x;
   for (U32 i = 0; i < 30; i++)
   {
      zypStepScene(graph, 0.1f, graph->getDebugStats());
      EXPECT_GT(s->getScrollPositionY(), -1.0f);
      EXPECT_LE(s->getScrollPositionY(), 0.0f);
   }
}

TEST_F(Scroller, OnlyFullMapsAreTaken)
{
   ASSERT_NE(fullMap("Halves"), nullptr);
   writeSolidPng("cells.png", Red, Blue, 4, 2);
   ASSERT_NE(cellMap("Cells", "cells.png", 2, 2), nullptr);
   zypScroller* s = scroller(Point2F(50, 50), Point2F(100, 100));
   ASSERT_TRUE(s->setImageMap("Halves"));
   lines().clear();
   EXPECT_FALSE(s->setImageMap("Cells"));
   EXPECT_TRUE(printed("zypScroller::setImageMap() - zypImageMapDatablock datablock *must* be in FULL mode! (Cells)"));
   EXPECT_FALSE(s->setImageMap("Nothing"));
   EXPECT_TRUE(printed("zypScroller::setImageMap() - Invalid zypImageMapDatablock datablock (Nothing)"));
   EXPECT_EQ(method(s, "getImageMap"), "Halves");
}

TEST_F(Scroller, DrawsTheImageRepeatedAndOffset)
{
   ASSERT_NE(fullMap("Halves"), nullptr);
   zypScroller* s = scroller(Point2F(50, 50), Point2F(100, 100));
   ASSERT_TRUE(s->setImageMap("Halves"));
   step();
   // Once across, clamped: red then green.
   EXPECT_TRUE(s->clampsX());
   render();
   EXPECT_EQ(row({10, 40, 60, 90}), "RRGG");
   // Twice across: four stripes of 25 pixels.
   s->setRepeat(2.0f, 1.0f);
   EXPECT_FALSE(s->clampsX());
   EXPECT_TRUE(s->clampsY());
   clear();
   render();
   EXPECT_EQ(row({12, 37, 62, 87}), "RGRG");
   // A quarter image along: the stripes move 12.5 pixels to the left.
   s->setScrollPositionX(12.5f);
   EXPECT_NEAR(s->getScrollPositionX(), 0.25f, 1e-6f);
   clear();
   render();
   EXPECT_EQ(row({5, 25, 50, 75, 95}), "RGRGR");
   // Without a map nothing is drawn.
   Sim::findObject("Halves")->deleteObject();
   EXPECT_EQ(s->getImageMap(), nullptr);
   clear();
   render();
   EXPECT_TRUE(sameColour(pixel(50, 50), ColorI(0, 0, 0)));
}

TEST_F(Scroller, BlocksRoundTripWithoutTheirPositions)
{
   ASSERT_NE(fullMap("Halves"), nullptr);
   zypScroller* s = scroller(Point2F(50, 50), Point2F(100, 100));
   ASSERT_TRUE(s->setImageMap("Halves"));
   s->setRepeat(2.0f, 3.0f);
   s->setScroll(4.0f, -5.0f);
   s->setScrollPositionX(20.0f);
   zypScroller* none = scroller(Point2F(0, 0), Point2F(10, 10));
   ASSERT_TRUE(graph->saveScene("out/scrollers.scn"));

   std::ifstream in(dir / "out/scrollers.scn", std::ios::binary);
   const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   const size_t at = bytes.find("2DSC");
   ASSERT_NE(at, std::string::npos);
   EXPECT_EQ(bytes[at + 4], 4);
   EXPECT_EQ(bytes.substr(at + 24, 8), std::string("\x01\x06Halves", 8));
   const size_t second = bytes.find("2DSC", at + 4);
   ASSERT_NE(second, std::string::npos);
   EXPECT_EQ(bytes[second + 24], 0);
   EXPECT_EQ(second + 25, bytes.size());

   ASSERT_TRUE(graph->loadScene("out/scrollers.scn"));
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   zypScroller* loaded = dynamic_cast<zypScroller*>(graph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(loaded->getImageMapName(), "Halves");
   EXPECT_EQ(loaded->getRepeatX(), 2.0f);
   EXPECT_EQ(loaded->getRepeatY(), 3.0f);
   EXPECT_EQ(loaded->getScrollX(), 4.0f);
   EXPECT_EQ(loaded->getScrollY(), -5.0f);
   EXPECT_EQ(loaded->getScrollPositionX(), 0.0f);
   EXPECT_EQ(loaded->getScrollPositionY(), 0.0f);
   zypScroller* clone = dynamic_cast<zypScroller*>(loaded->clone(false));
   ASSERT_NE(clone, nullptr);
   Sim::getRootGroup()->addObject(clone);
   EXPECT_STREQ(clone->getImageMapName(), "Halves");
   EXPECT_EQ(clone->getRepeatY(), 3.0f);
   (void)none;
}

}  // namespace
