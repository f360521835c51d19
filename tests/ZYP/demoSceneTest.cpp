// The demo game's ball scene in a real window: the balls stay inside their walls and the
// saved screenshot shows the walls' debug boxes where the camera puts them. Skipped
// without a display.
#include "../gui/demoRunSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoScene, BallsStayInsideTheWallsAndTheScreenShotShowsThem)
{
   demoTest::DemoFolder folder;
   if (!folder.create("zypDemoTest"))
      GTEST_SKIP() << "no display or engine";
   std::string out;
   EXPECT_EQ(folder.run("-shot shot.png", out), 0);
   EXPECT_NE(out.find("RedBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("BlueBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("bounces off"), std::string::npos) << out;

   GBitmap shot;
   ASSERT_TRUE(folder.readShot("shot.png", shot)) << out;
   // The camera shows 100 x 75 world units over the whole window; the walls' inner
   // edges lie 5 units inside it.
   const S32 width = S32(shot.getWidth());
   const S32 height = S32(shot.getHeight());
   auto tealNear = [&](S32 x, S32 y) {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
         {
            const S32 px = x + dx;
            const S32 py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height)
               continue;
            const U8* p = shot.getAddress(px, py);
            if (p[0] == 0 && p[1] == 128 && p[2] == 128)
               return true;
         }
      return false;
   };
   const S32 inset = S32(5.0f * F32(width) / 100.0f);
   EXPECT_TRUE(tealNear(width / 4, inset));           // top wall
   EXPECT_TRUE(tealNear(width / 4, height - inset));  // bottom wall
   EXPECT_TRUE(tealNear(inset, height / 4));          // left wall
   EXPECT_TRUE(tealNear(width - inset, height / 4));  // right wall
}

}  // namespace
