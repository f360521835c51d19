// The demo game's ball scene in a real window: the balls stay inside their walls, their
// animations play without a warning, and the saved screenshot shows the wall and ball
// sprites cut from the demo's sprite sheet (every ball frame keeps most of its fill).
// Once the tile walls replace the box's wall sprites, the riding platform is still
// there, away from where its path starts and drawn as a brick. Skipped without a
// display.
#include "../gui/demoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Runs the demo, but ends it only once both balls have bounced: a loaded machine draws
// few frames, and the scene may then not have reached the walls when the demo's own
// count of ticks runs out.
const char UntilBothBalls[] = "exec(\"main.cs\");\n"
                              "function tick(%n)\n"
                              "{\n"
                              "   if (RedBall.bounces > 0 && BlueBall.bounces > 0)\n"
                              "      finish();\n"
                              "   else\n"
                              "      schedule(32, 0, tick, 0);\n"
                              "}\n";

TEST(DemoScene, BallsStayInsideTheWallsAndTheScreenShotShowsTheSprites)
{
   demoTest::DemoFolder folder;
   if (!folder.create("zypDemoTest"))
      GTEST_SKIP() << "no display or engine";
   std::ofstream(folder.dir / "untilBounced.cs") << UntilBothBalls;
   folder.entry = "untilBounced.cs";
   std::string out;
   EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "-shot shot.png", out), 0);
   EXPECT_NE(out.find("RedBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("BlueBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("bounces off"), std::string::npos) << out;
   EXPECT_EQ(out.find("ImageMap(DemoSpriteMap) Error"), std::string::npos) << out;
   // The balls' spin and squash animations register and play without a warning.
   EXPECT_EQ(out.find("zypAnimation"), std::string::npos) << out;

   GBitmap shot;
   ASSERT_TRUE(folder.readShot("shot.png", shot)) << out;
   const S32 width = S32(shot.getWidth());
   const S32 height = S32(shot.getHeight());
   auto is = [&](S32 x, S32 y, U8 r, U8 g, U8 b) {
      const U8* p = shot.getAddress(x, y);
      return p[0] == r && p[1] == g && p[2] == b;
   };
   // The camera shows 100 x 75 world units over the whole window; the walls are 5
   // units thick along its edges, drawn in the brick's fill colour inside its border.
   const S32 wall = S32(2.5f * F32(width) / 100.0f);
   EXPECT_TRUE(is(width / 4, wall, 150, 100, 60));           // top wall
   EXPECT_TRUE(is(width / 4, height - wall, 150, 100, 60));  // bottom wall
   EXPECT_TRUE(is(wall, height / 4, 150, 100, 60));          // left wall
   EXPECT_TRUE(is(width - wall, height / 4, 150, 100, 60));  // right wall

   // Each ball is 8 units across, its 16-texel cell drawn at width / 200 pixels per
   // texel: the fill is a disc of about 113 texels around the place the demo printed.
   // A ball that ended behind the dialog (300, 200 to 500, 350) is not looked for.
   struct Ball
   {
      const char* name;
      U8 r, g, b;
   } balls[] = {{"RedBall", 220, 50, 50}, {"BlueBall", 50, 90, 220}};
   for (const Ball& ball : balls)
   {
      const size_t at = out.rfind("\n" + std::string(ball.name) + " at ");
      ASSERT_NE(at, std::string::npos) << out;
      float worldX = 0.0f, worldY = 0.0f;
      ASSERT_EQ(std::sscanf(out.c_str() + at + std::strlen(ball.name) + 5, "%f %f", &worldX, &worldY), 2) << out;
      const S32 cx = S32((worldX + 50.0f) * F32(width) / 100.0f);
      const S32 cy = S32((worldY + 37.5f) * F32(height) / 75.0f);
      const S32 radius = S32(4.0f * F32(width) / 100.0f) + 2;
      if (cx + radius > 300 && cx - radius < 500 && cy + radius > 200 && cy - radius < 350)
         continue;
      U32 fill = 0;
      for (S32 y = std::max(0, cy - radius); y < std::min(height, cy + radius); y++)
         for (S32 x = std::max(0, cx - radius); x < std::min(width, cx + radius); x++)
            fill += is(x, y, ball.r, ball.g, ball.b);
      const F32 texel = F32(width) / 200.0f;
      EXPECT_GT(F32(fill), 80.0f * texel * texel) << ball.name << "\n" << out;
   }

   // The platform (16 x 2.5 units) starts at its path's first node, -30 10, and rides
   // the closed path through -30..2 by 3..17 at 12 units a second.
   EXPECT_NE(out.find("Tile walls loaded"), std::string::npos) << out;
   const size_t at = out.rfind("\nDemoPlatform at ");
   ASSERT_NE(at, std::string::npos) << out;
   float worldX = 0.0f, worldY = 0.0f;
   ASSERT_EQ(std::sscanf(out.c_str() + at + 17, "%f %f", &worldX, &worldY), 2) << out;
   EXPECT_GT(std::hypot(worldX + 30.0f, worldY - 10.0f), 1.0f) << out;
   EXPECT_TRUE(worldX > -31.0f && worldX < 3.0f && worldY > 2.0f && worldY < 18.0f) << out;
   // Most of it within its border and outside the dialog shows the brick's fill.
   const S32 left = S32((worldX - 7.0f + 50.0f) * F32(width) / 100.0f);
   const S32 right = S32((worldX + 7.0f + 50.0f) * F32(width) / 100.0f);
   const S32 top = S32((worldY - 0.6f + 37.5f) * F32(height) / 75.0f);
   const S32 bottom = S32((worldY + 0.6f + 37.5f) * F32(height) / 75.0f);
   U32 seen = 0, brick = 0;
   for (S32 y = top; y < bottom; y++)
      for (S32 x = left; x < right; x++)
         if (!(x >= 300 && x < 500 && y >= 200 && y < 350))
         {
            seen++;
            brick += is(x, y, 150, 100, 60);
         }
   if (seen > 0)
      EXPECT_GT(brick * 2, seen) << brick << " of " << seen << " pixels at " << worldX << " " << worldY;
}

// Eight seconds of the demo in steps of 16 ms whatever the machine's speed, then a
// level saved while a bounce's sparks still play.
const char ReadableAfterEightSeconds[] = "$timeAdvance = 16;\n"
                                         "exec(\"main.cs\");\n"
                                         "function tick(%n)\n"
                                         "{\n"
                                         "   if (getSimTime() < 8000)\n"
                                         "   {\n"
                                         "      schedule(32, 0, tick, 0);\n"
                                         "      return;\n"
                                         "   }\n"
                                         "   echo(\"DemoCube at \" @ DemoCube.Position);\n"
                                         "   echo(\"Bounces counted: \" @ $demoBounces);\n"
                                         "   demoSparks(\"0 0\");\n"
                                         "   levelEditorSave(\"levels/sparks.cs\");\n"
                                         "   finish();\n"
                                         "}\n";

// The cube stays where it stands in view, the title counts bounces rather than
// every step a ball rests on a wall, and the sparks the game spawns stay out of a
// level.
TEST(DemoScene, TheCubeStaysTheCounterCountsBouncesAndSparksStayOutOfALevel)
{
   demoTest::DemoFolder folder;
   if (!folder.create("zypDemoReadable"))
      GTEST_SKIP() << "no display or engine";
   const std::filesystem::path demo = std::filesystem::path(std::getenv("ENGINE_TEST_DATA")).parent_path().parent_path() / "demo";
   std::filesystem::copy_file(demo / "cube.kqf", folder.dir / "cube.kqf");
   std::ofstream(folder.dir / "readable.cs") << ReadableAfterEightSeconds;
   folder.entry = "readable.cs";
   std::string out;
   EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "", out), 0);

   const std::string cubeLine = "\nDemoCube at ";
   const size_t cube = out.rfind(cubeLine);
   ASSERT_NE(cube, std::string::npos) << out;
   float x = 0.0f, y = 0.0f;
   ASSERT_EQ(std::sscanf(out.c_str() + cube + cubeLine.size(), "%f %f", &x, &y), 2) << out;
   EXPECT_EQ(x, 30.0f) << out;
   EXPECT_EQ(y, -20.0f) << out;

   // The balls bounce 11 times in these seconds; the blue one then rests on the
   // floor, touching it at every step (over a hundred contacts).
   const std::string countLine = "\nBounces counted: ";
   const size_t counted = out.rfind(countLine);
   ASSERT_NE(counted, std::string::npos) << out;
   const int bounces = std::atoi(out.c_str() + counted + countLine.size());
   EXPECT_GE(bounces, 5) << out;
   EXPECT_LE(bounces, 30) << out;

   std::ifstream level(folder.dir / "levels" / "sparks.cs");
   const std::string text((std::istreambuf_iterator<char>(level)), std::istreambuf_iterator<char>());
   ASSERT_NE(text.find("DemoFountain"), std::string::npos) << out;
   EXPECT_EQ(text.find("sparks.eff"), std::string::npos) << text;
}

}  // namespace
