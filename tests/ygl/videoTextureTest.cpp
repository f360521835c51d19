// Video textures: Theora files encoded at test time (solid colours, with and
// without a Vorbis track) played into the frame bitmap against a fake clock
// or the sound clock; replacing and stopping while playing; refused files;
// damage skipped in the middle and a video cut short, each said once.
#include "audio/audioTestSupport.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"
#include "ygl/videoTexture.h"
#include "ygl/theoraTestSupport.h"
#include "host/hostClock.h"
#include "platform/platform.h"

#include <theora/theora.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace audioTest;
using namespace theoraTest;

namespace {

class VideoTexture : public AudioFixture
{
protected:
   SharedClock clock;
   U32 oldWaitLimit = 0;

   void SetUp() override
   {
      AudioFixture::SetUp();
      oldWaitLimit = TheoraTexture::smFrameWaitLimit;
   }

   void TearDown() override
   {
      TheoraTexture::smFrameWaitLimit = oldWaitLimit;
      Host::setClock(nullptr);
      AudioFixture::TearDown();
   }

   /// Time stands still unless the test moves it, and a frame waits for its
   /// time however long that takes.
   void useFakeClock()
   {
      clock.now = 1000000000ull;
      Host::setClock(&clock);
      TheoraTexture::smFrameWaitLimit = 0xFFFFFFFF;
   }

   static bool frameIs(TheoraTexture& video, const Yuv& top, const Yuv& bottom)
   {
      GBitmap frame;
      if (!video.copyFrame(frame))
         return false;
      std::array<S32, 3> want[2] = {rgbOf(top), rgbOf(bottom)};
      for (U32 y = 0; y < frame.getHeight(); y += 3)
         for (U32 x = 0; x < frame.getWidth(); x += 5)
         {
            // Chroma is shared by 2 x 2 blocks and edges blur: look away from the seam.
            U32 half = frame.getHeight() / 2;
            if (y + 2 >= half && y <= half + 2)
               continue;
            const U8* p = frame.getAddress(S32(x), S32(y));
            const std::array<S32, 3>& w = want[y < half ? 0 : 1];
            for (int c = 0; c < 3; c++)
               if (std::abs(S32(p[c]) - w[c]) > 10)
               {
                  ADD_FAILURE() << "pixel (" << x << "," << y << ") channel " << c << " is " << S32(p[c])
                                << ", wanted " << w[c];
                  return false;
               }
         }
      return true;
   }

   static bool frameIs(TheoraTexture& video, const Yuv& colour) { return frameIs(video, colour, colour); }
};

/// 2 s at 10 fps: red and blue frames in turn over green, the last one white.
VideoClip alternatingClip(U32 soundChannels)
{
   VideoClip clip;
   for (int i = 0; i < 19; i++)
      clip.frames.push_back({i % 2 ? kRed : kBlue, kGreen});
   clip.frames.push_back({kWhite, kWhite});
   clip.soundChannels = soundChannels;
   return clip;
}

}  // namespace

TEST(MagicalBrindoTest, AdvanceTimeSumsTheOldestRecordsUpToTheBufferPlaying)
{
   MagicalBrindo map;
   // Queued in this order: 1, 2, 3, then 1 again.
   map.push(1, 0.1);
   map.push(2, 0.2);
   map.push(3, 0.3);
   map.push(1, 0.4);

   lines().clear();
   Con::addConsumer(collect);
   struct Step
   {
      U32 buffer;
      F64 seconds;
      U32 left;
   } steps[] = {
      {2, 0.3, 2},   // buffer 2 and the older 1
      {2, 0.0, 2},   // the same buffer again: nothing new
      {9, 0.0, 2},   // unknown buffer: warning, clock unchanged
      {1, 0.7, 0},   // 3 and the second 1
   };
   for (const Step& s : steps)
   {
      EXPECT_NEAR(map.advancetime(s.buffer), s.seconds, 1e-9) << s.buffer;
      EXPECT_EQ(map.getCount(), s.left) << s.buffer;
   }
   Con::removeConsumer(collect);
   EXPECT_EQ(countLines("MagicalBrindo::advancetime - no last occurrence for buffer 9 found!"), 1);

   // Records are reused after the list emptied.
   map.push(5, 0.5);
   map.push(6, 0.25);
   EXPECT_NEAR(map.totalSeconds(), 0.75, 1e-9);
   EXPECT_NEAR(map.retireOldest(1), 0.5, 1e-9);
   EXPECT_NEAR(map.retireOldest(10), 0.25, 1e-9);
   EXPECT_EQ(map.getCount(), 0u);
   EXPECT_EQ(map.retireOldest(1), 0.0);
}

TEST_F(VideoTexture, FramesFollowTheTickClockWithLateFramesDropped)
{
   useFakeClock();
   writeFile("solid.ogv", encodeVideo(solidVideo({kRed, kGreen, kBlue, kGrey, kYellow, kWhite, kRed, kGreen})));

   TheoraTexture video;
   ASSERT_TRUE(video.setFile("solid.ogv"));
   EXPECT_TRUE(video.isOpen());
   EXPECT_FALSE(video.hasSound());
   EXPECT_EQ(video.getWidth(), 32u);
   EXPECT_EQ(video.getHeight(), 32u);
   EXPECT_EQ(countLines("TheoraTexture - Loading file 'solid.ogv'"), 1);
   EXPECT_EQ(countLines("is Theora 32x32 10.00 fps video"), 1);
   EXPECT_EQ(countLines("- Frame content is 32x32 with offset (0,0)."), 1);

   // Frame k is due at (k + 1) / 10 s: the end of its display interval.
   auto due = [](int k) { return (k + 1) * 0.1; };
   auto advanceTo = [&](F64 seconds) {
      clock.now = 1000000000ull + U64(seconds * 1e9);
   };
   // Moves the clock once the thread waits for frame k (so nothing is late
   // merely because the thread had not got there yet).
   auto waitingFor = [&](int k) {
      return eventually([&] { return std::fabs(video.getPendingFrameTime() - due(k)) < 1e-6; });
   };

   ASSERT_TRUE(waitingFor(0));
   advanceTo(due(0) + 0.005);
   ASSERT_TRUE(eventually([&] { return video.getFramesShown() == 1; }));
   EXPECT_NEAR(video.getShownFrameTime(), due(0), 1e-6);
   EXPECT_TRUE(frameIs(video, kRed));

   // The clock jumps past frames 1 to 3: frame 1 (already waiting) shows,
   // 2 and 3 are dropped, and 4 waits for its time.
   ASSERT_TRUE(waitingFor(1));
   advanceTo(due(3) + 0.005);
   ASSERT_TRUE(eventually([&] { return video.getFramesShown() == 2; }));
   EXPECT_NEAR(video.getShownFrameTime(), due(1), 1e-6);
   EXPECT_TRUE(frameIs(video, kGreen));
   ASSERT_TRUE(waitingFor(4));
   advanceTo(due(4) + 0.005);
   ASSERT_TRUE(eventually([&] { return video.getFramesShown() == 3; }));
   EXPECT_NEAR(video.getShownFrameTime(), due(4), 1e-6);
   EXPECT_TRUE(frameIs(video, kYellow));

   // Far past the end: the waiting frame 5 shows, 6 and 7 are late and
   // dropped, and the end of the file ends the thread with frame 5 kept.
   ASSERT_TRUE(waitingFor(5));
   advanceTo(due(4) + 2.5);
   ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
   EXPECT_EQ(video.getFramesShown(), 4u);
   EXPECT_NEAR(video.getShownFrameTime(), due(5), 1e-6);
   EXPECT_TRUE(frameIs(video, kWhite));
   EXPECT_NEAR(video.getTheoraTime(), due(4) + 2.5, 1e-3);
   video.destroyTexture();
   EXPECT_FALSE(video.isOpen());
}

TEST_F(VideoTexture, RowsAreWrittenFromTheTop)
{
   VideoClip desc;
   desc.width = 48;
   desc.frames = {{kBlue, kYellow}};
   writeFile("halves.ogv", encodeVideo(desc));
   GBitmap::registerResourceTypes();
   TextureManager::create();
   {
      TheoraTexture video;
      ASSERT_TRUE(video.setFile("halves.ogv"));
      ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
      EXPECT_EQ(video.getFramesShown(), 1u);
      EXPECT_EQ(video.getWidth(), 48u);
      EXPECT_TRUE(frameIs(video, kBlue, kYellow));

      // The frame bitmap is a clamped caller-written texture without a name.
      ASSERT_NE(video.getTexture(), nullptr);
      TextureObject* object = video.getTexture()->getObject();
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->type, CallerBitmapTexture);
      EXPECT_TRUE(object->clamp);
      EXPECT_EQ(object->texFileName, nullptr);
      ASSERT_NE(object->bitmap, nullptr);
      EXPECT_EQ(object->bitmap->getWidth(), 48u);
      EXPECT_EQ(*object->bitmap->getAddress(0, 0), U8(rgbOf(kBlue)[0]));
      video.refresh();
   }
   TextureManager::destroy();
}

TEST_F(VideoTexture, PictureOffsetPicksTheRowsShown)
{
   // A 24-row picture 4 rows down a 32-row frame: frame rows 4 to 27 become
   // the bitmap's 24 rows; the padding rows (green) are not shown.
   VideoClip desc;
   desc.pictureHeight = 24;
   desc.pictureTop = 4;
   desc.padding = kGreen;
   desc.frames = {{kBlue, kYellow}};
   writeFile("offset.ogv", encodeVideo(desc));
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("offset.ogv"));
   EXPECT_EQ(countLines("- Frame content is 32x24 with offset (0,4)."), 1);
   ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
   GBitmap frame;
   ASSERT_TRUE(video.copyFrame(frame));
   ASSERT_EQ(frame.getWidth(), 32u);
   ASSERT_EQ(frame.getHeight(), 24u);
   struct Row
   {
      S32 row;
      std::array<S32, 3> rgb;
   } rows[] = {{0, rgbOf(kBlue)}, {9, rgbOf(kBlue)}, {14, rgbOf(kYellow)}, {23, rgbOf(kYellow)}};
   for (const Row& r : rows)
      for (int c = 0; c < 3; c++)
         EXPECT_NEAR(frame.getAddress(8, r.row)[c], r.rgb[c], 10) << "row " << r.row << " channel " << c;
}

TEST_F(VideoTexture, SoundTrackDrivesTheClockThroughPlayedBuffers)
{
   ASSERT_TRUE(alxOpen());
   struct Case
   {
      U32 channels;
   } cases[] = {{1}, {2}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.channels);
      lines().clear();
      VideoClip desc = solidVideo({kRed, kGreen, kBlue, kGrey, kYellow, kWhite}, c.channels);
      writeFile("sound.ogv", encodeVideo(desc));

      TheoraTexture video;
      ASSERT_TRUE(video.setFile("sound.ogv"));
      EXPECT_TRUE(video.hasSound());
      EXPECT_EQ(countLines(c.channels == 1 ? "is Vorbis 1 channel 22050 Hz audio." : "is Vorbis 2 channel 22050 Hz audio."), 1);
      ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
      EXPECT_GE(video.getFramesShown(), 1u);
      EXPECT_TRUE(frameIs(video, kWhite));
      // The video ran on the sound: the clock reached its last frame. A clock
      // stuck at 0 would have shown each frame after the one-second wait.
      EXPECT_GE(video.getTheoraTime(), 0.55f);
      EXPECT_EQ(countLines("MagicalBrindo"), 0);
      video.destroyTexture();
   }
   EXPECT_EQ(alxGetCounts().streaming, 0u);
}

TEST_F(VideoTexture, SoundStoppedFromElsewhereLeavesTheVideoPlaying)
{
   // 2 s at 10 fps. Once its sound is gone the video keeps time by the clock: a clock
   // standing still would hold every later frame for the whole frame wait (1 s).
   ASSERT_TRUE(alxOpen());
   writeFile("sound.ogv", encodeVideo(alternatingClip(1)));
   TheoraTexture video;
   const U32 start = Platform::getRealMilliseconds();
   ASSERT_TRUE(video.setFile("sound.ogv"));
   ASSERT_TRUE(eventually([&] { return video.getFramesShown() >= 1 || !video.isPlaying(); }));
   alxStopAll();
   EXPECT_EQ(alxGetCounts().streaming, 0u);
   ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
   EXPECT_TRUE(frameIs(video, kWhite));
   EXPECT_LT(F64(Platform::getRealMilliseconds() - start) / 1000.0, 10.0);
   const F32 end = video.getTheoraTime();
   EXPECT_GE(end, 1.5f);
   Host::sleepMilliseconds(50);
   EXPECT_EQ(video.getTheoraTime(), end);
}

TEST_F(VideoTexture, WithoutTheSoundLayerTheVideoPlaysSilently)
{
   // The sound layer is closed: no source can be made.
   writeFile("sound.ogv", encodeVideo(solidVideo({kRed, kGreen}, 1)));
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("sound.ogv"));
   EXPECT_FALSE(video.hasSound());
   EXPECT_EQ(countLines("Could not alxCreateSource for oggMixedStream."), 1);
   ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
   EXPECT_TRUE(frameIs(video, kGreen));
}

TEST_F(VideoTexture, ReplacingTheFileWhilePlayingJoinsTheOldThread)
{
   ASSERT_TRUE(alxOpen());
   useFakeClock();
   writeFile("a.ogv", encodeVideo(solidVideo({kRed, kGreen, kBlue})));
   VideoClip wide = solidVideo({kYellow, kWhite}, 1);
   wide.width = 64;
   writeFile("b.ogv", encodeVideo(wide));

   TheoraTexture video;
   ASSERT_TRUE(video.setFile("a.ogv"));
   ASSERT_TRUE(eventually([&] { return video.getPendingFrameTime() > 0.0; }));
   EXPECT_TRUE(video.isPlaying());   // waiting for frame 0 on a clock that stands still

   // The new file with sound replaces it mid-play, then again without sound.
   ASSERT_TRUE(video.setFile("b.ogv"));
   EXPECT_TRUE(video.hasSound());
   EXPECT_EQ(video.getWidth(), 64u);
   ASSERT_TRUE(video.setFile("a.ogv"));
   EXPECT_FALSE(video.hasSound());
   EXPECT_EQ(video.getWidth(), 32u);
   EXPECT_EQ(alxGetCounts().streaming, 0u);

   // A refused file closes what played.
   writeFile("bad.ogv", "not a video at all");
   EXPECT_FALSE(video.setFile("bad.ogv"));
   EXPECT_FALSE(video.isOpen());
   EXPECT_FALSE(video.isPlaying());

   // And a sound video destroyed while playing.
   ASSERT_TRUE(video.setFile("b.ogv"));
   video.destroyTexture();
   EXPECT_FALSE(video.isPlaying());
   EXPECT_EQ(alxGetCounts().streaming, 0u);
}

TEST_F(VideoTexture, MalformedFilesAreRefused)
{
   std::string good = encodeVideo(solidVideo({kRed, kGreen}, 1));
   std::string garbled = good;
   // Damage the body of the third page (the further Theora headers): its
   // checksum fails, the page is skipped and the stream has a hole.
   size_t third = garbled.find("OggS", garbled.find("OggS", 4) + 4);
   ASSERT_NE(third, std::string::npos);
   for (size_t i = third + 40; i < third + 60 && i < garbled.size(); i++)
      garbled[i] = char(garbled[i] ^ 0x5A);

   struct Case
   {
      const char* name;
      std::string content;
      const char* message;
   } cases[] = {
      {"missing.ogv", "", "TheoraTexture::setFile - Theora file 'missing.ogv' not found."},
      {"empty.ogv", "", "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"text.ogv", std::string(5000, 'x'), "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"soundOnly.ogv", encodeOgg(1, 22050, std::vector<float>(4000, 0.1f)),
       "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"cut.ogv", good.substr(0, good.find("OggS", good.find("OggS", 4) + 4) + 20),
       "TheoraTexture::parseHeaders - End of file while searching for codec headers."},
      {"garbled.ogv", garbled, "Error parsing Theora stream headers; corrupt stream?"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      lines().clear();
      if (std::string(c.name) != "missing.ogv")
         writeFile(c.name, c.content);
      TheoraTexture video;
      EXPECT_FALSE(video.setFile(c.name));
      EXPECT_EQ(countLines(c.message), 1) << (lines().empty() ? std::string() : lines().back());
      EXPECT_EQ(countLines("TheoraTexture::setFile - Failed to parse Ogg headers"),
                std::string(c.name) == "missing.ogv" ? 0 : 1);
      EXPECT_FALSE(video.isOpen());
      EXPECT_FALSE(video.isPlaying());
      GBitmap frame;
      EXPECT_FALSE(video.copyFrame(frame));
   }

   // Every cut of the file's start is refused or plays; none crashes.
   for (size_t n = 1; n < std::min<size_t>(good.size(), 6000); n += 97)
   {
      writeFile("prefix.ogv", good.substr(0, n));
      TheoraTexture video;
      if (video.setFile("prefix.ogv"))
         eventually([&] { return !video.isPlaying(); });
   }
}

TEST_F(VideoTexture, DamageInTheMiddleIsSkippedAndACutVideoSaysItStopsEarly)
{
   TheoraTexture::smFrameWaitLimit = 0;
   const std::string good = encodeVideo(solidVideo({kRed, kGreen, kBlue, kGrey, kYellow, kRed, kGreen, kWhite}));
   std::vector<size_t> pages;
   for (size_t at = good.find("OggS"); at != std::string::npos; at = good.find("OggS", at + 4))
      pages.push_back(at);
   ASSERT_GE(pages.size(), 8u);
   const size_t middle = pages[pages.size() / 2];
   std::string garbled = good;
   for (size_t i = middle + 30; i < middle + 40; i++)
      garbled[i] = char(garbled[i] ^ 0x5A);

   struct Case
   {
      const char* name;
      std::string content;
      const char* message;   ///< null: none
      bool toTheEnd;         ///< the last frame (white) is shown
   } cases[] = {
      {"whole.ogv", good, nullptr, true},
      {"cut.ogv", good.substr(0, middle), "TheoraTexture - 'cut.ogv' is damaged or cut short: the video stops at ",
       false},
      {"garbled.ogv", garbled, "TheoraTexture - 'garbled.ogv' is damaged: data after ", true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      writeFile(c.name, c.content);
      TheoraTexture video;
      ASSERT_TRUE(video.setFile(c.name));
      ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
      if (c.toTheEnd)
         EXPECT_TRUE(frameIs(video, kWhite));
      else
         EXPECT_LT(video.getShownFrameTime(), 0.75);
      lines().clear();
      EXPECT_EQ(video.reportDamage(), c.message != nullptr);
      EXPECT_EQ(lines().size(), c.message ? 1u : 0u) << testing::PrintToString(lines());
      if (c.message)
      {
         EXPECT_EQ(countLines(c.message), 1) << (lines().empty() ? std::string() : lines().back());
      }
      // Said once.
      EXPECT_FALSE(video.reportDamage());
   }
}

TEST_F(VideoTexture, ASoundVideoEndsOnceItsSoundHasPlayedOut)
{
   // The last frame's time is at or just past the end of the sound track, which the sound
   // clock cannot pass: once the sound has played out the clock runs on, so the last
   // frame is shown and the video ends without waiting out the frame wait (unbounded here).
   ASSERT_TRUE(alxOpen());
   TheoraTexture::smFrameWaitLimit = 0xFFFFFFFF;
   VideoClip clip;
   clip.fps = 25;
   clip.soundChannels = 2;
   clip.soundRate = 44100;
   clip.soundCut = 441;   // 10 ms short
   for (int i = 0; i < 20; i++)
      clip.frames.push_back({i % 2 ? kRed : kBlue, kGreen});
   clip.frames.back() = {kYellow, kYellow};
   writeFile("end.ogv", encodeVideo(clip));
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("end.ogv"));
   ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
   // A frame decoded late on a busy machine is dropped.
   EXPECT_LE(video.getFramesShown(), 20u);
   EXPECT_TRUE(frameIs(video, kYellow));
   // Its time stands at the end.
   const F32 end = video.getTheoraTime();
   EXPECT_GE(end, 0.8f);
   Host::sleepMilliseconds(50);
   EXPECT_EQ(video.getTheoraTime(), end);
}

TEST_F(VideoTexture, EveryVideoStartsAtItsBeginningWhateverPlayedBefore)
{
   // A short video, then a 4 s one (4 fps, ending on white) whose sound fills more
   // buffers than the pool holds, so that the decode thread takes buffers back before
   // the sound starts. A video that starts far into itself drops the frames before
   // that point and ends well before its length.
   auto clip = [](U32 frames, U32 channels) {
      VideoClip c;
      c.fps = 4;
      for (U32 i = 0; i + 1 < frames; i++)
         c.frames.push_back({i % 2 ? kRed : kBlue, kGreen});
      c.frames.push_back({kWhite, kWhite});
      c.soundChannels = channels;
      c.soundRate = 44100;
      return c;
   };
   writeFile("short.ogv", encodeVideo(clip(4, 2)));
   writeFile("shortSilent.ogv", encodeVideo(clip(4, 0)));
   writeFile("long.ogv", encodeVideo(clip(16, 2)));
   struct Case
   {
      const char* first;
      bool sameTexture;
      bool driver;
   } cases[] = {
      {"short.ogv", true, true},
      {"short.ogv", false, true},
      {"shortSilent.ogv", true, true},
      {"short.ogv", true, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.first) + (c.sameTexture ? ", same texture" : ", new texture") +
                   (c.driver ? "" : ", no sound driver"));
      if (c.driver)
         ASSERT_TRUE(alxOpen());
      else
         alxClose();
      // The sound layer is updated as the main loop does, which frees a voice whose sound ended.
      auto ended = [](TheoraTexture& video) {
         alxUpdate();
         return !video.isPlaying();
      };
      TheoraTexture first;
      ASSERT_TRUE(first.setFile(c.first));
      ASSERT_TRUE(eventually([&] { return ended(first); }));
      TheoraTexture fresh;
      TheoraTexture& second = c.sameTexture ? first : fresh;
      const U32 start = Platform::getRealMilliseconds();
      ASSERT_TRUE(second.setFile("long.ogv"));
      EXPECT_EQ(second.hasSound(), c.driver);
      ASSERT_TRUE(eventually([&] { return ended(second); }));
      const F64 took = F64(Platform::getRealMilliseconds() - start) / 1000.0;
      // Late frames may be dropped on a busy machine, never most of them.
      EXPECT_GE(second.getFramesShown(), 8u);
      EXPECT_GE(took, 3.2);
      EXPECT_TRUE(frameIs(second, kWhite));
   }
}

TEST_F(VideoTexture, DamageIsSkippedWithAndWithoutSoundEachPlaceSaidWithItsTime)
{
   ASSERT_TRUE(alxOpen());
   // 2 s at 10 fps; every frame, and its sound, on pages of its own.
   // The file with pages of one stream garbled (their checksums fail and they are
   // skipped), each place given as a part of that stream's pages.
   auto damage = [](const std::string& good, U32 serial, std::initializer_list<F64> places) {
      std::vector<size_t> pages;
      for (size_t at = good.find("OggS"); at != std::string::npos; at = good.find("OggS", at + 4))
      {
         const U32 pageSerial = U32(U8(good[at + 14])) | U32(U8(good[at + 15])) << 8 | U32(U8(good[at + 16])) << 16 |
                                U32(U8(good[at + 17])) << 24;
         if (pageSerial == serial)
            pages.push_back(at);
      }
      std::string garbled = good;
      for (F64 place : places)
      {
         const size_t at = pages[size_t(place * F64(pages.size()))];
         for (size_t i = at + 30; i < at + 40; i++)
            garbled[i] = char(garbled[i] ^ 0x5A);
      }
      return garbled;
   };
   const U32 TheoraSerial = 0x1234, VorbisSerial = 0x5678;
   struct Case
   {
      const char* name;
      U32 channels;
      U32 serial;
      std::initializer_list<F64> places;   ///< where the garbled pages are, in parts of the stream's pages
   } cases[] = {
      {"silent.ogv", 0, TheoraSerial, {0.4}},
      {"silentTwice.ogv", 0, TheoraSerial, {0.3, 0.7}},
      {"picture.ogv", 1, TheoraSerial, {0.4}},
      {"pictureTwice.ogv", 1, TheoraSerial, {0.3, 0.7}},
      {"sound.ogv", 1, VorbisSerial, {0.5}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string good = encodeVideo(alternatingClip(c.channels));
      writeFile("whole.ogv", good);
      writeFile(c.name, damage(good, c.serial, c.places));

      TheoraTexture whole;
      ASSERT_TRUE(whole.setFile("whole.ogv"));
      ASSERT_TRUE(eventually([&] { return !whole.isPlaying(); }));
      lines().clear();
      EXPECT_FALSE(whole.reportDamage());

      TheoraTexture video;
      ASSERT_TRUE(video.setFile(c.name));
      ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
      // Played to the end, its last frame at its own time: frames after a hole are not
      // moved earlier, and the sound lost in a hole is silence of its length.
      EXPECT_TRUE(frameIs(video, kWhite));
      EXPECT_NEAR(video.getShownFrameTime(), whole.getShownFrameTime(), 0.01);
      if (c.channels)
      {
         EXPECT_NEAR(video.getSoundSeconds(), whole.getSoundSeconds(), 0.015);
      }
      // Each place said once, at about its time in the stream.
      lines().clear();
      EXPECT_TRUE(video.reportDamage());
      ASSERT_EQ(lines().size(), c.places.size()) << testing::PrintToString(lines());
      U32 i = 0;
      for (F64 place : c.places)
      {
         const std::string& line = lines()[i++];
         const size_t at = line.find("data after ");
         ASSERT_NE(at, std::string::npos) << line;
         EXPECT_NE(line.find(std::string("TheoraTexture - '") + c.name + "' is damaged: "), std::string::npos) << line;
         EXPECT_NEAR(std::stod(line.substr(at + 11)), place * 2.0, 0.3) << line;
      }
      EXPECT_FALSE(video.reportDamage());
   }
}

TEST_F(VideoTexture, AVideosSoundThatCannotStartSaysWhyAndThePicturePlays)
{
   ASSERT_TRUE(alxOpen());
   writeFile("tone.wav", pcmWav(1, 22050, 16, sine16(22050, 1, 22050, 440.0, 0.2)));
   writeFile("sound.ogv", encodeVideo(solidVideo({kRed, kGreen, kBlue, kWhite}, 1)));
   AudioDescriptionValues loud = {};
   loud.volume = 1.0f;
   loud.isLooping = true;
   loud.maxDistance = 100.0f;
   loud.referenceDistance = 1.0f;
   struct Case
   {
      const char* why;
      std::function<void()> before;
   } cases[] = {
      {"its channel 1 is muted (volume 0)", [] { alxSetChannelVolume(1, 0.0f); }},
      {"too quiet (volume 1 x channel 1 volume 0.04 = 0.04, not above 0.05)", [] { alxSetChannelVolume(1, 0.04f); }},
      {"all 16 voices play sounds at least as loud (score 1)",
       [&] {
          for (U32 i = 0; i < Audio::MaxVoices; i++)
             alxPlay(alxCreateSource(&loud, "tone.wav"));
       }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.why);
      c.before();
      lines().clear();
      TheoraTexture video;
      ASSERT_TRUE(video.setFile("sound.ogv"));
      EXPECT_FALSE(video.hasSound());
      EXPECT_EQ(countLines(std::string("TheoraTexture - the sound of 'sound.ogv' was not started: ") + c.why +
                           "; the video plays without it."),
                1)
         << testing::PrintToString(lines());
      ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
      EXPECT_TRUE(frameIs(video, kWhite));
      alxStopAll();
      alxSetChannelVolume(1, 1.0f);
   }
}
