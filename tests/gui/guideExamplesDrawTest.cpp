// The guide's examples that draw in a window, run as a reader runs them (the engine on
// the example's own files), with frames saved along the way: what the page says is on
// the screen is there, read back from the pixels. Skipped without a display.
#include "demoRunSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const ColorI Brick(150, 100, 60), Ball(220, 50, 50), White(255, 255, 255);

/// A saved frame of a scene window that fills it with the default camera: 100 x 75
/// world units around 0 0.
struct Shot
{
   GBitmap bitmap;

   S32 width() const { return S32(bitmap.getWidth()); }
   S32 height() const { return S32(bitmap.getHeight()); }

   ColorI at(S32 x, S32 y) const
   {
      const U8* p = bitmap.getAddress(x, y);
      return ColorI(p[0], p[1], p[2]);
   }

   /// The pixel under a world point.
   ColorI world(F32 x, F32 y) const
   {
      return at(S32((x + 50.0f) / 100.0f * F32(width())), S32((y + 37.5f) / 75.0f * F32(height())));
   }

   /// How many pixels of the box (left, top, right, bottom, in pixels) pass the test.
   template <class Test>
   U32 count(S32 left, S32 top, S32 right, S32 bottom, Test test) const
   {
      U32 n = 0;
      for (S32 y = top; y < bottom; y++)
         for (S32 x = left; x < right; x++)
            n += test(at(x, y)) ? 1 : 0;
      return n;
   }
};

bool near(const ColorI& a, const ColorI& b)
{
   return std::abs(a.red - b.red) <= 8 && std::abs(a.green - b.green) <= 8 && std::abs(a.blue - b.blue) <= 8;
}

::testing::AssertionResult is(const ColorI& seen, const ColorI& wanted)
{
   if (near(seen, wanted))
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "colour " << S32(seen.red) << " " << S32(seen.green) << " "
                                        << S32(seen.blue);
}

class GuideExamples : public testing::Test
{
protected:
   demoTest::DemoFolder folder;
   std::string out;

   /// Runs the example of tests/scripts as its script test lays it out, from an entry
   /// script that executes it and then the lines given (which save frames and quit).
   /// They may call shootWhenRunning(scene, file, then): once the scene has run for
   /// half a second, the frame is saved and the script text then is evaluated.
   /// False, with the test skipped, without a display or the engine.
   bool run(const std::string& stem, const std::string& then)
   {
      if (!folder.createScriptTest("guideExample", stem))
         return false;
      std::ofstream(folder.dir / "frames.cs")
         << "function shootWhenRunning(%scene, %file, %then)\n"
            "{\n"
            "   if (%scene.getSceneTime() < 0.5)\n"
            "      return schedule(50, 0, shootWhenRunning, %scene, %file, %then);\n"
            "   screenShot(%file, \"PNG\");\n"
            "   eval(%then);\n"
            "}\n"
         << "exec(\"" << stem << ".cs\");\n"
         << then;
      folder.entry = "frames.cs";
      EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "", out), 0) << out;
      return true;
   }

   void read(const char* name, Shot& shot)
   {
      ASSERT_TRUE(folder.readShot(name, shot.bitmap)) << name << "\n" << out;
   }
};

TEST_F(GuideExamples, PicturesShowTheBallTheTilesAndTheSparks)
{
   if (!run("guideContent", "shootWhenRunning(ShowScene, \"shot.png\", \"\");\n"))
      GTEST_SKIP() << "no display or engine";
   Shot shot;
   read("shot.png", shot);
   if (HasFatalFailure())
      return;
   // The spinning ball (8 units, every frame red in the middle) at 0 -20.
   EXPECT_TRUE(is(shot.world(0.0f, -20.0f), Ball));
   // Row 14 of bricks along the bottom edge, all the way across; the animated tile in
   // column 10 of row 13 above them; nothing in the rows above.
   for (F32 x : {-47.5f, -22.5f, 2.5f, 27.5f, 47.5f})
      EXPECT_TRUE(is(shot.world(x, 35.0f), Brick)) << x;
   EXPECT_TRUE(is(shot.world(2.5f, 30.0f), Ball));
   EXPECT_FALSE(near(shot.world(-2.5f, 30.0f), Ball));
   // The sparks: red particles within a few units of 0 10.
   const S32 cx = shot.width() / 2, cy = S32(47.5f / 75.0f * F32(shot.height()));
   const S32 reach = shot.width() / 20;
   EXPECT_GT(shot.count(cx - reach, cy - reach, cx + reach, cy + reach,
                        [](const ColorI& c) { return c.red > 60 && c.red > 2 * c.green && c.red > 2 * c.blue; }),
             10u);
}

TEST_F(GuideExamples, TheBouncingBoxesMenuAndPlayScreen)
{
   // The menu, then Play as its button does, and the play screen half a second on.
   if (!run("guideGame", R"(function play()
{
   startPlaying();
   schedule(500, 0, shootWhenRunning, GameScene, "play.png", "quit();");
}
shootWhenRunning(GameScene, "menu.png", "play();");
)"))
      GTEST_SKIP() << "no display or engine";
   Shot menu, play;
   read("menu.png", menu);
   read("play.png", play);
   if (HasFatalFailure())
      return;
   ASSERT_EQ(menu.width(), 800);
   ASSERT_EQ(menu.height(), 600);
   // The title in yellow within 200, 120 - 600, 160; the buttons filled blue with
   // white text, Play at 325, 250 and Quit at 325, 310 (150 x 40 each).
   EXPECT_GT(menu.count(200, 120, 600, 160, [](const ColorI& c) { return near(c, ColorI(255, 220, 80)); }), 100u);
   for (S32 top : {250, 310})
   {
      EXPECT_TRUE(is(menu.at(330, top + 5), ColorI(60, 70, 140))) << top;
      EXPECT_GT(menu.count(326, top + 1, 474, top + 39, [](const ColorI& c) { return near(c, White); }), 20u) << top;
   }
   // The walls along the edges, the paddle at 0 28 and the score in white at 10, 10.
   ASSERT_EQ(play.width(), 800);
   EXPECT_TRUE(is(play.world(20.0f, -35.0f), Brick));
   EXPECT_TRUE(is(play.world(20.0f, 35.0f), Brick));
   EXPECT_TRUE(is(play.world(-47.5f, 0.0f), Brick));
   EXPECT_TRUE(is(play.world(47.5f, 0.0f), Brick));
   EXPECT_TRUE(is(play.world(0.0f, 28.0f), Brick));
   EXPECT_GT(play.count(10, 10, 210, 34, [](const ColorI& c) { return near(c, White); }), 30u);
}

TEST_F(GuideExamples, TheLevelComesBackWithItsTilesAndTitle)
{
   if (!run("guideLevel", "shootWhenRunning(DemoScene, \"shot.png\", \"\");\n"))
      GTEST_SKIP() << "no display or engine";
   Shot shot;
   read("shot.png", shot);
   if (HasFatalFailure())
      return;
   // The tile layer's walls of bricks along the edges, and the title text in light
   // yellow at 0 -27.5 (22 x 7 units).
   EXPECT_TRUE(is(shot.world(-47.5f, 0.0f), Brick));
   EXPECT_TRUE(is(shot.world(47.5f, 10.0f), Brick));
   EXPECT_TRUE(is(shot.world(0.0f, -35.0f), Brick));
   const S32 left = S32(39.0f / 100.0f * F32(shot.width())), right = S32(61.0f / 100.0f * F32(shot.width()));
   const S32 top = S32(6.5f / 75.0f * F32(shot.height())), bottom = S32(13.5f / 75.0f * F32(shot.height()));
   EXPECT_GT(shot.count(left, top, right, bottom, [](const ColorI& c) { return near(c, ColorI(255, 255, 153)); }),
             100u);
}

TEST_F(GuideExamples, GuiReferenceMenuShowsTitleFocusAndCheckBox)
{
   if (!run("guiRefMenu", "schedule(400, 0, screenShot, \"menu.png\", \"PNG\");\n"))
      GTEST_SKIP() << "no display or engine";
   Shot menu;
   read("menu.png", menu);
   if (HasFatalFailure())
      return;
   ASSERT_EQ(menu.width(), 640);
   const ColorI Fill(60, 70, 140), Yellow(255, 255, 0), Red(255, 64, 64);
   // Play has the focus its screen names: its border in borderColorHL; Quit's border
   // is its fill colour.
   EXPECT_TRUE(is(menu.at(245, 220), Yellow));
   EXPECT_TRUE(is(menu.at(250, 205), Fill));
   EXPECT_TRUE(is(menu.at(245, 280), Fill));
   // "Red" in red, then " Rocket" in the profile's white: the colour run ended.
   auto red = [&](const ColorI& c) { return near(c, Red); };
   auto white = [](const ColorI& c) { return near(c, White); };
   EXPECT_GT(menu.count(40, 40, 90, 80, red), 20u);
   EXPECT_EQ(menu.count(100, 40, 300, 80, red), 0u);
   EXPECT_GT(menu.count(100, 40, 300, 80, white), 20u);
   // The check box's caption, with no box drawn before it.
   EXPECT_GT(menu.count(245, 330, 395, 354, white), 10u);
}

}  // namespace
