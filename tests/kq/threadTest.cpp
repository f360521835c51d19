// Threads: putting them on sequences, keyframes, advancing with wraps and clamps,
// triggers forwards and backwards, transitions, order and destruction.
#include "shapeTestSupport.h"

#include "kq/kqShapeInstance.h"
#include "kq/kqThread.h"

#include <cmath>
#include <limits>

using namespace shapeTest;

namespace {

/// Sequences: 0 "cycle" (cyclic, 4 keys, triggers), 1 "once" (5 keys), 2 "single"
/// (1 key, the last of the key tables), 3 "high" (priority 7), 4 "blend".
ShapeDesc threadShape()
{
   ShapeDesc s;
   for (const char* name : {"cycle", "once", "single", "high", "blend"})
      s.names.push_back(name);
   // Translation keys of node 0: cycle 0..3, once 10..14, single 99.
   for (int i = 0; i < 4; i++)
      s.nodeTranslations.push_back(V3{float(i), 0, 0});
   for (int i = 0; i < 5; i++)
      s.nodeTranslations.push_back(V3{float(10 + i), 0, 0});
   s.nodeTranslations.push_back(V3{99, 0, 0});
   // On bit 0 at 0.1, on bit 1 at 0.5, off bit 0 (on when passed backwards) at 0.8.
   s.triggers = {{0x80000001u, 0.1f}, {0x80000002u, 0.5f}, {0x40000001u, 0.8f}};

   SequenceDesc cycle;
   cycle.name = 3;
   cycle.flags = 0x10 | 0x20;
   cycle.keyframes = 4;
   cycle.sets[1] = {1};
   cycle.firstTrigger = 0;
   cycle.triggerCount = 3;
   SequenceDesc once;
   once.name = 4;
   once.keyframes = 5;
   once.duration = 2.0f;
   once.sets[1] = {1};
   once.baseTranslation = 4;
   SequenceDesc single;
   single.name = 5;
   single.keyframes = 1;
   single.sets[1] = {1};
   single.baseTranslation = 9;
   SequenceDesc high;
   high.name = 6;
   high.priority = 7;
   SequenceDesc blend;
   blend.name = 7;
   blend.flags = 0x08;
   blend.priority = 9;
   s.sequences = {cycle, once, single, high, blend};
   return s;
}

class Threads : public ShapeFilesFixture
{
protected:
   std::unique_ptr<KQShapeInstance> instance;
   KQThread* thread = nullptr;

   void SetUp() override
   {
      ShapeFilesFixture::SetUp();
      ResourceHandle handle = loadShape(threadShape());
      ASSERT_TRUE(handle);
      instance = std::make_unique<KQShapeInstance>(handle);
      thread = instance->addThread();
      ASSERT_NE(thread, nullptr);
   }
   void TearDown() override
   {
      instance.reset();
      ShapeFilesFixture::TearDown();
   }
   F32 nodeX()
   {
      instance->updateAnimation(0);
      return instance->nodeTransforms[0].getPosition().x;
   }
};

TEST_F(Threads, AddThreadStartsOnTheFirstSequenceAndMarksEverything)
{
   EXPECT_EQ(thread->sequenceIndex, 0);
   EXPECT_EQ(thread->position, 0.0f);
   EXPECT_EQ(thread->timeScale, 1.0f);
   EXPECT_FALSE(thread->inTransition);
   EXPECT_TRUE(thread->tracksTriggers);
   ASSERT_EQ(instance->threads.size(), 1u);
   EXPECT_EQ(instance->dirtyFlags[0], U32(KQShapeInstance::AllDirty));
   EXPECT_EQ(nodeX(), 0.0f);
}

TEST_F(Threads, AShapeWithoutSequencesGetsNoThread)
{
   ResourceHandle handle = loadShape(ShapeDesc(), "shapes/plain.kqf");
   KQShapeInstance plain(handle);
   plain.dirtyFlags[0] = 0;
   EXPECT_EQ(plain.addThread(), nullptr);
   EXPECT_TRUE(plain.threads.empty());
   EXPECT_EQ(plain.dirtyFlags[0], 0u);
}

TEST_F(Threads, SettingAPositionGivesTheKeyframesAroundIt)
{
   struct Case
   {
      S32 sequence;
      F32 position;
      F32 storedPosition;
      S32 key1, key2;
      F32 fraction;
   };
   const Case cases[] = {
      {0, 0.0f, 0.0f, 0, 1, 0.0f},
      {0, 0.5f, 0.5f, 2, 3, 0.0f},
      {0, 0.875f, 0.875f, 3, 0, 0.5f},
      // A cyclic sequence never holds 1.
      {0, 1.0f, 0.9999f, 3, 0, 0.9996f},
      {1, 0.5f, 0.5f, 2, 3, 0.0f},
      {1, 0.625f, 0.625f, 2, 3, 0.5f},
      {1, 1.0f, 1.0f, 4, 4, 0.0f},
      // Outside 0..1 on a non-cyclic sequence: clamped.
      {1, 1.5f, 1.0f, 4, 4, 0.0f},
      {1, -0.5f, 0.0f, 0, 1, 0.0f},
      {1, std::numeric_limits<F32>::quiet_NaN(), 0.0f, 0, 1, 0.0f},
      // One keyframe: both keys are its own.
      {2, 0.5f, 0.5f, 0, 0, 0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "sequence " << c.sequence << " at " << c.position);
      instance->setSequence(thread, c.sequence, c.position);
      EXPECT_EQ(thread->sequenceIndex, c.sequence);
      EXPECT_NEAR(thread->position, c.storedPosition, 1e-6f);
      EXPECT_EQ(thread->keyFrame1, c.key1);
      EXPECT_EQ(thread->keyFrame2, c.key2);
      EXPECT_NEAR(thread->keyFraction, c.fraction, 1e-3f);
   }
}

TEST_F(Threads, OneKeyframeSequenceReadsOnlyItsOwnKey)
{
   instance->setSequence(thread, 2, 0.5f);
   EXPECT_EQ(nodeX(), 99.0f);
}

TEST_F(Threads, AdvancingWrapsCyclicAndClampsOtherSequencesAndPassesTriggers)
{
   struct Case
   {
      S32 sequence;
      F32 start, delta;
      F32 position;
      S32 wraps;
      U32 statesBefore, statesAfter;
   };
   const Case cases[] = {
      // 0.7 to 1 (off bit 0 at 0.8), then 0 to 0.7 (on bit 0, on bit 1): each once.
      {0, 0.2f, 2.5f, 0.7f, 2, 0, 3},
      {0, 0.2f, 0.5f, 0.7f, 0, 0, 2},
      // 0.9 to 1 then 0 to 0.2: only the trigger at 0.1.
      {0, 0.9f, 0.3f, 0.2f, 1, 0, 1},
      // Backwards over the start: 0.1 down to 0 (nothing below 0.1), then 1 down to 0.9.
      {0, 0.1f, -0.2f, 0.9f, -1, 0, 0},
      // 0.2 down to 0 sets bit 0 (its bits 30 and 31 differ), 1 down to 0.7 passes the
      // trigger at 0.8 backwards, which sets bit 0.
      {0, 0.2f, -0.5f, 0.7f, -1, 0, 1},
      // Passed backwards, a trigger with bit 31 set and bit 30 clear sets its bits.
      {0, 0.6f, -0.2f, 0.4f, 0, 0, 2},
      // Two backward wraps: 0.3 down to 0, then 1 down to 0.3.
      {0, 0.5f, -2.2f, 0.3f, -2, 0, 3},
      // A trigger exactly at the end of the range waits for the next advance.
      {0, 0.2f, 0.3f, 0.5f, 0, 0, 0},
      // Non-cyclic sequences clamp and process no triggers.
      {1, 0.5f, 0.75f, 1.0f, 0, 0, 0},
      {1, 0.5f, -0.75f, 0.0f, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.delta);
      instance->setSequence(thread, c.sequence, c.start);
      instance->triggerStates = c.statesBefore;
      thread->advancePosition(c.delta);
      EXPECT_NEAR(thread->position, c.position, 1e-5f);
      if (c.sequence == 0)
         EXPECT_EQ(thread->triggerWraps, c.wraps);
      EXPECT_EQ(instance->triggerStates, c.statesAfter);
   }
   // The trigger at the end of the last cyclic range acts at the next step.
   instance->setSequence(thread, 0, 0.2f);
   instance->triggerStates = 0;
   thread->advancePosition(0.3f);
   EXPECT_EQ(instance->triggerStates, 0u);
   thread->advancePosition(0.1f);
   EXPECT_EQ(instance->triggerStates, 2u);
}

TEST_F(Threads, TimeTurnsIntoPositionAndBadStepsChangeNothing)
{
   instance->setSequence(thread, 1, 0.0f);
   thread->timeScale = 0.5f;
   thread->advanceTime(1.0f);  // 1 s x 0.5 over 2 s
   EXPECT_NEAR(thread->position, 0.25f, 1e-6f);
   EXPECT_EQ(thread->keyFrame1, 1);

   for (F32 bad : {std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::infinity(),
                   -std::numeric_limits<F32>::infinity()})
   {
      thread->advanceTime(bad);
      thread->advancePosition(bad);
      EXPECT_NEAR(thread->position, 0.25f, 1e-6f);
   }

   // A step of at most 0.00001 marks nothing.
   instance->updateAnimation(0);
   thread->advancePosition(0.000005f);
   EXPECT_EQ(instance->dirtyFlags[0], 0u);
   thread->advancePosition(0.1f);
   EXPECT_EQ(instance->dirtyFlags[0] & KQShapeInstance::TransformDirty, U32(KQShapeInstance::TransformDirty));

   // A playing cyclic sequence moves its node between keys.
   instance->setSequence(thread, 0, 0.0f);
   thread->timeScale = 1.0f;
   thread->advanceTime(0.375f);  // key 1 to 2, halfway
   EXPECT_NEAR(nodeX(), 1.5f, 1e-5f);
}

TEST_F(Threads, TransitionCrossFadesFromTheStartPose)
{
   instance->setSequence(thread, 1, 0.0f);  // node x 10
   EXPECT_EQ(nodeX(), 10.0f);
   instance->transitionToSequence(thread, 0, 0.0f, 2.0f);  // towards x 0
   EXPECT_TRUE(thread->inTransition);
   ASSERT_EQ(instance->transitionThreads.size(), 1u);
   EXPECT_TRUE(instance->transitionTranslationNodes.test(0));
   EXPECT_EQ(thread->previousSequenceIndex, 1);
   EXPECT_EQ(nodeX(), 10.0f);

   thread->advanceTime(0.5f);  // a quarter of the transition; the sequence moves 0.25 x 2 / 1
   EXPECT_NEAR(thread->transitionPosition, 0.25f, 1e-6f);
   EXPECT_NEAR(thread->position, 0.5f, 1e-6f);
   // Start 10, current key 2 (position 0.5 of 4 keys): 10 + 0.25 x (2 - 10).
   EXPECT_NEAR(nodeX(), 8.0f, 1e-4f);

   thread->advanceTime(1.5f);
   EXPECT_FALSE(thread->inTransition);
   EXPECT_TRUE(instance->transitionThreads.empty());
   EXPECT_TRUE(instance->transitionTranslationNodes.isEmpty());
   EXPECT_EQ(thread->sequenceIndex, 0);
}

TEST_F(Threads, TransitionRunningBelowZeroReturnsToThePreviousSequence)
{
   instance->setSequence(thread, 1, 0.3f);
   thread->timeScale = -1.0f;
   instance->transitionToSequence(thread, 0, 0.5f, 1.0f);
   EXPECT_EQ(thread->transitionDirection, -1.0f);
   // A forward step runs the transition backwards, below 0.
   thread->advancePosition(0.2f);
   EXPECT_FALSE(thread->inTransition);
   EXPECT_TRUE(instance->transitionThreads.empty());
   EXPECT_EQ(thread->sequenceIndex, 1);
   // Back at 0.3, then the step scaled by 1 s over the 2 s of "once".
   EXPECT_NEAR(thread->position, 0.4f, 1e-5f);
}

TEST_F(Threads, SecondTransitionRestartsTheFirstWithItsRemainingTime)
{
   KQThread* second = instance->addThread();
   ASSERT_NE(second, nullptr);
   instance->transitionToSequence(thread, 1, 0.0f, 2.0f);
   thread->advanceTime(0.5f);
   EXPECT_NEAR(thread->transitionPosition, 0.25f, 1e-6f);
   instance->transitionToSequence(second, 2, 0.0f, 1.0f);
   EXPECT_NEAR(thread->transitionDuration, 1.5f, 1e-6f);
   EXPECT_EQ(thread->transitionPosition, 0.0f);
   EXPECT_EQ(instance->transitionThreads.size(), 2u);

   // Stopping one leaves the other's sets in the instance's.
   instance->setSequence(second, 3, 0.0f);
   ASSERT_EQ(instance->transitionThreads.size(), 1u);
   EXPECT_EQ(instance->transitionThreads[0], thread);
   EXPECT_TRUE(instance->transitionTranslationNodes.test(0));

   // Destroying a thread in transition takes it out of the transition list.
   instance->destroyThread(thread);
   EXPECT_TRUE(instance->transitionThreads.empty());
   ASSERT_EQ(instance->threads.size(), 1u);
   EXPECT_EQ(instance->threads[0], second);
}

TEST_F(Threads, ThreadsSortNonBlendingFirstThenByPriority)
{
   KQThread* high = instance->addThread();
   KQThread* blend = instance->addThread();
   instance->setSequence(high, 3, 0.0f);
   instance->setSequence(blend, 4, 0.0f);
   instance->setSequence(thread, 1, 0.0f);
   // blend (priority 9) goes last, high (7) before thread (0).
   instance->threads[0] = blend;
   instance->threads[1] = thread;
   instance->threads[2] = high;
   instance->updateAnimation(0);
   ASSERT_EQ(instance->threads.size(), 3u);
   EXPECT_EQ(instance->threads[0], high);
   EXPECT_EQ(instance->threads[1], thread);
   EXPECT_EQ(instance->threads[2], blend);

   // Destroying one moves the later ones down; null and strangers are ignored.
   instance->destroyThread(thread);
   instance->destroyThread(nullptr);
   ASSERT_EQ(instance->threads.size(), 2u);
   EXPECT_EQ(instance->threads[0], high);
   EXPECT_EQ(instance->threads[1], blend);
   EXPECT_EQ(instance->dirtyFlags[0], U32(KQShapeInstance::AllDirty));
}

}  // namespace
