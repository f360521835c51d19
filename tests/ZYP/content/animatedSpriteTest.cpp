// Animated sprites in a real GL window: script callbacks as the scene steps (frame
// changes, the late end signal, re-arming), callbacks deleting sprites, long cycling
// play, drawing the controller's frame batched and directly, and the "2DAS" block
// through scene files, copies and clones. Skipped without a display.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypAnimatedSprite.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypStaticSprite.h"
#include "console/consoleEval.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255);

// Fixture for sprites in a GL window. SetUp builds the map "Cells" and two one-second animations
// over it; the tests then create sprites with spriteAt, advance them with stepBy and read what the
// script callbacks printed through echoed.
class AnimatedSprite : public SceneGLTest
{
protected:
   void SetUp() override
   {
      SceneGLTest::SetUp();
      // Returning here ends just this SetUp, before any scripts, images or datablocks are made
      // without a window.
      if (!opened)
         return;
      installScripts();
      // Four solid 4 x 4 cells: red, green, blue, white.
      const ColorI colours[] = {Red, Green, Blue, White};
      // The column picks the colour and the row is ignored: x 0 to 3 is red, 4 to 7 green, 8 to 11
      // blue, 12 to 15 white. A drawn pixel therefore tells which frame was shown.
      writeTestPng("anim.png", 16, 4, [&](S32 x, S32) { return colours[x / 4]; });
      // The map has to exist before the animations, which find it by name while registering.
      ASSERT_NE(cellMap("Cells", "anim.png", 4, 4), nullptr);
      // No time is set, so the default of one second applies and each of the four frames lasts
      // 0.25 s.
      ASSERT_NE(animation("Loop", "0 1 2 3", true), nullptr);
      ASSERT_NE(animation("Once", "0 1 2 3", false), nullptr);
   }

   // Builds and registers an animation of "Cells"; null when registration is refused. The fields
   // are set first because registration checks them and works out the frames.
   static zypAnimationDatablock* animation(const char* name, const char* frames, bool cycle)
   {
      zypAnimationDatablock* block = new zypAnimationDatablock;
      block->assignName(name);
      block->setDataField(StringTable->insert("imageMap"), nullptr, "Cells");
      block->setDataField(StringTable->insert("animationFrames"), nullptr, frames);
      block->setDataField(StringTable->insert("animationCycle"), nullptr, cycle ? "1" : "0");
      if (!block->registerObject())
      {
         // A block that failed to register still belongs to this function, so it is deleted
         // directly.
         delete block;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(block);
      return block;
   }

   /// A sprite in the scene, of the script class when one is given.
   zypAnimatedSprite* spriteAt(const Point2F& position, const Point2F& size, const char* name = nullptr,
                               const char* scriptClass = nullptr)
   {
      zypAnimatedSprite* sprite = new zypAnimatedSprite;
      if (name)
         sprite->assignName(name);
      // Callbacks are found through the sprite's name or its script class, so both are set before
      // registration. The tests use both ways: a sprite named "Walker" and sprites of class
      // "Doomed".
      if (scriptClass)
         sprite->setDataField(StringTable->insert("class"), nullptr, scriptClass);
      // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_TRUE(sprite->registerObject());
      Sim::getRootGroup()->addObject(sprite);
      sprite->setSize(size);
      sprite->setPosition(position);
      graph->addToScene(sprite);
      return sprite;
   }

   // Steps the scene by a chosen time instead of the clock, so frame changes fall on predictable
   // steps.
   void stepBy(F32 seconds) { zypStepScene(graph, seconds, graph->getDebugStats()); }

   /// The lines the scripts echoed since the last clear, in order.
   static std::vector<std::string> echoed()
   {
      std::vector<std::string> out;
      // rfind with position 0 is a prefix test. Lines without the "> " mark, such as engine
      // warnings, are left out, and the mark is cut off: "> end 3" becomes "end 3".
      for (const std::string& line : lines())
         if (line.rfind("> ", 0) == 0)
            out.push_back(line.substr(2));
      return out;
   }

   // Compares without alpha.
   static bool sameColour(const ColorI& a, const ColorI& b)
   {
      return a.red == b.red && a.green == b.green && a.blue == b.blue;
   }

   std::vector<U8> fileBytes(const char* name) const
   {
      // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty
      // vector.
      std::ifstream in(dir / name, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
};

// ---- Callbacks ----

TEST_F(AnimatedSprite, CallbacksFollowTheFramesAndTheEndComesAStepLate)
{
   // The end callback reports the frame too, which shows that the sprite still rests on its last
   // frame when the signal arrives.
   Con::evaluate("function Walker::onAnimationStart(%this) { echo(\"> start \" @ %this.getAnimationName()); }"
                 "function Walker::onFrameChange(%this, %frame) { echo(\"> frame \" @ %frame); }"
                 "function Walker::onAnimationEnd(%this) { echo(\"> end \" @ %this.getAnimationFrame()); }");
   zypAnimatedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(10, 10), "Walker");
   // A sprite that has played nothing counts as finished.
   EXPECT_EQ(method(sprite, "getIsAnimationFinished"), "1");
   lines().clear();
   // The first frame shown by a start calls nothing; frames 1, 2, 3, 0, 1 follow.
   EXPECT_EQ(method(sprite, "playAnimation", {"Loop"}), "1");
   method(sprite, "setFrameChangeCallback", {"true"});
   // Steps of 0.25 s are exact in F32 and land on the frame boundaries. The fourth reaches 1.0 s
   // and wraps to frame 0, the fifth shows frame 1.
   for (U32 i = 0; i < 5; i++)
      stepBy(0.25f);
   EXPECT_EQ(echoed(), (std::vector<std::string>{"start Loop", "frame 1", "frame 2", "frame 3", "frame 0", "frame 1"}));

   // Without the flag no frame call.
   method(sprite, "setFrameChangeCallback", {"0"});
   lines().clear();
   // This step moves on to frame 2, so the silence comes from the flag and not from a frame that
   // stayed the same.
   stepBy(0.25f);
   EXPECT_TRUE(echoed().empty());

   // 0.3-s steps over a non-cycling animation: the fourth finishes it on frame 3, the
   // fifth signals the end, once.
   method(sprite, "setFrameChangeCallback", {"1"});
   lines().clear();
   // The arguments after the name are auto restore, start frame and merge time; -1 takes the start
   // frame of the datablock.
   EXPECT_EQ(method(sprite, "playAnimation", {"Once", "0", "-1", "0"}), "1");
   // The time runs 0.3, 0.6, 0.9, 1.2. The first three show frames 1, 2 and 3; the fourth passes
   // the one-second end and keeps frame 3, so it makes no frame call.
   for (U32 i = 0; i < 4; i++)
      stepBy(0.3f);
   // The controller is finished already, yet no "end" line is there: the sprite signals it on the
   // following step.
   EXPECT_EQ(method(sprite, "getIsAnimationFinished"), "1");
   EXPECT_EQ(echoed(), (std::vector<std::string>{"start Once", "frame 1", "frame 2", "frame 3"}));
   lines().clear();
   stepBy(0.3f);
   // The second step would reveal a repeated end signal.
   stepBy(0.3f);
   EXPECT_EQ(echoed(), (std::vector<std::string>{"end 3"}));
   // On finishing, the time is put in the middle of the last frame: (3 + 0.5) * 0.25 = 0.875.
   EXPECT_EQ(method(sprite, "getAnimationTime"), "0.875");

   // A refused play re-arms the end signal all the same.
   lines().clear();
   // The refused play leaves "Once" finished on frame 3, so with the signal re-armed the next step
   // calls the end callback again.
   EXPECT_EQ(method(sprite, "playAnimation", {"NoSuchAnimation"}), "0");
   EXPECT_TRUE(printed("zypAnimationController::playAnimation() - Invalid zypAnimationDatablock datablock (NoSuchAnimation)"));
   stepBy(0.3f);
   EXPECT_EQ(echoed(), (std::vector<std::string>{"end 3"}));

   // Auto restore returns to the loop and signals no end.
   method(sprite, "setAnimation", {"Loop"});
   // "Loop" is playing at this point, which gives the next play something to restore.
   lines().clear();
   EXPECT_EQ(method(sprite, "playAnimation", {"Once", "true"}), "1");
   // "Once" ends on the fourth step. The two further steps leave room for a late end signal, which
   // must not come because the controller went back to playing.
   for (U32 i = 0; i < 6; i++)
      stepBy(0.3f);
   EXPECT_EQ(method(sprite, "getAnimationName"), "Loop");
   EXPECT_EQ(method(sprite, "getAnimation"), "Loop");
   // Frame changes are still echoed here, so the check looks just for lines beginning with "end".
   for (const std::string& line : echoed())
      EXPECT_NE(line.rfind("end", 0), 0u) << line;

   // The frame is the index in the frame list; setAnimationFrame jumps there.
   ASSERT_NE(animation("Back", "3 2 1 0", true), nullptr);
   method(sprite, "setAnimation", {"Back"});
   method(sprite, "setAnimationFrame", {"1"});
   // Index 1 of "3 2 1 0" is image frame 2, so the two numbers differ and cannot be mistaken for
   // each other.
   EXPECT_EQ(method(sprite, "getAnimationFrame"), "1");
   EXPECT_EQ(sprite->getController().getImageFrame(), 2u);
   EXPECT_STREQ(sprite->getDataField(StringTable->insert("animationName"), nullptr), "Back");
   // Writing the field starts that animation, just as reading it gives the current one.
   sprite->setDataField(StringTable->insert("animationName"), nullptr, "Loop");
   EXPECT_EQ(method(sprite, "getAnimationName"), "Loop");
}

TEST_F(AnimatedSprite, CallbacksDeletingSpritesRunClean)
{
   // The sprites vanish inside their own callbacks while the scene is being stepped. Three Enders
   // finish in the same step and share one $other, so the first deletes it and the later ones find
   // it gone.
   Con::evaluate("function Doomed::onFrameChange(%this, %frame) { %this.delete(); }"
                 "function Ender::onAnimationEnd(%this) { %this.delete(); $other.delete(); }"
                 "function Starter::onAnimationStart(%this) { %this.delete(); }");
   std::vector<SimObjectId> ids;
   for (U32 i = 0; i < 6; i++)
   {
      zypAnimatedSprite* sprite = spriteAt(Point2F(F32(10 + 10 * i), 50), Point2F(8, 8), nullptr, i < 3 ? "Doomed" : "Ender");
      sprite->setFrameChangeCallback(true);
      ASSERT_TRUE(sprite->playAnimation(i < 3 ? "Loop" : "Once", false, -1, false));
      // Ids are kept because the pointers dangle once the callbacks have deleted the sprites.
      ids.push_back(sprite->getId());
   }
   zypAnimatedSprite* other = spriteAt(Point2F(50, 80), Point2F(8, 8));
   Con::setVariable("$other", idText(other).c_str());
   const SimObjectId otherId = other->getId();
   // The Doomed sprites go on the first step, at their change to frame 1. The Enders finish on the
   // fourth and are deleted by the end signal on the fifth; the last three steps run over the
   // emptied scene.
   for (U32 i = 0; i < 8; i++)
      stepBy(0.3f);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_EQ(Sim::findObject(otherId), nullptr);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);

   zypAnimatedSprite* starter = spriteAt(Point2F(50, 50), Point2F(8, 8), nullptr, "Starter");
   const SimObjectId id = starter->getId();
   // The sprite is deleted while playAnimation is still running, and the call still returns its
   // result. The pointer must not be used after this line, hence the id.
   EXPECT_EQ(method(starter, "playAnimation", {"Loop"}), "1");
   EXPECT_EQ(Sim::findObject(id), nullptr);
   stepBy(0.3f);
}

TEST_F(AnimatedSprite, CyclingPastAMinuteKeepsItsFrames)
{
   Con::evaluate("function Spinner::onFrameChange(%this, %frame) { $changes++; }");
   zypAnimatedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(10, 10), "Spinner");
   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   sprite->setFrameChangeCallback(true);
   // 70 seconds of 50 steps a second: four frames a second throughout.
   for (U32 i = 0; i < 70 * 50; i++)
      stepBy(0.02f);
   // 3500 steps of 0.02 s are 70 s, so about 280 changes. The tolerance of 2 covers rounding in
   // the summed steps.
   EXPECT_NEAR(Con::getIntVariable("$changes"), 70 * 4, 2);
   // The running time is brought back into the cycle before it grows so large that small steps get
   // lost in F32.
   EXPECT_LT(sprite->getController().getTime(), zypAnimationController::CycleTimeLimit);
   EXPECT_FALSE(sprite->getController().isFinished());
}

// ---- Drawing ----

TEST_F(AnimatedSprite, DrawsTheControllerFrameBatchedOrDirectly)
{
   // Large enough to lie under the smaller sprites added later and still show around them.
   zypAnimatedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(100, 100));
   // Nothing playing: nothing drawn.
   step();
   clear();
   render();
   EXPECT_TRUE(sameColour(pixel(50, 50), ColorI(0, 0, 0)));

   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   const ColorI expected[] = {Red, Green, Blue, White};
   for (U32 frame = 0; frame < 4; frame++)
   {
      // Both ways of drawing are tried before the next step, so they must give the same frame.
      for (bool direct : {false, true})
      {
         // Turning blending off is what sends the sprite past the batch to a direct draw.
         sprite->setBlendingEnabled(!direct);
         EXPECT_EQ(zypStaticSprite::drawsBatched(*sprite), !direct);
         clear();
         const U32 before = zypQuadBatch::getDrawCount();
         render();
         // The counter covers batch draws, so a direct draw leaves it unchanged.
         EXPECT_EQ(zypQuadBatch::getDrawCount() - before, direct ? 0u : 1u);
         EXPECT_TRUE(sameColour(pixel(50, 50), expected[frame])) << frame << (direct ? " direct" : " batched");
      }
      // The fourth of these steps wraps to frame 0, which is why the large sprite is red again in
      // the checks below.
      stepBy(0.25f);
   }

   // Static and animated sprites share one batch, so their order holds.
   sprite->setBlendingEnabled(true);
   zypStaticSprite* onTop = make<zypStaticSprite>();
   onTop->setSize(Point2F(20, 20));
   onTop->setPosition(Point2F(50, 50));
   graph->addToScene(onTop);
   ASSERT_TRUE(onTop->setImageMap("Cells", 2));
   // Starts on frame 3, white. The order is animated, static, animated: the static sprite must
   // cover the first and the last one must not be lost behind it.
   zypAnimatedSprite* last = spriteAt(Point2F(70, 70), Point2F(20, 20));
   ASSERT_TRUE(last->playAnimation("Loop", false, 3, false));
   step();
   clear();
   render();
   EXPECT_TRUE(sameColour(pixel(50, 50), Blue));
   EXPECT_TRUE(sameColour(pixel(75, 75), White));
   EXPECT_TRUE(sameColour(pixel(20, 20), Red));
}

// ---- Stream block ----

TEST_F(AnimatedSprite, BlocksRoundTripThroughSceneFilesCopiesAndClones)
{
   zypAnimatedSprite* playing = spriteAt(Point2F(20, 20), Point2F(10, 10));
   zypAnimatedSprite* done = spriteAt(Point2F(40, 40), Point2F(10, 10));
   ASSERT_TRUE(done->playAnimation("Once", false, -1, false));
   // The long step finishes "Once" and the short one delivers the late end signal, so the saved
   // sprite has both states set.
   stepBy(2.0f);
   stepBy(0.1f);
   ASSERT_TRUE(done->getEndSignalled());
   ASSERT_TRUE(playing->playAnimation("Loop", false, 2, false));
   // Playing "Once" over "Loop" records "Loop" as the restore name, and both names then go into
   // the file.
   ASSERT_TRUE(playing->playAnimation("Once", true, -1, false));
   ASSERT_TRUE(graph->saveScene("out/anim.scn"));

   const std::vector<U8> bytes = fileBytes("out/anim.scn");
   // Built from a byte range, so zero bytes do not end the string and find can search the whole
   // file.
   const std::string text(bytes.begin(), bytes.end());
   const size_t at = text.find("2DAS");
   ASSERT_NE(at, std::string::npos);
   const std::vector<U8> block(bytes.begin() + at, bytes.begin() + at + 29);
   // After the ID and its four-byte number comes the end-signalled byte, then the controller's own
   // block: ID, version, finished byte, auto restore, and the restore and current names, each
   // after a length byte. Neither time nor frame is stored.
   const std::vector<U8> expected = {'2', 'D', 'A', 'S', 4, 0, 0, 0, 0, '2', 'D', 'A', 'C', 1, 0,
                                     0,   0,   0,   1,   4, 'L', 'o', 'o', 'p', 4, 'O', 'n', 'c', 'e'};
   EXPECT_EQ(block, expected);
   const size_t second = text.find("2DAS", at + 4);
   ASSERT_NE(second, std::string::npos);
   // The finished sprite has the end-signalled byte set, and its controller block stops after the
   // finished byte. It is also the end of the file.
   EXPECT_EQ(std::vector<U8>(bytes.begin() + second + 8, bytes.end()),
             (std::vector<U8>{1, '2', 'D', 'A', 'C', 1, 0, 0, 0, 1}));

   ASSERT_TRUE(graph->loadScene("out/anim.scn"));
   // Two objects and not four: loading replaces the scene's contents instead of adding to them.
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   auto* loaded = dynamic_cast<zypAnimatedSprite*>(graph->getSceneObject(0));
   auto* loadedDone = dynamic_cast<zypAnimatedSprite*>(graph->getSceneObject(1));
   ASSERT_NE(loaded, nullptr);
   ASSERT_NE(loadedDone, nullptr);
   EXPECT_STREQ(loaded->getController().getAnimationName(), "Once");
   EXPECT_STREQ(loaded->getController().getRestoreName(), "Loop");
   EXPECT_EQ(loaded->getController().getCurrentFrame(), 0);
   EXPECT_FALSE(loaded->getEndSignalled());
   // The finished one shows nothing and stays silent.
   EXPECT_TRUE(loadedDone->getController().isFinished());
   // The stored flag keeps a loaded sprite from signalling an end that was already signalled
   // before saving.
   EXPECT_TRUE(loadedDone->getEndSignalled());
   EXPECT_STREQ(loadedDone->getController().getAnimationName(), "");

   // Clones and copies play the same animation; the restore name survives a copy
   // into a sprite that plays something.
   auto* clone = dynamic_cast<zypAnimatedSprite*>(loaded->clone(false));
   ASSERT_NE(clone, nullptr);
   Sim::getRootGroup()->addObject(clone);
   EXPECT_STREQ(clone->getController().getAnimationName(), "Once");
   zypAnimatedSprite* target = spriteAt(Point2F(60, 60), Point2F(10, 10));
   // The target plays something first because an ordinary play would then record "Once" as the
   // restore name; the copy must bring over "Loop" instead.
   ASSERT_TRUE(target->playAnimation("Once", false, -1, false));
   EXPECT_TRUE(target->copy(loaded, false));
   EXPECT_STREQ(target->getController().getRestoreName(), "Loop");
   EXPECT_TRUE(target->getController().getAutoRestore());

   // A block cut short fails the load.
   std::ofstream cut(dir / "out" / "cut.scn", std::ios::binary);
   // Dropping three bytes removes the finished byte and half of the version in the last controller
   // block.
   cut.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 3));
   // Closing flushes the file before the scene reads it.
   cut.close();
   EXPECT_FALSE(graph->loadScene("out/cut.scn"));
}

}  // namespace
