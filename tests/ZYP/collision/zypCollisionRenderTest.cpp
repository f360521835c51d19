// Debug drawing of collision shapes and contact history, read back from a real GL
// window (skipped without a display).
#include "ZYP/physics/zypPhysics.h"
#include "ZYP/physics/zypPhysicsTestSupport.h"
#include "console/simTestSupport.h"
#include "platform/glTestWindow.h"

namespace {

struct Rgb
{
   int r, g, b;
   bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class CollisionRender : public SimTest
{
protected:
   static constexpr S32 Width = 64;
   static constexpr S32 Height = 48;
   static GLTestWindow window;

   void SetUp() override
   {
      SimTest::SetUp();
      const std::string skip = window.open("zyp", Width, Height);
      if (!skip.empty())
         GTEST_SKIP() << skip;
      glViewport(0, 0, Width, Height);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0.0, Width, Height, 0.0, -1.0, 1.0);   // y down, one unit per pixel
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   void TearDown() override
   {
      window.close();
      SimTest::TearDown();
   }

   static Rgb pixel(S32 x, S32 y)
   {
      U8 p[4] = {};
      window.pixel(x, y, p);
      return Rgb{p[0], p[1], p[2]};
   }

   /// Whether any pixel of the region has the colour.
   static bool anywhere(S32 x0, S32 y0, S32 x1, S32 y1, const Rgb& colour)
   {
      for (S32 y = y0; y <= y1; y++)
         for (S32 x = x0; x <= x1; x++)
            if (pixel(x, y) == colour)
               return true;
      return false;
   }
};

GLTestWindow CollisionRender::window;

const Rgb Black{0, 0, 0};
const Rgb Blue{0, 0, 255};
const Rgb Red{255, 0, 0};
const Rgb Green{0, 255, 0};
const Rgb Yellow{255, 255, 0};

}  // namespace

TEST_F(CollisionRender, PolygonEdgesAndPointMarkers)
{
   zypPhysics box;
   placeRecord(box, 32.0f, 24.0f, 20.0f);   // edges at x 22 and 42, y 14 and 34
   glColor3f(0.0f, 0.0f, 1.0f);
   box.renderCollisionBounds();
   EXPECT_TRUE(anywhere(30, 13, 34, 15, Blue));   // top edge
   EXPECT_TRUE(anywhere(41, 22, 43, 26, Blue));   // right edge
   EXPECT_TRUE(anywhere(21, 13, 23, 15, Yellow) || anywhere(21, 13, 23, 15, Green));   // a corner marker
   EXPECT_EQ(pixel(32, 24), Black);   // no circle in POLYGON mode
   EXPECT_EQ(pixel(32, 4), Black);
}

TEST_F(CollisionRender, CircleAndNothingForCustom)
{
   zypPhysics disc;
   placeRecord(disc, 32.0f, 24.0f, 20.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   disc.setCollisionCircleSuperscribed(false);   // radius 10
   glColor3f(0.0f, 0.0f, 1.0f);
   disc.renderCollisionBounds();
   EXPECT_TRUE(anywhere(31, 33, 33, 35, Blue));   // angle 0 is drawn at +y
   EXPECT_TRUE(anywhere(21, 23, 23, 25, Blue));
   EXPECT_FALSE(anywhere(26, 18, 38, 30, Blue));  // hollow
   EXPECT_FALSE(anywhere(21, 13, 23, 15, Blue));  // no box corner

   glClear(GL_COLOR_BUFFER_BIT);
   disc.setCollisionDetection(COLLISION_DETECTION_CUSTOM);
   disc.renderCollisionBounds();
   EXPECT_FALSE(anywhere(20, 12, 44, 36, Blue));
}

TEST_F(CollisionRender, ContactHistoryColoursOverlaps)
{
   zypPhysics body;
   placeRecord(body, 0.0f, 0.0f, 2.0f);
   zypCollisionStatus status;
   status.contactCount = 1;
   const Point2F points[3] = {{5.0f, 10.5f}, {30.0f, 10.5f}, {60.0f, 10.5f}};
   for (U32 i = 0; i < 3; i++)
   {
      status.srcContacts[0] = points[i];
      status.overlapped = i == 1;
      body.updateContactHistory(status);
   }
   ASSERT_EQ(body.getContactHistory().size(), 3u);
   glShadeModel(GL_FLAT);   // each segment takes its last point's colour
   body.renderContactHistory();
   glShadeModel(GL_SMOOTH);
   EXPECT_TRUE(anywhere(10, 9, 12, 11, Red));
   EXPECT_TRUE(anywhere(40, 9, 50, 11, Green));
   EXPECT_FALSE(anywhere(0, 20, 63, 30, Green));
}
