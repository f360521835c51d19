// The Theora video control on a real canvas, over videos encoded at test time and a
// clock the test moves: playing from wake to "done", the frame stretched over the
// control, stopping, waking without a restart, and sleeping with or without a stop.
#include "../guiWindowFixture.h"

#include "gui/game/guiTheoraCtrl.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"
#include "ygl/theoraTestSupport.h"

#include <vector>

using namespace guiTest;
using namespace theoraTest;

namespace {

const ColorI Magenta(255, 0, 255, 255);

class GuiTheoraCtrlTest : public GuiWindowFixture
{
protected:
   SharedClock clock;
   U32 oldWaitLimit = 0;
   GuiTheoraCtrl* video = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped())
         return;
      // Frames wait for their time however long that takes; time moves only when told.
      oldWaitLimit = TheoraTexture::smFrameWaitLimit;
      TheoraTexture::smFrameWaitLimit = 0xFFFFFFFF;
      clock.now = 1000000000ull;
      Host::setClock(&clock);
   }

   void TearDown() override
   {
      if (video)
         video->getVideo().destroyTexture();
      Host::setClock(nullptr);
      TheoraTexture::smFrameWaitLimit = oldWaitLimit;
      GuiWindowFixture::TearDown();
   }

   /// Three frames at 10 per second: red over blue, green, yellow over white.
   void writeClip()
   {
      VideoClip clip;
      clip.frames = {{kRed, kBlue}, {kGreen, kGreen}, {kYellow, kWhite}};
      const std::string data = encodeVideo(clip);
      ASSERT_FALSE(data.empty());
      std::ofstream((dir / "clip.ogv").string(), std::ios::binary).write(data.data(), std::streamsize(data.size()));
   }

   /// A 320 x 200 video control at (100, 100) on a black screen, awake.
   void makeScreen(const char* fields)
   {
      writeClip();
      eval(std::string("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
                       "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
                       "   new GuiTheoraCtrl(Video) { profile = Backdrop; position = \"100 100\"; extent = \"320 200\";"
                       "      backgroundColor = \"255 0 255 255\"; ") +
           fields +
           " }; };"
           "new GuiControl(Other) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);");
      video = dynamic_cast<GuiTheoraCtrl*>(Sim::findObject("Video"));
      ASSERT_TRUE(video && video->isAwake());
   }

   /// Moves the clock until frame (0-based) has been converted.
   bool showFrame(U32 frame)
   {
      return eventually([&] {
         if (video->getVideo().getFramesShown() > frame)
            return true;
         clock.advanceMilliseconds(5);
         return false;
      });
   }

   static bool near(const ColorI& pixel, const Yuv& colour)
   {
      const std::array<S32, 3> rgb = rgbOf(colour);
      return std::abs(pixel.red - rgb[0]) <= 12 && std::abs(pixel.green - rgb[1]) <= 12 &&
             std::abs(pixel.blue - rgb[2]) <= 12;
   }

   /// After a drawn frame: the control's upper and lower quarters.
   ColorI upper() const { return pixelAt(260, 140); }
   ColorI lower() const { return pixelAt(260, 260); }
   std::string done() const { return eval("return Video.done;"); }
};

TEST_F(GuiTheoraCtrlTest, PlaysFromWakeStretchedAndIsDoneAfterTheLastFrame)
{
   makeScreen("theoraFile = \"clip.ogv\";");
   EXPECT_TRUE(video->getVideo().isPlaying());
   ASSERT_TRUE(showFrame(0));
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(near(upper(), kRed)) << upper().red << " " << upper().green << " " << upper().blue;
   EXPECT_TRUE(near(lower(), kBlue));
   // The 32 x 32 frame reaches every edge of the 320 x 200 control.
   EXPECT_TRUE(near(pixelAt(100, 100), kRed));
   EXPECT_TRUE(near(pixelAt(419, 299), kBlue));
   EXPECT_EQ(pixelAt(420, 200), ColorI(0, 0, 0, 255));
   EXPECT_EQ(done(), "0");

   ASSERT_TRUE(showFrame(2));
   ASSERT_TRUE(eventually([&] {
      clock.advanceMilliseconds(50);
      return !video->getVideo().isPlaying();
   }));
   EXPECT_EQ(done(), "0");  // raised by the next drawn frame
   EXPECT_GT(std::atof(eval("return Video.getCurrentTime();").c_str()), 0.2);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(done(), "1");
   EXPECT_EQ(upper(), Magenta);
   EXPECT_EQ(lower(), Magenta);
}

TEST_F(GuiTheoraCtrlTest, OnlyThePictureIsStretchedOverTheControlNotTheFramesPadding)
{
   // Theora codes frames in 16 x 16 blocks: a picture of another size sits in a larger
   // frame whose padding (green here) is never shown.
   struct Case
   {
      U32 frameWidth, frameHeight, pictureWidth, pictureHeight;
   } cases[] = {{160, 128, 160, 120}, {208, 160, 200, 150}, {64, 64, 64, 64}};
   makeScreen("");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.pictureWidth);
      VideoClip clip;
      clip.width = c.frameWidth;
      clip.height = c.frameHeight;
      clip.pictureWidth = c.pictureWidth;
      clip.pictureHeight = c.pictureHeight;
      clip.padding = kGreen;
      clip.frames = {{kRed, kBlue}, {kWhite, kWhite}};   // the last ends the play
      const std::string data = encodeVideo(clip);
      ASSERT_FALSE(data.empty());
      std::ofstream((dir / "picture.ogv").string(), std::ios::binary).write(data.data(), std::streamsize(data.size()));
      ASSERT_TRUE(video->setFile("picture.ogv"));
      EXPECT_EQ(video->getVideo().getWidth(), c.pictureWidth);
      EXPECT_EQ(video->getVideo().getHeight(), c.pictureHeight);
      ASSERT_TRUE(showFrame(0));
      gCanvas->renderFrame(false, false);
      // The control spans (100, 100) to (419, 299): the picture's halves meet at its middle
      // row and reach its right and bottom edges.
      const struct
      {
         S32 x, y;
         const Yuv& colour;
      } pixels[] = {{102, 102, kRed}, {260, 195, kRed}, {417, 195, kRed}, {260, 205, kBlue},
                    {417, 297, kBlue}, {102, 297, kBlue}, {260, 297, kBlue}};
      for (const auto& p : pixels)
      {
         const ColorI got = pixelAt(p.x, p.y);
         EXPECT_TRUE(near(got, p.colour)) << "(" << p.x << ", " << p.y << "): " << S32(got.red) << " "
                                          << S32(got.green) << " " << S32(got.blue);
      }
      video->stop();
   }
}

TEST_F(GuiTheoraCtrlTest, StopShowsTheBackgroundAndAWakeDoesNotRestart)
{
   makeScreen("theoraFile = \"clip.ogv\";");
   ASSERT_TRUE(showFrame(0));
   eval("Video.stop();");
   EXPECT_FALSE(video->getVideo().isPlaying());
   EXPECT_TRUE(video->getVideo().isOpen());
   EXPECT_EQ(done(), "1");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(upper(), Magenta);

   eval("Canvas.setContent(Other); Canvas.setContent(Screen);");
   EXPECT_FALSE(video->getVideo().isPlaying());
   EXPECT_EQ(done(), "1");

   // An empty name only clears "done"; a name plays that file from its start.
   eval("Video.setFile(\"\");");
   EXPECT_EQ(done(), "0");
   EXPECT_FALSE(video->getVideo().isPlaying());
   eval("Video.setFile(\"clip.ogv\");");
   EXPECT_TRUE(video->getVideo().isPlaying());
   EXPECT_EQ(eval("return Video.theoraFile;"), "clip.ogv");

   // An inspector apply stops what plays and starts "theoraFile" again.
   eval("Video.stop();");
   video->inspectPostApply();
   EXPECT_TRUE(video->getVideo().isPlaying());
   EXPECT_EQ(done(), "0");
}

TEST_F(GuiTheoraCtrlTest, AVideoThatCannotPlayEndsAtOnce)
{
   // Missing, or not Theora at all (a WebM header, an MP3 header, text): a clear message,
   // setFile answers false and the control is done, so a script waiting for the end goes on.
   struct Case
   {
      const char* name;
      std::string content;
      const char* message;
   } cases[] = {
      {"missing.ogv", "", "TheoraTexture::setFile - Theora file 'missing.ogv' not found."},
      {"clip.webm", std::string("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01webm", 13) + std::string(4000, '\x11'),
       "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"music.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string(4000, '\x55'),
       "TheoraTexture::parseHeaders - No theora stream headers found."},
   };
   makeScreen("");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      if (!c.content.empty())
         std::ofstream((dir / c.name).string(), std::ios::binary).write(c.content.data(), std::streamsize(c.content.size()));
      lines().clear();
      EXPECT_EQ(eval(std::string("return Video.setFile(\"") + c.name + "\");"), "0");
      EXPECT_TRUE(printed(c.message));
      EXPECT_EQ(done(), "1");
      EXPECT_EQ(eval("return Video.getCurrentTime();"), "0");
      gCanvas->renderFrame(false, false);
      EXPECT_EQ(upper(), Magenta);

      // Played at wake from "theoraFile" it ends the same way.
      eval(std::string("Canvas.setContent(Other); Video.delete();"
                       "new GuiTheoraCtrl(Video) { profile = Backdrop; position = \"100 100\"; extent = \"320 200\";"
                       "   backgroundColor = \"255 0 255 255\"; theoraFile = \"") +
           c.name + "\"; }; Screen.add(Video); Canvas.setContent(Screen);");
      video = dynamic_cast<GuiTheoraCtrl*>(Sim::findObject("Video"));
      ASSERT_TRUE(video && video->isAwake());
      EXPECT_EQ(done(), "1");
      EXPECT_FALSE(video->getVideo().isOpen());
   }
   // A file that plays answers true.
   EXPECT_EQ(eval("return Video.setFile(\"clip.ogv\");"), "1");
   EXPECT_EQ(done(), "0");
}

TEST_F(GuiTheoraCtrlTest, TheTimeOfASilentVideoStandsStillAfterItsEnd)
{
   makeScreen("theoraFile = \"clip.ogv\";");
   ASSERT_TRUE(showFrame(2));
   ASSERT_TRUE(eventually([&] {
      clock.advanceMilliseconds(50);
      return !video->getVideo().isPlaying();
   }));
   const F64 end = std::atof(eval("return Video.getCurrentTime();").c_str());
   EXPECT_GT(end, 0.25);
   clock.advanceMilliseconds(3000);
   EXPECT_EQ(std::atof(eval("return Video.getCurrentTime();").c_str()), end);
}

TEST_F(GuiTheoraCtrlTest, WithoutAFileTheBackgroundShowsAndNothingIsDone)
{
   makeScreen("");
   EXPECT_FALSE(video->getVideo().isOpen());
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(upper(), Magenta);
   EXPECT_EQ(done(), "0");
}

TEST_F(GuiTheoraCtrlTest, ASleepingVideoPlaysOnUnlessItStopsOnSleep)
{
   makeScreen("theoraFile = \"clip.ogv\";");
   ASSERT_TRUE(showFrame(0));
   eval("Canvas.setContent(Other);");
   EXPECT_TRUE(video->getVideo().isPlaying());
   ASSERT_TRUE(showFrame(1));
   eval("Canvas.setContent(Screen);");
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(near(upper(), kGreen));
   EXPECT_EQ(done(), "0");

   eval("Video.stopOnSleep = true; Canvas.setContent(Other);");
   EXPECT_FALSE(video->getVideo().isPlaying());
   EXPECT_EQ(done(), "1");
}

TEST_F(GuiTheoraCtrlTest, EachNewFrameGoesUpWithItsLastColumnAndRowRepeatedPastItsEdges)
{
   // 48 x 48 frames in a 64 x 64 texture: filtering at the right and bottom edges reads the
   // column and row past them.
   VideoClip clip;
   clip.width = 48;
   clip.height = 48;
   clip.frames = {{kRed, kBlue}, {kGreen, kYellow}, {kWhite, kWhite}};   // the last ends the play
   const std::string data = encodeVideo(clip);
   ASSERT_FALSE(data.empty());
   std::ofstream((dir / "wide.ogv").string(), std::ios::binary).write(data.data(), std::streamsize(data.size()));
   makeScreen("");
   eval("Video.setFile(\"wide.ogv\");");
   const std::pair<Yuv, Yuv> shown[] = {{kRed, kBlue}, {kGreen, kYellow}};
   for (U32 f = 0; f < 2; f++)
   {
      SCOPED_TRACE(f);
      ASSERT_TRUE(showFrame(f));
      gCanvas->renderFrame(false, false);
      EXPECT_TRUE(near(upper(), shown[f].first));
      EXPECT_TRUE(near(lower(), shown[f].second));

      GBitmap frame;
      ASSERT_TRUE(video->getVideo().copyFrame(frame));
      const TextureObject* object = video->getVideo().getTexture()->getObject();
      ASSERT_TRUE(object && object->texGLName);
      ASSERT_EQ(object->texWidth, 64u);
      ASSERT_EQ(object->texHeight, 64u);
      std::vector<U8> texels(64 * 64 * 3);
      glBindTexture(GL_TEXTURE_2D, object->texGLName);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
      U32 wrong = 0;
      for (U32 y = 0; y <= 48; y++)
         for (U32 x = 0; x <= 48; x++)
            for (U32 c = 0; c < 3; c++)
               wrong += texels[(y * 64 + x) * 3 + c] != frame.getAddress(S32(std::min(x, 47u)), S32(std::min(y, 47u)))[c];
      EXPECT_EQ(wrong, 0u);
   }
}

}  // namespace
