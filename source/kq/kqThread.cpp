// Sequence playback of one thread: keyframes, time and position advance, triggers.
#include "kq/kqThread.h"

#include "kq/kqShapeInstance.h"

#include <cmath>

// Moves one thread through its sequence and keeps the owner's state in step. advanceTime turns
// elapsed time into a fraction of the sequence or of the running transition; advancePosition then
// marks the owner dirty, steps the transition, moves the position within 0 to 1, fires the
// triggers passed and looks up the keyframes. Trigger bits and dirty flags belong to the owner, so
// its threads share them.
const KQShape::Sequence& KQThread::getSequence() const
{
   return owner->shape->sequences[U32(sequenceIndex)];
}

void KQThread::computeKeyframes()
{
   owner->shape->getKeyframe(getSequence(), position, &keyFrame1, &keyFrame2, &keyFraction);
}

// Puts plain sequences before blended ones and, within each group, higher priority first.
bool KQThread::comesBefore(const KQThread* a, const KQThread* b)
{
   const bool blendA = (a->getSequence().flags & KQShape::Blend) != 0;
   const bool blendB = (b->getSequence().flags & KQShape::Blend) != 0;
   if (blendA != blendB)
      return !blendA;
   return a->priority > b->priority;
}

// ---- Advancing ----

void KQThread::advanceTime(F32 elapsed)
{
   const F32 duration = inTransition ? transitionDuration : getSequence().duration;
   if (!(duration > 0.0f))
      return;
   advancePosition(elapsed * timeScale / duration);
}

void KQThread::advancePosition(F32 delta)
{
   // Non-finite steps would reach the wrap count and the keyframes.
   if (!std::isfinite(delta))
      return;
   if (std::fabs(delta) > 0.00001f)
   {
      const U32 dirty = getSequence().dirtyFlags | (inTransition ? KQShapeInstance::TransformDirty : 0u);
      for (U32 i = 0; i < owner->dirtyFlags.size(); i++)
         owner->dirtyFlags[i] |= dirty;
   }

   if (inTransition)
   {
      transitionPosition += transitionDirection * delta;
      const bool below = transitionPosition < 0.0f;
      // Taken before stopTransition and setSequence get to touch the thread.
      const F32 scaled = transitionTargetScale * transitionDuration;
      if (below || transitionPosition >= 1.0f)
      {
         owner->stopTransition(this);
         if (below)
            owner->setSequence(this, previousSequenceIndex, previousPosition);
      }
      // Converts a share of the transition into a share of the sequence: 0.2 of a 0.5 second
      // transition at scale 1 is 0.05 of a 2 second sequence.
      delta = delta * scaled / getSequence().duration;
      if (!std::isfinite(delta))
         delta = 0.0f;
   }

   const KQShape::Sequence& seq = getSequence();
   const F32 before = position;
   S32 wraps = 0;
   position += delta;
   if (seq.isCyclic())
   {
      // From 0.9 a step of 0.3 gives one wrap and 0.2; from 0.1 a step of -0.3 gives wrap -1 and
      // 0.8.
      const F32 w = std::floor(position);
      // Huge steps wrap many times; the count saturates well inside S32.
      wraps = w > 1.0e6f ? 1000000 : w < -1.0e6f ? -1000000 : S32(w);
      position -= w;
      if (position < 0.0f)
         position += 1.0f;
      if (position >= 1.0f)
         position -= 1.0f;
   }
   else if (position > 1.0f)
      position = 1.0f;
   else if (!(position > 0.0f))
      position = 0.0f;

   if (tracksTriggers)
   {
      triggerStart = before;
      triggerEnd = position;
      triggerWraps = wraps;
      processTriggers();
   }
   computeKeyframes();
}

// ---- Triggers ----

void KQThread::processTriggers()
{
   const KQShape::Sequence& seq = getSequence();
   if (seq.triggerCount <= 0)
      return;
   const F32 s = triggerStart;
   const F32 e = triggerEnd;
   if (triggerWraps == 0)
      processTriggerRange(s, e);
   else if (triggerWraps == 1)
   {
      processTriggerRange(s, 1.0f);
      processTriggerRange(0.0f, e);
   }
   else if (triggerWraps == -1)
   {
      processTriggerRange(s, 0.0f);
      processTriggerRange(1.0f, e);
   }
   else if (triggerWraps > 1)
   {
      // Several wraps are replaced by one full cycle ending at e, which leaves the latest states.
      processTriggerRange(e, 1.0f);
      processTriggerRange(0.0f, e);
   }
   else
   {
      processTriggerRange(e, 0.0f);
      processTriggerRange(1.0f, e);
   }
}

void KQThread::processTriggerRange(F32 from, F32 to)
{
   const KQShape::Sequence& seq = getSequence();
   const KQShape& shape = *owner->shape;
   const S32 first = seq.firstTrigger;
   const S32 count = seq.triggerCount;
   if (first < 0 || U32(first) + U32(count) > shape.triggers.size())
      return;
   const KQShape::Trigger* triggers = shape.triggers.address() + first;
   S32 low = count;
   S32 high = count;
   // Relies on ascending positions. With triggers at 0.2, 0.5 and 0.8, going from 0.3 to 0.9 gives
   // low 1 and high 3 and fires the last two; going back swaps the bounds and fires them in
   // reverse.
   for (S32 i = count - 1; i >= 0; i--)
   {
      if (triggers[i].position >= from)
         low = i;
      if (triggers[i].position >= to)
         high = i;
   }
   U32& states = owner->triggerStates;
   if (high >= low)
   {
      for (S32 i = low; i < high; i++)
      {
         const U32 word = triggers[i].state;
         if (word & 0x80000000u)
            states |= word & 0x3FFFFFFFu;
         else
            states &= ~(word & 0x3FFFFFFFu);
      }
      return;
   }
   for (S32 i = low - 1; i >= high; i--)
   {
      const U32 word = triggers[i].state;
      // Bit 31 says whether the trigger switches its bits on. Bit 30 inverts that when playing
      // backwards, so an on trigger then switches off.
      const bool on = ((word >> 30) & 1) != ((word >> 31) & 1);
      if (on)
         states |= word & 0x3FFFFFFFu;
      else
         states &= ~(word & 0x3FFFFFFFu);
   }
}
