// The 3D shape scene object in a real scene window (skipped without a display): it
// draws inside its object's rectangle only, a playing sequence turns its node, a
// trigger callback may delete the object, and its block keeps its fields in order
// and refuses a value that is not a number.
#include "../../gui/guiWindowFixture.h"
#include "../../kq/shapeFixtures.h"

#include "kq/kqShape.h"
#include "ZYP/shape3D/zypShape3D.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/view/zypSceneWindow.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace guiTest;

namespace {

class Shape3DTest : public GuiWindowFixture
{
protected:
   zypSceneGraph* scene = nullptr;
   zypShape3D* shape = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      ResourceManager->registerExtension(".kqf", constructKQShape);
      // A cube of half side 0.5 in bounds of half side 1.
      shapeTest::ShapeDesc cube = shapeTest::demoCube();
      cube.meshes = {shapeTest::cubeMesh(0.5f)};
      std::ofstream(dir / "cube.kqf", std::ios::binary) << shapeTest::writeShape(cube);
      std::ofstream(dir / "trigger.kqf", std::ios::binary) << shapeTest::writeShape(shapeTest::scriptTriggerShape());
      // 800 x 600 pixels over the default 100 x 75 camera: 8 pixels per world unit,
      // so the 20 x 20 object covers 320..480 x 220..380.
      eval("new zypSceneGraph(Scene);"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; };"
           "new zypSceneWindow(View) { extent = \"800 600\"; };"
           "Screen.add(View); Canvas.setContent(Screen); View.setSceneGraph(Scene);"
           "$shape = new zypShape3D(Cube) { scenegraph = Scene; Size = \"20 20\"; };");
      scene = dynamic_cast<zypSceneGraph*>(Sim::findObject("Scene"));
      shape = dynamic_cast<zypShape3D*>(Sim::findObject("Cube"));
      ASSERT_TRUE(scene && shape);
   }

   static void frame() { gCanvas->renderFrame(false, false); }
   static bool blue(S32 x, S32 y) { return pixelAt(x, y) == ColorI(0, 0, 255, 255); }
};

TEST_F(Shape3DTest, DrawsInsideItsRectangleAndTurnsWithItsSequence)
{
   ASSERT_TRUE(shape->setShape("cube.kqf"));
   ASSERT_NE(shape->getThread(), nullptr);
   shape->setTimeScale(0.0f);
   zypUpdateScene(scene, 0.1f);
   frame();
   // At rest the cube covers the middle half of the rectangle.
   EXPECT_FALSE(blue(400, 300));
   EXPECT_FALSE(blue(436, 336));
   EXPECT_TRUE(blue(448, 300));
   EXPECT_TRUE(blue(400, 345));
   EXPECT_TRUE(blue(490, 300));

   // Key 1 of "spin" turns the node by 45 degrees.
   ASSERT_TRUE(shape->playAnimationSequence(0, 0.125f, 0.0f));
   zypUpdateScene(scene, 0.1f);
   frame();
   // The node turns about the shape's z axis, which is up on the screen: the cube
   // shows two faces, 80 x sqrt(2) pixels wide, as tall as before.
   EXPECT_FALSE(blue(400, 300));
   EXPECT_FALSE(blue(452, 300));
   EXPECT_FALSE(blue(348, 300));
   EXPECT_TRUE(blue(400, 345));

   // Three times larger, the cube is cut at the rectangle's edges.
   ASSERT_TRUE(shape->setShapeScale(Point3F(3.0f, 3.0f, 3.0f)));
   frame();
   EXPECT_FALSE(blue(475, 300));
   EXPECT_FALSE(blue(400, 225));
   EXPECT_TRUE(blue(486, 300));
   EXPECT_TRUE(blue(400, 214));
   EXPECT_TRUE(blue(300, 300));
}

TEST_F(Shape3DTest, TriggerCallbackThatDeletesTheObjectEndsTheLoop)
{
   ASSERT_TRUE(shape->setShape("trigger.kqf"));
   ASSERT_TRUE(shape->setTriggerActive(true));
   eval("function Cube::onAnimationTrigger(%this, %n) { $heard = $heard @ %n; %this.delete(); }");
   zypUpdateScene(scene, 0.1f);
   EXPECT_EQ(eval("return $heard;"), "3");
   zypUpdateScene(scene, 0.1f);
   EXPECT_EQ(Sim::findObject("Cube"), nullptr);
}

TEST_F(Shape3DTest, BlockHoldsTheFieldsInOrderAndRefusesNotANumber)
{
   ASSERT_TRUE(shape->setShape("cube.kqf"));
   ASSERT_TRUE(shape->setTriggerActive(true));
   ASSERT_TRUE(shape->setDetailLevel(0, 0.5f));
   shape->setShapeRotation(Point3F(0.0f, 0.0f, 0.5f));
   shape->setShapeAngularVelocity(Point3F(0.0f, 0.0f, 1.0f));
   shape->setShapeOffset(Point3F(1.0f, 2.0f, 3.0f));
   ASSERT_TRUE(shape->setShapeScale(Point3F(4.0f, 5.0f, 6.0f)));
   ASSERT_TRUE(shape->saveCopy("out/cube.copy"));
   std::ifstream in(dir / "out" / "cube.copy", std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   const size_t at = bytes.rfind("2DS3");
   ASSERT_NE(at, std::string::npos);
   size_t p = at + 4;
   auto u32 = [&]() {
      U32 v;
      std::memcpy(&v, bytes.data() + p, 4);
      p += 4;
      return v;
   };
   auto f32 = [&]() {
      F32 v;
      std::memcpy(&v, bytes.data() + p, 4);
      p += 4;
      return v;
   };
   EXPECT_EQ(u32(), 1u);
   const U8 length = U8(bytes[p++]);
   EXPECT_EQ(bytes.substr(p, length), "cube.kqf");
   p += length;
   EXPECT_EQ(bytes[p++], 1);
   EXPECT_EQ(S32(u32()), 0);
   const size_t intraAt = p;
   EXPECT_EQ(f32(), 0.5f);
   const F32 toDegrees = 57.29578f;
   EXPECT_NEAR(f32(), 0.0f, 1e-4f);
   EXPECT_NEAR(f32(), 0.0f, 1e-4f);
   EXPECT_NEAR(f32(), -std::sin(0.25f) * toDegrees, 1e-3f);
   EXPECT_NEAR(f32(), std::cos(0.25f) * toDegrees, 1e-3f);
   // Angular velocity, offset and scale in screen order.
   for (F32 expected : {0.0f, 1.0f * toDegrees, 0.0f, 1.0f, 3.0f, 2.0f, 4.0f, 6.0f, 5.0f})
      EXPECT_NEAR(f32(), expected, 1e-3f);
   EXPECT_EQ(p, bytes.size());

   // The copy comes back; with a NaN intra-detail it is refused.
   const std::string id = eval("return new zypShape3D() { scenegraph = Scene; };");
   zypShape3D* other = dynamic_cast<zypShape3D*>(Sim::findObject(id.c_str()));
   ASSERT_NE(other, nullptr);
   ASSERT_TRUE(other->loadCopy("out/cube.copy"));
   EXPECT_EQ(other->getShapeScale(), Point3F(4.0f, 5.0f, 6.0f));
   EXPECT_EQ(other->getIntraDetail(), 0.5f);
   EXPECT_TRUE(other->getTriggerActive());
   const F32 nan = std::nanf("");
   std::memcpy(bytes.data() + intraAt, &nan, 4);
   std::ofstream(dir / "out" / "bad.copy", std::ios::binary) << bytes;
   other->setShapeScale(Point3F(1.0f, 1.0f, 1.0f));
   EXPECT_FALSE(other->loadCopy("out/bad.copy"));
   EXPECT_EQ(other->getIntraDetail(), 0.5f);
}

}  // namespace
