// The fade-in bitmap: the veil alpha over time (also with zero and negative times),
// the frames it draws on a controlled clock, "done", and "click" on input.
#include "../guiWindowFixture.h"

#include "gui/game/guiFadeinBitmapCtrl.h"
#include "host/hostClock.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

// The veil is the inverse of the picture's visibility: 255 hides it, 0 shows it fully. Partial
// values are cut down, not rounded: with times 1000/2000/1000, elapsed 3500 is 500 ms into the
// fade-out, and 255 x 500 / 1000 = 127.5 gives 127.
TEST(GuiFadeinVeil, AlphaFollowsFadeInWaitAndFadeOut)
{
   const struct
   {
      U32 elapsed;
      S32 fi, w, fo;
      U8 alpha;
      bool done;
   } cases[] = {
      {0, 1000, 2000, 1000, 255, false},    {500, 1000, 2000, 1000, 127, false},
      {999, 1000, 2000, 1000, 0, false},    {2000, 1000, 2000, 1000, 0, false},
      {3500, 1000, 2000, 1000, 127, false}, {3999, 1000, 2000, 1000, 254, false},
      {4000, 1000, 2000, 1000, 255, true},  {0xFFFFFFFFu, 1000, 2000, 1000, 255, true},
      // No fade-out: the picture stays visible, done at fi + w.
      {2999, 1000, 2000, 0, 0, false},      {3000, 1000, 2000, 0, 0, true},
      // No fade-in: visible from the first frame.
      {0, 0, 2000, 1000, 0, false},
      // All zero: done at once.
      {0, 0, 0, 0, 0, true},
      // Negative times count as 0.
      {0, -1000, 2000, 1000, 0, false},     {2500, 1000, -5, 1000, 255, true},
      {1500, 1000, -5, 1000, 127, false},   {1000, 1000, 0, -1, 0, true},
      {100, -2147483647 - 1, -2147483647 - 1, 1000, 25, false},
   };
   for (const auto& c : cases)
   {
      // Reset for each row, so a true left by the row before cannot pass for this row's answer.
      bool done = false;
      const U8 alpha = GuiFadeinBitmapCtrl::veilAlpha(c.elapsed, c.fi, c.w, c.fo, done);
      EXPECT_EQ(alpha, c.alpha) << c.elapsed << " " << c.fi << " " << c.w << " " << c.fo;
      EXPECT_EQ(done, c.done) << c.elapsed << " " << c.fi << " " << c.w << " " << c.fo;
   }
}

// Puts a fake clock in place of the host's, so the time a frame sees is only what the test sets.
class GuiFadeinTest : public GuiWindowFixture
{
protected:
   Host::FakeClock clock;
   // What setClock returned in SetUp; stays null when the test is skipped.
   Host::Clock* previousClock = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      // A skip in the base SetUp only returns from that function, so it has to be checked here
      // before the host clock is touched.
      if (IsSkipped())
         return;
      // Starting from the current host time keeps time from jumping at the switch.
      clock.now = Host::nowNanoseconds();
      previousClock = Host::setClock(&clock);
   }
   void TearDown() override
   {
      // A null previousClock may mean a skipped setup or a null returned by setClock, so
      // haveDisplay() decides too. The fake is a member of this fixture and must not stay
      // installed after it is gone.
      if (previousClock || haveDisplay())
         Host::setClock(previousClock);
      GuiWindowFixture::TearDown();
   }

   // Pastes the given script fields into the control's block; an empty string keeps the default
   // times. The picture is white on black, so the grey level read later is 255 minus the veil.
   // Screen is already the canvas content, so adding the control wakes it and starts its sequence.
   GuiFadeinBitmapCtrl* makeScreen(const std::string& fields)
   {
      writePng("white.png", 32, 32, [](U32, U32) { return ColorI(255, 255, 255, 255); });
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);"
           "Screen.add(new GuiFadeinBitmapCtrl(Fade) { profile = Backdrop; position = \"100 100\";"
           "   extent = \"100 100\"; bitmap = \"white\"; " +
           fields + " });");
      return dynamic_cast<GuiFadeinBitmapCtrl*>(Sim::findObject("Fade"));
   }

   /// The grey level in the middle of the control after a frame drawn ms after the wake.
   S32 greyAt(GuiFadeinBitmapCtrl* fade, U32 ms)
   {
      // Sets an absolute time counted from the wake, in nanoseconds, so successive calls do not
      // add up.
      clock.now = U64(fade->getStartTime()) * 1000000ull + U64(ms) * 1000000ull;
      gCanvas->renderFrame(false, false);
      return pixelAt(110, 110).red;
   }
};

TEST_F(GuiFadeinTest, FramesFadeInStayAndFadeOutOnTheClock)
{
   GuiFadeinBitmapCtrl* fade = makeScreen("");
   ASSERT_TRUE(fade);
   EXPECT_EQ(eval("return Fade.done;"), "0");
   EXPECT_NEAR(greyAt(fade, 0), 0, 1);
   // The veil is 127 here, which leaves 255 - 127 = 128 of the white.
   EXPECT_NEAR(greyAt(fade, 500), 128, 2);
   EXPECT_NEAR(greyAt(fade, 2000), 255, 1);
   EXPECT_NEAR(greyAt(fade, 3500), 128, 2);
   EXPECT_EQ(eval("return Fade.done;"), "0");
   EXPECT_NEAR(greyAt(fade, 4000), 0, 1);
   EXPECT_EQ(eval("return Fade.done;"), "1");
   EXPECT_NEAR(greyAt(fade, 9000), 0, 1);

   // A new wake restarts the sequence and clears "done".
   clock.now += 1000000000ull;
   eval("Screen.remove(Fade); Screen.add(Fade);");
   EXPECT_EQ(eval("return Fade.done;"), "0");
   // The start time is kept in whole milliseconds, so the nanosecond clock is divided down before
   // comparing.
   EXPECT_EQ(fade->getStartTime(), U32(clock.now / 1000000ull));
   EXPECT_NEAR(greyAt(fade, 2500), 255, 1);
}

TEST_F(GuiFadeinTest, WithoutFadeOutThePictureStaysAndAllZeroIsDoneAtOnce)
{
   GuiFadeinBitmapCtrl* fade = makeScreen("fadeoutTime = 0;");
   ASSERT_TRUE(fade);
   EXPECT_NEAR(greyAt(fade, 2999), 255, 1);
   EXPECT_FALSE(fade->isDone());
   EXPECT_NEAR(greyAt(fade, 3000), 255, 1);
   EXPECT_TRUE(fade->isDone());

   eval("Fade.fadeinTime = 0; Fade.waitTime = 0; Screen.remove(Fade); Screen.add(Fade);");
   // Even with no time to wait, "done" is raised by a drawn frame and not by the wake.
   EXPECT_FALSE(fade->isDone());
   EXPECT_NEAR(greyAt(fade, 0), 255, 1);
   EXPECT_TRUE(fade->isDone());

   // Negative times are no time at all: the veil stays within 0..255.
   eval("Fade.fadeinTime = -1000; Fade.waitTime = -1; Fade.fadeoutTime = 1000;"
        "Screen.remove(Fade); Screen.add(Fade);");
   // With fade-in and wait counting as 0, the fade-out starts at the wake and is half way at 500
   // ms.
   EXPECT_NEAR(greyAt(fade, 500), 128, 2);
   EXPECT_NEAR(greyAt(fade, 1000), 0, 1);
   EXPECT_TRUE(fade->isDone());
}

TEST_F(GuiFadeinTest, ClicksAndKeysCallClickWithoutShorteningTheSequence)
{
   GuiFadeinBitmapCtrl* fade = makeScreen("");
   ASSERT_TRUE(fade);
   eval("$clicks = 0; function Fade::click(%this) { $clicks++; }");
   // The veil is 255 x 800 / 1000 = 204 at 200 ms, leaving 51.
   EXPECT_NEAR(greyAt(fade, 200), 51, 2);
   eval("Fade.makeFirstResponder(true);");
   ASSERT_EQ(gCanvas->getFirstResponder(), fade);
   gCanvas->processInputEvent(key(KeyA, InputActionMake));
   EXPECT_EQ(eval("return $clicks;"), "1");
   moveTo(150, 150);
   gCanvas->processInputEvent(mouseButton(InputButton0, true));
   gCanvas->processInputEvent(mouseButton(InputButton0, false));
   // Press and release together add one call, on top of the one from the key.
   EXPECT_EQ(eval("return $clicks;"), "2");
   EXPECT_FALSE(fade->isDone());
   // Still the grey of an undisturbed sequence at 500 ms: input neither skips ahead nor restarts
   // it.
   EXPECT_NEAR(greyAt(fade, 500), 128, 2);
   EXPECT_FALSE(fade->isDone());
}

}  // namespace
