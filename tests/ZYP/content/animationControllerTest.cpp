// Animation datablocks and controllers over the fake GL: frame lists and their
// refusals, start rules, stepping to the end of a non-cycling animation, merging,
// auto restore, long cycling play, deleted datablocks and the "2DAC" block.
#include "ZYP/content/imageMapSupport.h"

#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "math/mathRandom.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Fixture for controllers driven directly, without sprites or a scene. The tests register
// animations of the map "Strip", pass time to updateAnimation themselves and compare frames,
// times, printed warnings and saved bytes.
class AnimationController : public ImageMapTest
{
protected:
   void SetUp() override
   {
      ImageMapTest::SetUp();
      // Five 4 x 4 cells side by side.
      writeGradient("strip.png", 20, 4);
      // Must come before any animation, since animation() refers to this map by name.
      ASSERT_NE(build("Strip", cells("strip.png", 4, 4)), nullptr);
   }

   /// A registered animation of the map "Strip"; null when it is refused.
   static zypAnimationDatablock* animation(const char* name, const MapFields& fields)
   {
      zypAnimationDatablock* block = new zypAnimationDatablock;
      block->assignName(name);
      block->setDataField(StringTable->insert("imageMap"), nullptr, "Strip");
      // The fields go in before registerObject, which checks them and builds the frame list; a
      // refused list shows up as a failed registration.
      for (const auto& field : fields)
         block->setDataField(StringTable->insert(field.first), nullptr, field.second.c_str());
      if (!block->registerObject())
      {
         delete block;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(block);
      return block;
   }

   // Counts whole-line matches, to tell a warning printed once from one that is repeated.
   static U32 count(const std::string& text)
   {
      U32 n = 0;
      for (const std::string& line : lines())
         n += line == text;
      return n;
   }

   std::vector<U8> bytes(const char* file) const
   {
      // An unreadable file and an empty one both give an empty vector.
      std::ifstream in(dir / file, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   // The key stands for one save pass: a second save of the same controller with the same key
   // succeeds but writes nothing.
   static bool save(zypAnimationController& c, const char* file, U32 key)
   {
      FileStream out;
      // A failed open stops the chain, so nothing is written to an unopened stream.
      return out.open(file, File::Write) && c.saveStream(out, key) && out.close();
   }

   static bool load(zypAnimationController& c, const char* file)
   {
      FileStream in;
      return in.open(file, File::Read) && c.loadStream(in);
   }
};

// ---- Datablock ----

TEST_F(AnimationController, FrameListsSkipMissingFramesAndRefuseEmptyOnes)
{
   // Spaces, tabs and newlines all separate frame numbers. Frame 7 is outside the five cells and
   // is dropped, leaving 0 and 2.
   zypAnimationDatablock* some = animation("Some", {{"animationFrames", "0 7\t2\n"}, {"animationTime", "2"}});
   ASSERT_NE(some, nullptr);
   EXPECT_TRUE(printed("zypAnimationDatablock::calculateAnimation() - Skipping invalid frame #7 for animation (Some) "
                       "using imageMap (Strip) which only has frame(s) #0 to #4!"));
   EXPECT_EQ(some->getFrames(), (std::vector<U32>{0, 2}));
   // The two seconds are divided by the two frames kept, not by the three listed.
   EXPECT_FLOAT_EQ(some->getFrameTime(), 1.0f);

   // Without a list the animation runs through the whole map: five frames in the default second,
   // 0.2 s each.
   zypAnimationDatablock* all = animation("All", {});
   ASSERT_NE(all, nullptr);
   EXPECT_EQ(all->getFrames(), (std::vector<U32>{0, 1, 2, 3, 4}));
   EXPECT_FLOAT_EQ(all->getFrameTime(), 0.2f);

   lines().clear();
   // Both numbers are outside 0 to 4. With nothing left to show, registration fails instead of
   // leaving an empty animation.
   EXPECT_EQ(animation("Nine", {{"animationFrames", "9 -1"}}), nullptr);
   EXPECT_TRUE(printed("zypAnimationDatablock::calculateAnimation() - Skipping invalid frame #-1 for animation (Nine) "
                       "using imageMap (Strip) which only has frame(s) #0 to #4!"));
   EXPECT_TRUE(printed("zypAnimationController::calculateAnimation() - Invalid zypAnimationDatablock datablock (Nine) - "
                       "Animation has no valid frames!"));
   EXPECT_EQ(Sim::findObject("Nine"), nullptr);

   // Times not finite in F32 are refused; script numbers are decimal only.
   zypAnimationDatablock* timed = new zypAnimationDatablock;
   const StringTableEntry time = StringTable->insert("animationTime");
   // Both numbers are beyond the F32 range of about 3.4e38. The refused value is reported and the
   // default of 1.0 stays.
   for (const char* text : {"1e39", "-1e40"})
   {
      lines().clear();
      timed->setDataField(time, nullptr, text);
      EXPECT_TRUE(printed(std::string("zypAnimationDatablock::animationTime - Invalid value '") + text + "'!")) << text;
      EXPECT_FLOAT_EQ(timed->getAnimationTime(), 1.0f);
   }
   // Text that is not a decimal number reads as 0, which is finite and so accepted.
   timed->setDataField(time, nullptr, "nan");
   EXPECT_FLOAT_EQ(timed->getAnimationTime(), 0.0f);
   timed->setDataField(time, nullptr, "2.5");
   EXPECT_FLOAT_EQ(timed->getAnimationTime(), 2.5f);
   // This block was not registered, so a plain delete is enough.
   delete timed;

   lines().clear();
   zypAnimationDatablock* none = new zypAnimationDatablock;
   none->setDataField(StringTable->insert("imageMap"), nullptr, "NoSuchMap");
   // An animation whose map cannot be found is refused at registration, when the name is resolved.
   EXPECT_FALSE(none->registerObject());
   delete none;
   EXPECT_TRUE(printed("zypAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! "
                       "(UNKNOWN!)"));
}

// ---- Playing ----

TEST_F(AnimationController, RefusedPlaysChangeNothing)
{
   ASSERT_NE(animation("Walk", {}), nullptr);
   zypAnimationController c;
   EXPECT_TRUE(c.isFinished());
   // Updating an idle controller is allowed and reports no frame change.
   EXPECT_FALSE(c.updateAnimation(1.0f));
   // Frame 2 without auto restore differs from the arguments of the refused plays below, so a
   // refusal that changed something on the way would be seen.
   ASSERT_TRUE(c.playAnimation("Walk", false, 2, false));
   lines().clear();
   // An empty name is refused without a message, unlike an unknown one.
   EXPECT_FALSE(c.playAnimation("", true, 0, false));
   EXPECT_TRUE(lines().empty());
   // "Strip" does exist but is an image map, so the lookup must check the type as well as the
   // name.
   struct Case
   {
      const char* name;
      const char* message;
   } refused[] = {
      {"NoSuchAnimation", "zypAnimationController::playAnimation() - Invalid zypAnimationDatablock datablock "
                          "(NoSuchAnimation)"},
      {"Strip", "zypAnimationController::playAnimation() - Invalid zypAnimationDatablock datablock (Strip)"},
   };
   for (const Case& k : refused)
   {
      lines().clear();
      EXPECT_FALSE(c.playAnimation(k.name, true, 0, true));
      EXPECT_TRUE(printed(k.message)) << k.message;
   }
   EXPECT_STREQ(c.getAnimationName(), "Walk");
   EXPECT_EQ(c.getCurrentFrame(), 2);
   EXPECT_FALSE(c.getAutoRestore());
}

TEST_F(AnimationController, StartFramesAndTheirCorrections)
{
   zypAnimationDatablock* walk = animation("Walk", {{"animationFrames", "4 3 2 1"}, {"startFrame", "2"}});
   ASSERT_NE(walk, nullptr);
   zypAnimationController c;
   // With -1 the datablock's start frame 2 applies, and the time is set to match: 2 * 0.25 s = 0.5
   // s.
   ASSERT_TRUE(c.playAnimation("Walk", false, -1, false));
   EXPECT_EQ(c.getCurrentFrame(), 2);
   EXPECT_EQ(c.getImageFrame(), 2u);   // the index in the list, the map's frame number
   EXPECT_FLOAT_EQ(c.getTime(), 0.5f);

   lines().clear();
   // The four frames have indices 0 to 3, and the message gives the last index. A bad start frame
   // is no reason to refuse the play: it begins at index 0, image frame 4.
   ASSERT_TRUE(c.playAnimation("Walk", false, 4, false));
   EXPECT_TRUE(printed("zypAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#4 of 3 in Walk)"));
   EXPECT_EQ(c.getCurrentFrame(), 0);
   EXPECT_EQ(c.getImageFrame(), 4u);

   walk->setStartFrame(7);
   lines().clear();
   ASSERT_TRUE(c.playAnimation("Walk", false, -1, false));
   EXPECT_TRUE(printed("zypAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at frame#0! "
                       "(frame#7 of 3 in Walk)"));
   // The correction is written back to the datablock, so it holds for other controllers playing
   // this animation too.
   EXPECT_EQ(walk->getStartFrame(), 0);
   EXPECT_EQ(c.getCurrentFrame(), 0);

   // Jumping to a frame.
   c.setAnimationFrame(3);
   EXPECT_EQ(c.getCurrentFrame(), 3);
   EXPECT_FLOAT_EQ(c.getTime(), 0.75f);
   lines().clear();
   // A bad jump keeps the current frame, while a bad start frame falls back to 0.
   c.setAnimationFrame(4);
   EXPECT_TRUE(printed("zypAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#4 of 3 in Walk)"));
   EXPECT_EQ(c.getCurrentFrame(), 3);
   zypAnimationController idle;
   lines().clear();
   idle.setAnimationFrame(0);
   EXPECT_TRUE(printed("zypAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is invalid!"));
}

TEST_F(AnimationController, RandomStartsStayBelowTheEnd)
{
   ASSERT_NE(animation("Random", {{"randomStart", "1"}, {"animationTime", "2"}}), nullptr);
   // Random starts draw from the generator the scripts use; the seed makes the 2000 starts
   // repeatable.
   Math::scriptRandom.setSeed(1234);
   zypAnimationController c;
   F32 highest = 0.0f;
   for (U32 i = 0; i < 2000; i++)
   {
      ASSERT_TRUE(c.playAnimation("Random", false, -1, false));
      ASSERT_GE(c.getTime(), 0.0f);
      // The upper bound is 1.998 s of the 2 s length, so a random start cannot lie at the end
      // already.
      ASSERT_LT(c.getTime(), 2.0f * 0.999f);
      highest = std::max(highest, c.getTime());
   }
   // The largest start must come near the end; otherwise starts that hardly varied would pass the
   // bounds above.
   EXPECT_GT(highest, 1.9f);
   // The same seed gives the same start.
   Math::scriptRandom.setSeed(99);
   ASSERT_TRUE(c.playAnimation("Random", false, -1, false));
   const F32 first = c.getTime();
   Math::scriptRandom.setSeed(99);
   ASSERT_TRUE(c.playAnimation("Random", false, -1, false));
   // Compared exactly, since the same seed must lead through the same arithmetic.
   EXPECT_EQ(c.getTime(), first);
}

TEST_F(AnimationController, NonCyclingAnimationEndsOnItsLastFrame)
{
   ASSERT_NE(animation("Once", {{"animationFrames", "0 1 2 3"}, {"animationCycle", "0"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("Once", false, -1, false));
   EXPECT_EQ(c.getCurrentFrame(), 0);
   // updateAnimation returns whether the frame changed, not whether something is playing. The
   // times 0.3, 0.6 and 0.9 give frames 1, 2 and 3; at 1.2 the animation finishes but frame 3 was
   // already showing, so the result is false.
   struct Step
   {
      bool changed;
      S32 frame;
      bool finished;
   } steps[] = {{true, 1, false}, {true, 2, false}, {true, 3, false}, {false, 3, true}, {false, 3, true}};
   for (const Step& s : steps)
   {
      EXPECT_EQ(c.updateAnimation(0.3f), s.changed);
      EXPECT_EQ(c.getCurrentFrame(), s.frame);
      EXPECT_EQ(c.isFinished(), s.finished);
   }
   // The middle of the last frame, 3.5 * 0.25 s. A time there gives frame 3 without depending on
   // rounding at a boundary.
   EXPECT_FLOAT_EQ(c.getTime(), 0.875f);
}

TEST_F(AnimationController, MergeTimeStartsAtThePlayedFraction)
{
   ASSERT_NE(animation("One", {{"animationTime", "1"}}), nullptr);
   ASSERT_NE(animation("Two", {{"animationTime", "2"}, {"animationFrames", "0 1 2 3"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("One", false, -1, false));
   c.updateAnimation(0.5f);
   // Half of "One" has been played, so "Two" starts at half of its 2 s: 1.0 s, which is frame 2 at
   // 0.5 s a frame. The requested start frame 3 is ignored.
   ASSERT_TRUE(c.playAnimation("Two", false, 3, true));
   EXPECT_FLOAT_EQ(c.getTime(), 1.0f);
   EXPECT_EQ(c.getCurrentFrame(), 2);
   // The previous animation is recorded as the restore name even when auto restore is off.
   EXPECT_STREQ(c.getRestoreName(), "One");
   // Nothing played before: the start frame decides.
   zypAnimationController fresh;
   ASSERT_TRUE(fresh.playAnimation("Two", false, 1, true));
   // With no played fraction to carry over, start frame 1 gives 1 * 0.5 s.
   EXPECT_FLOAT_EQ(fresh.getTime(), 0.5f);
}

TEST_F(AnimationController, AutoRestoreReturnsOrEndsOnTheLastFrame)
{
   // Start frame 1 makes a return to the start distinguishable from a reset to frame 0.
   ASSERT_NE(animation("Loop", {{"animationFrames", "0 1 2 3"}, {"startFrame", "1"}}), nullptr);
   ASSERT_NE(animation("Hit", {{"animationFrames", "4 3"}, {"animationCycle", "0"}, {"animationTime", "0.5"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("Loop", false, -1, false));
   ASSERT_TRUE(c.playAnimation("Hit", true, -1, false));
   c.updateAnimation(0.3f);
   EXPECT_EQ(c.getCurrentFrame(), 1);
   // The time reaches 0.6 s, past the 0.5 s of "Hit". The same update switches back to "Loop", so
   // the controller is not seen as finished in between.
   c.updateAnimation(0.3f);
   EXPECT_FALSE(c.isFinished());
   EXPECT_STREQ(c.getAnimationName(), "Loop");
   // The return works like a play: the animation just left becomes the new restore name.
   EXPECT_STREQ(c.getRestoreName(), "Hit");
   EXPECT_EQ(c.getCurrentFrame(), 1);   // its start frame

   // Nothing to restore (a fresh controller; a restore animation deleted since):
   // finished on the last frame instead of a wrapped one.
   zypAnimationController alone;
   ASSERT_TRUE(alone.playAnimation("Hit", true, -1, false));
   // Wrapped, 0.6 s would be 0.1 s and show frame 0. With nothing to restore, it ends in the
   // middle of frame 1 instead: 1.5 * 0.25 s = 0.375 s.
   alone.updateAnimation(0.6f);
   EXPECT_TRUE(alone.isFinished());
   EXPECT_EQ(alone.getCurrentFrame(), 1);
   EXPECT_FLOAT_EQ(alone.getTime(), 0.375f);

   ASSERT_TRUE(c.playAnimation("Hit", true, -1, false));
   // The restore animation is held by name and looked up at the end of "Hit", so deleting it in
   // the meantime has to end like having none.
   Sim::findObject("Loop")->deleteObject();
   c.updateAnimation(0.6f);
   EXPECT_TRUE(c.isFinished());
   EXPECT_EQ(c.getCurrentFrame(), 1);
   // Index 1 of the list "4 3" is image frame 3, still that of "Hit".
   EXPECT_EQ(c.getImageFrame(), 3u);
}

TEST_F(AnimationController, ZeroTimeWarnsOnceAndDeletedBlocksStopPlaying)
{
   ASSERT_NE(animation("Still", {{"animationTime", "0"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("Still", false, -1, false));
   // With no length there is no frame to work out, so the update warns and reports no change.
   EXPECT_FALSE(c.updateAnimation(0.1f));
   // The count covers the play and the update together, so the pair may print the warning just
   // once.
   EXPECT_EQ(count("zypAnimationController::updateAnimation() - Invalid Frame#-2147483648 Selected for Animation (Still)"),
             1u);

   ASSERT_NE(animation("Walk", {}), nullptr);
   zypAnimationController walker;
   ASSERT_TRUE(walker.playAnimation("Walk", false, -1, false));
   Sim::findObject("Walk")->deleteObject();
   // The controller must not keep a dangling pointer: after the deletion it reports null and
   // updates do nothing.
   EXPECT_EQ(walker.getAnimationDatablock(), nullptr);
   EXPECT_FALSE(walker.updateAnimation(0.5f));
   ASSERT_TRUE(c.playAnimation("Still", false, -1, false));
   // Here the animation remains and the map under it goes, which must stop the playing just the
   // same.
   Sim::findObject("Strip")->deleteObject();
   EXPECT_EQ(c.getImageMap(), nullptr);
   EXPECT_FALSE(c.updateAnimation(0.5f));
}

TEST_F(AnimationController, LongCyclingPlayKeepsItsFrames)
{
   // Eight frames in one second are 0.125 s each, or 7.5 steps of 1/60 s.
   ASSERT_NE(animation("Spin", {{"animationFrames", "0 1 2 3 4 0 1 2"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("Spin", false, -1, false));
   // Over a minute of 60 steps a second: the time stays below the limit and every
   // second shows the eight frames.
   for (U32 second = 0; second < 100; second++)
   {
      U32 changes = 0;
      for (U32 i = 0; i < 60; i++)
      {
         changes += c.updateAnimation(1.0f / 60.0f);
         // The allowance of 0.1 s is larger than one step.
         ASSERT_LT(c.getTime(), zypAnimationController::CycleTimeLimit + 0.1f);
      }
      ASSERT_GE(changes, 7u) << second;
      // Summed rounding can push a change across the border between two seconds, so 7 or 9 changes
      // are accepted beside the exact 8.
      ASSERT_LE(changes, 9u) << second;
   }
   // A time far past the limit (where 1/60 s no longer changes an F32) goes on
   // from its cycle position.
   c.setTime(1048576.5f);
   // Half a second into its cycle, the time is reduced to about 0.5 before the step is added. That
   // gives 0.517 s, and 0.517 * 8 is 4.1, so frame 4.
   c.updateAnimation(1.0f / 60.0f);
   EXPECT_LT(c.getTime(), 1.0f);
   EXPECT_EQ(c.getCurrentFrame(), 4);
   U32 changes = 0;
   // 61 steps run from 0.517 s to 1.533 s, or from 4.1 to 12.3 counted in frames. That crosses the
   // eight borders 5 to 12.
   for (U32 i = 0; i < 61; i++)
      changes += c.updateAnimation(1.0f / 60.0f);
   EXPECT_EQ(changes, 8u);
}

// ---- Stream block ----

TEST_F(AnimationController, BlocksRoundTripAndRefuseBadHeaders)
{
   ASSERT_NE(animation("Loop", {}), nullptr);
   ASSERT_NE(animation("Hit", {{"animationCycle", "0"}}), nullptr);
   zypAnimationController c;
   ASSERT_TRUE(c.playAnimation("Loop", false, -1, false));
   ASSERT_TRUE(c.playAnimation("Hit", true, -1, false));
   ASSERT_TRUE(save(c, "playing.bin", 5));
   // ID, four-byte version 1, finished byte 0, auto restore 1, then the restore name and the
   // current name, each after a length byte.
   const std::vector<U8> expected = {'2', 'D', 'A', 'C', 1, 0, 0, 0, 0, 1, 4, 'L', 'o', 'o', 'p', 3, 'H', 'i', 't'};
   EXPECT_EQ(bytes("playing.bin"), expected);
   // Once per save pass.
   ASSERT_TRUE(save(c, "again.bin", 5));
   // The second save reports success yet leaves the file empty, because this key has been used for
   // this controller.
   EXPECT_TRUE(bytes("again.bin").empty());

   zypAnimationController loaded;
   ASSERT_TRUE(load(loaded, "playing.bin"));
   EXPECT_STREQ(loaded.getAnimationName(), "Hit");
   EXPECT_STREQ(loaded.getRestoreName(), "Loop");
   EXPECT_TRUE(loaded.getAutoRestore());
   // No time is stored, so the loaded animation begins again at its start frame.
   EXPECT_FLOAT_EQ(loaded.getTime(), 0.0f);
   // Loaded into a controller that plays something, the saved restore name holds.
   zypAnimationController live;
   // Starting the saved "Hit" over this one would record "Hit" as the restore name; loading must
   // put back the saved "Loop".
   ASSERT_TRUE(live.playAnimation("Hit", false, -1, false));
   ASSERT_TRUE(load(live, "playing.bin"));
   EXPECT_STREQ(live.getRestoreName(), "Loop");

   // Finished: one byte after the header, and loaded as finished, playing nothing.
   zypAnimationController done;
   ASSERT_TRUE(done.playAnimation("Hit", false, -1, false));
   // Two seconds pass the one-second end of "Hit", which neither cycles nor restores here.
   done.updateAnimation(2.0f);
   ASSERT_TRUE(save(done, "done.bin", 6));
   EXPECT_EQ(bytes("done.bin"), (std::vector<U8>{'2', 'D', 'A', 'C', 1, 0, 0, 0, 1}));
   zypAnimationController fresh;
   ASSERT_TRUE(load(fresh, "done.bin"));
   EXPECT_TRUE(fresh.isFinished());
   // The block of a finished controller has no names in it, so there is nothing to show after
   // loading.
   EXPECT_STREQ(fresh.getAnimationName(), "");

   // A null message means that just the failure is checked. That block promises a name of four
   // characters and ends after the first.
   struct Case
   {
      std::vector<U8> block;
      const char* message;
   } bad[] = {
      {{'2', 'D', 'A', 'X', 1, 0, 0, 0, 1}, "zypAnimationController::loadStream() - Invalid Stream Header ID!"},
      {{'2', 'D', 'A', 'C', 2, 0, 0, 0, 1}, "zypAnimationController::loadStream() - Could not find handler for Version 2!"},
      {{'2', 'D', 'A', 'C', 1, 0, 0, 0, 0, 1, 4, 'L'}, nullptr},
   };
   for (const Case& k : bad)
   {
      {
         // The inner scope closes and flushes the file before load() opens it.
         std::ofstream out(dir / "bad.bin", std::ios::binary);
         out.write(reinterpret_cast<const char*>(k.block.data()), std::streamsize(k.block.size()));
      }
      lines().clear();
      zypAnimationController target;
      EXPECT_FALSE(load(target, "bad.bin"));
      if (k.message)
      {
         EXPECT_TRUE(printed(k.message)) << k.message;
      }
      // After a refused block the new controller is still idle, with no half-read animation
      // playing.
      EXPECT_TRUE(target.isFinished());
   }
}

}  // namespace
