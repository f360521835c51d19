// Shape vectors: primitive and custom polygons, scales and colours with their
// refusals, the outline drawn in a real GL window, and the "2DSV" block through
// scene files and copies, with malformed blocks refused.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypShapeVector.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The fixture adds only placing and point comparison; the window, the scene graph and the console
// capture come from the base. The tests drive the shape mainly through its script methods, so
// argument parsing is checked along with the result.
class ShapeVector : public SceneGLTest
{
protected:
   // Adds a shape that has no polygon yet, so a test that draws or scales must set one first.
   zypShapeVector* shapeAt(const Point2F& position, const Point2F& size)
   {
      zypShapeVector* shape = make<zypShapeVector>();
      shape->setSize(size);
      shape->setPosition(position);
      graph->addToScene(shape);
      return shape;
   }

   // Compares in order, so the same polygon starting at another vertex fails. The tolerance
   // absorbs the rounding of computed sines and cosines.
   static void expectPoints(const Vector<Point2F>& points, std::initializer_list<Point2F> expected)
   {
      // The size check guards the indexing below. A failed ASSERT leaves only this helper, and the
      // calling test runs on.
      ASSERT_EQ(points.size(), expected.size());
      U32 i = 0;
      for (const Point2F& p : expected)
      {
         EXPECT_NEAR(points[i].x, p.x, 1e-3) << "point " << i;
         EXPECT_NEAR(points[i].y, p.y, 1e-3) << "point " << i;
         i++;
      }
   }
};

// ---- Polygons ----

TEST_F(ShapeVector, PrimitivesGiveTheirPointsInOrder)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(2, 2));
   EXPECT_TRUE(shape->getPolygon().empty());

   // Three points at 180, 300 and 60 degrees: a triangle with a vertical side at x = 0.5.
   method(shape, "setPolyPrimitive", {"3"});
   expectPoints(shape->getPolygon(), {Point2F(-1, 0), Point2F(0.5f, -0.8660254f), Point2F(0.5f, 0.8660254f)});
   // The square is axis-aligned, not a diamond.
   method(shape, "setPolyPrimitive", {"4"});
   // The corners lie at -1 and 1 on both axes, outside the unit circle, so a square at full scale
   // fills the object's box exactly.
   expectPoints(shape->getPolygon(), {Point2F(-1, -1), Point2F(1, -1), Point2F(1, 1), Point2F(-1, 1)});
   method(shape, "setPolyPrimitive", {"1"});
   expectPoints(shape->getPolygon(), {Point2F(0, 0)});
   method(shape, "setPolyPrimitive", {"6"});
   ASSERT_EQ(shape->getPolygon().size(), 6u);
   // The first vertex sits half a step plus one whole step round the circle: 30 + 60 = 90 degrees,
   // so x is 0. For three points the same sum is 60 + 120 = 180, the first point expected above.
   EXPECT_NEAR(shape->getPolygon()[0].x, std::cos(M_PI / 6 + M_PI / 3), 1e-5);

   lines().clear();
   method(shape, "setPolyPrimitive", {"0"});
   EXPECT_TRUE(printed("zypShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!"));
   // The refused call leaves the six points of the call before it.
   EXPECT_EQ(shape->getPolygon().size(), 6u);
}

TEST_F(ShapeVector, CustomPolygonsAndTheirRefusals)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   method(shape, "setPolyCustom", {"3", "-1 -1 1 0 0 1"});
   expectPoints(shape->getPolygon(), {Point2F(-1, -1), Point2F(1, 0), Point2F(0, 1)});
   // Each coordinate is multiplied by half the size: with 20 x 10, (-1, -1) becomes (-10, -5). The
   // scale is still 1 here.
   expectPoints(shape->getScaledPolygon(), {Point2F(-10, -5), Point2F(10, 0), Point2F(0, 5)});

   // One reason per row: five numbers where three vertices need six, no vertices, a coordinate
   // above 1, and 1e39, which exceeds the largest F32 (about 3.4e38), turns into infinity and so
   // fails the range check.
   struct Case
   {
      const char* count;
      const char* definition;
      const char* message;
   } refused[] = {
      {"3", "0 0 1 1 0", "zypShapeVector::setPolyCustom() - Invalid Custom Polygon Items '5'; expected '6'!"},
      {"0", "", "zypShapeVector::setPolyCustom() - Vertex count must be greater than zero!"},
      {"2", "0 0 1.5 0",
       "zypShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(1.500000,0.000000)'"},
      {"1", "0 1e39",
       "zypShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(0.000000,inf)'"},
   };
   for (const Case& c : refused)
   {
      // Emptying the captured output makes sure that a matching message comes from this row and
      // not from an earlier one.
      lines().clear();
      method(shape, "setPolyCustom", {c.count, c.definition});
      EXPECT_TRUE(printed(c.message)) << c.message;
      EXPECT_EQ(shape->getPolygon().size(), 3u) << c.message;
   }
}

TEST_F(ShapeVector, ScaleWordsAndTheScaledPolygonFollowSizeAndScale)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   method(shape, "setPolyPrimitive", {"4"});
   expectPoints(shape->getScaledPolygon(), {Point2F(-10, -5), Point2F(10, -5), Point2F(10, 5), Point2F(-10, 5)});

   // One word sets both axes; two words each.
   method(shape, "setPolyScale", {"0.5"});
   // Exact comparison works because 0.5 and 0.25 have exact binary forms.
   EXPECT_EQ(shape->getPolyScale(), Point2F(0.5f, 0.5f));
   expectPoints(shape->getScaledPolygon(), {Point2F(-5, -2.5f), Point2F(5, -2.5f), Point2F(5, 2.5f), Point2F(-5, 2.5f)});
   method(shape, "setPolyScale", {"1 0.25"});
   EXPECT_EQ(shape->getPolyScale(), Point2F(1.0f, 0.25f));

   // A scale must be above 0 and at most 1; the 1 accepted just before is the upper limit. A
   // single word is spread to both axes before the check, which is why "1.5" and "-1" appear twice
   // in their messages.
   struct Case
   {
      const char* text;
      const char* message;
   } refused[] = {
      {"1.5", "zypShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '1.500000,1.500000'."},
      {"0.5 0", "zypShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '0.500000,0.000000'."},
      {"-1", "zypShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '-1.000000,-1.000000'."},
      {"", "zypShapeVector::setPolyScale() - Invalid number of parameters!"},
   };
   for (const Case& c : refused)
   {
      lines().clear();
      method(shape, "setPolyScale", {c.text});
      EXPECT_TRUE(printed(c.message)) << c.message;
      // Refusal is all or nothing: "0.5 0" has a valid first word, yet x stays 1.
      EXPECT_EQ(shape->getPolyScale(), Point2F(1.0f, 0.25f)) << c.message;
   }

   // A new size rescales the points.
   shape->setSize(Point2F(40, 40));
   // Half of 40 is 20; times the kept scale (1, 0.25) that gives 20 and 5. The scaled points are
   // right without setting the polygon or scale again.
   expectPoints(shape->getScaledPolygon(), {Point2F(-20, -5), Point2F(20, -5), Point2F(20, 5), Point2F(-20, 5)});
}

TEST_F(ShapeVector, ColoursAlphasAndFillMode)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   EXPECT_EQ(shape->getLineColour(), ColorF(1, 1, 1, 1));
   EXPECT_EQ(shape->getFillColour(), ColorF(0.5f, 0.5f, 0.5f, 1));
   method(shape, "setLineColour", {"1 0 0"});
   // Three numbers are enough for a colour; the alpha then reads 1.
   EXPECT_EQ(shape->getLineColour(), ColorF(1, 0, 0, 1));
   method(shape, "setFillColor", {"0 1 0 0.5"});
   EXPECT_EQ(shape->getFillColour(), ColorF(0, 1, 0, 0.5f));
   method(shape, "setLineAlpha", {"0.25"});
   method(shape, "setFillAlpha", {"0.75"});
   EXPECT_EQ(shape->getLineColour().alpha, 0.25f);
   EXPECT_EQ(shape->getFillColour().alpha, 0.75f);
   // The word is accepted in capitals as well as the digit form.
   method(shape, "setFillMode", {"TRUE"});
   EXPECT_TRUE(shape->getFillMode());
   method(shape, "setFillMode", {"0"});
   EXPECT_FALSE(shape->getFillMode());

   lines().clear();
   // The other spelling reports through the same setter, as the message shows. Two numbers are too
   // few for a colour.
   method(shape, "setLineColor", {"1 1"});
   EXPECT_TRUE(printed("zypShapeVector::setLineColourString() - Invalid Number of Elements! (1 1)"));
   method(shape, "setFillColour", {"0"});
   EXPECT_TRUE(printed("zypShapeVector::setFillColourString() - Invalid Number of Elements! (0)"));
   // These values join the earlier red and green with the alphas set later, so they also show that
   // the alpha setters left the other channels alone.
   EXPECT_EQ(shape->getLineColour(), ColorF(1, 0, 0, 0.25f));
   EXPECT_EQ(shape->getFillColour(), ColorF(0, 1, 0, 0.75f));

   // Values that overflow F32 are refused.
   lines().clear();
   // The colour message quotes the text as given, while the alpha message below prints the
   // converted number, hence "inf".
   method(shape, "setLineColour", {"1e39 0 0"});
   EXPECT_TRUE(printed("zypShapeVector::setLineColourString() - Invalid value '1e39 0 0'!"));
   method(shape, "setFillAlpha", {"1e39"});
   EXPECT_TRUE(printed("zypShapeVector::setFillAlpha() - Invalid value 'inf'!"));
   EXPECT_EQ(shape->getLineColour(), ColorF(1, 0, 0, 0.25f));
   EXPECT_EQ(shape->getFillColour(), ColorF(0, 1, 0, 0.75f));
}

// ---- Drawing ----

TEST_F(ShapeVector, OutlineCoversTheBoxAndFollowsTheScale)
{
   const ColorI Red(255, 0, 0), Black(0, 0, 0), Green(0, 255, 0);
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   method(shape, "setPolyPrimitive", {"4"});
   method(shape, "setLineColour", {"1 0 0"});
   step();
   clear();
   render();
   // The outline of the 20 x 10 box: edges at x 40 and 60, y 45 and 55.
   EXPECT_TRUE(colourNear(40, 50, Red));
   EXPECT_TRUE(colourNear(60, 50, Red));
   EXPECT_TRUE(colourNear(50, 45, Red));
   EXPECT_TRUE(colourNear(50, 55, Red));
   EXPECT_TRUE(colourNear(41, 46, Red));   // near a corner: the outline is closed
   // Fill mode is off, so the middle keeps the background.
   EXPECT_EQ(pixel(50, 50), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(30, 50), ColorI(0, 0, 0, 255));

   // Half scale: a 10 x 5 box centred on the position.
   method(shape, "setPolyScale", {"0.5"});
   // No step() is needed after a scale change: the next render already uses the new points.
   clear();
   render();
   EXPECT_TRUE(colourNear(45, 50, Red));
   EXPECT_TRUE(colourNear(55, 50, Red));
   // Half the height is now 2.5, so the upper edge falls at 47.5, between two pixel rows, and
   // either may hold the line.
   EXPECT_TRUE(colourNear(50, 47, Red) || colourNear(50, 48, Red));
   // These two points lie just outside the old edges at 40 and 60, so red here would mean that the
   // scale was ignored.
   EXPECT_FALSE(colourNear(39, 50, Red));
   EXPECT_FALSE(colourNear(61, 50, Red));

   // Filled: the inside takes the fill colour, the outline stays on top.
   method(shape, "setFillColour", {"0 1 0"});
   method(shape, "setFillMode", {"1"});
   clear();
   render();
   EXPECT_EQ(pixel(50, 50).green, 255);
   EXPECT_EQ(pixel(50, 50).red, 0);
   EXPECT_TRUE(colourNear(45, 50, Red));
   // x 35 is outside the half-scale box, which starts at 45, so the fill must not reach it.
   EXPECT_FALSE(colourNear(35, 50, Green));
   (void)Black;
}

// ---- Stream block ----

TEST_F(ShapeVector, BlockRoundTripsThroughSceneFilesAndCopies)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   method(shape, "setPolyCustom", {"3", "-1 -1 1 0 0 1"});
   // Different scales per axis make swapped values show up in the checks below.
   method(shape, "setPolyScale", {"0.5 0.25"});
   method(shape, "setLineColour", {"1 0 0 0.5"});
   method(shape, "setFillColour", {"0 0 1"});
   method(shape, "setFillMode", {"1"});
   // A second shape without a polygon takes a vertex count of zero through the file.
   zypShapeVector* empty = shapeAt(Point2F(10, 10), Point2F(4, 4));
   ASSERT_TRUE(graph->saveScene("out/shapes.scn"));

   // Tag, version 1, vertex count 3, the scales, fill mode...
   const std::vector<U8> bytes = fileBytes("out/shapes.scn");
   const std::string text(bytes.begin(), bytes.end());
   // The block is searched for because other scene data comes before it. Building the string from
   // iterators keeps the zero bytes.
   const size_t at = text.find("2DSV");
   ASSERT_NE(at, std::string::npos);
   const std::vector<U8> head(bytes.begin() + at, bytes.begin() + at + 12);
   EXPECT_EQ(head, std::vector<U8>({'2', 'D', 'S', 'V', 1, 0, 0, 0, 3, 0, 0, 0}));
   F32 scaleY;
   // The scales follow the 12-byte head, x at offset 12 and y at 16; the fill mode is the byte at
   // 20. memcpy reads the float without needing alignment.
   std::memcpy(&scaleY, &bytes[at + 16], 4);
   EXPECT_EQ(scaleY, 0.25f);
   EXPECT_EQ(bytes[at + 20], 1u);

   ASSERT_TRUE(graph->loadScene("out/shapes.scn"));
   // Two objects, not four: loading replaces the scene's contents. They come back in the order
   // they were added.
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   zypShapeVector* loaded = dynamic_cast<zypShapeVector*>(graph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_EQ(loaded->getPolyScale(), Point2F(0.5f, 0.25f));
   EXPECT_TRUE(loaded->getFillMode());
   EXPECT_EQ(loaded->getLineColour(), ColorF(1, 0, 0, 0.5f));
   EXPECT_EQ(loaded->getFillColour(), ColorF(0, 0, 1, 1));
   expectPoints(loaded->getPolygon(), {Point2F(-1, -1), Point2F(1, 0), Point2F(0, 1)});
   // Half size times scale is (5, 1.25), so the scaled points are correct straight after loading.
   expectPoints(loaded->getScaledPolygon(), {Point2F(-5, -1.25f), Point2F(5, 0), Point2F(0, 1.25f)});
   zypShapeVector* loadedEmpty = dynamic_cast<zypShapeVector*>(graph->getSceneObject(1));
   ASSERT_NE(loadedEmpty, nullptr);
   EXPECT_TRUE(loadedEmpty->getPolygon().empty());

   // A copy takes everything over.
   EXPECT_TRUE(loadedEmpty->copy(loaded, false));
   // The target had no points, so all three come from the source.
   EXPECT_EQ(loadedEmpty->getPolygon().size(), 3u);
   EXPECT_EQ(loadedEmpty->getLineColour(), ColorF(1, 0, 0, 0.5f));
   (void)empty;
}

TEST_F(ShapeVector, MalformedBlocksAreRefused)
{
   zypShapeVector* shape = shapeAt(Point2F(50, 50), Point2F(20, 10));
   method(shape, "setPolyPrimitive", {"4"});
   ASSERT_TRUE(graph->saveScene("out/good.scn"));
   const std::vector<U8> bytes = fileBytes("out/good.scn");
   const size_t at = std::string(bytes.begin(), bytes.end()).find("2DSV");
   ASSERT_NE(at, std::string::npos);

   // Cut inside the vertices.
   writeBytes("out/cut.scn", std::vector<U8>(bytes.begin(), bytes.end() - 3));
   EXPECT_FALSE(graph->loadScene("out/cut.scn"));
   // The failed load also leaves the scene empty, though it held the shape before.
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);

   // A vertex count far beyond the bytes left: refused before anything is allocated.
   for (U32 count : {0x40000000u, 0xFFFFFFFFu})
   {
      std::vector<U8> big(bytes);
      // The count sits after the tag and the version, at offset 8. At 8 bytes per point,
      // 0x40000000 points need 2^33 bytes, which wraps to 0 in 32 bits, so a check on a 32-bit
      // product would let it through.
      std::memcpy(&big[at + 8], &count, 4);
      writeBytes("out/big.scn", big);
      lines().clear();
      EXPECT_FALSE(graph->loadScene("out/big.scn")) << count;
      EXPECT_TRUE(printed("zypShapeVector::loadStream() - Invalid count in stream!")) << count;
      EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   }

   // The good file still loads.
   ASSERT_TRUE(graph->loadScene("out/good.scn"));
   // The graph remains usable after the refused loads.
   EXPECT_EQ(graph->getSceneObjectCount(), 1u);
}

}  // namespace
