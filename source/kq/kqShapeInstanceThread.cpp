// The threads of a shape instance: adding and destroying them, putting them on
// sequences, transitions between sequences and the transition start pose.
#include "kq/kqShapeInstance.h"

#include "kq/kqPoseArrays.h"
#include "kq/kqThread.h"

#include <cmath>

namespace {

// Puts playback threads on sequences and blends them from one sequence to the next. Setting a
// sequence, starting a transition and ending one meet in a shared routine that copies the current
// pose as the start pose for the running transitions. That pose must therefore be brought up to
// date before any thread changes. The instance also keeps the union of nodes touched by its
// transitions and a flag saying whether some thread animates scale; both are rebuilt by a scan
// when a thread drops out.
S16 quantise(F32 v)
{
   // The cast truncates toward zero, so 0.5 gives 16383.5 and is stored as 16383. Input has to lie
   // in -1..1 to fit 16 bits.
   return S16(v * 32767.0f);
}

Quat16 toQuat16(const QuatF& q)
{
   Quat16 out;
   out.x = quantise(q.x);
   out.y = quantise(q.y);
   out.z = quantise(q.z);
   out.w = quantise(q.w);
   return out;
}

bool validSequence(const KQShape* shape, S32 index)
{
   return shape && index >= 0 && U32(index) < shape->sequences.size();
}

// Compares addresses only and never reads through the pointer; -1 means absent.
S32 findThread(const Vector<KQThread*>& list, const KQThread* thread)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == thread)
         return S32(i);
   return -1;
}

}  // namespace

void KQShapeInstance::markAllDirty(U32 bits)
{
   for (U32 i = 0; i < dirtyFlags.size(); i++)
      dirtyFlags[i] |= bits;
}

// ---- Adding and destroying ----

KQThread* KQShapeInstance::addThread()
{
   if (!shape || shape->sequences.empty())
      return nullptr;
   KQThread* thread = new KQThread(this);
   threads.push_back(thread);
   putOnSequence(thread, 0, 0.0f);
   markAllDirty(AllDirty);
   // The thread is already in the list here, so a rescan triggered by this call includes it.
   updateScaleAnimated(thread->getSequence(), scaleAnimated);
   return thread;
}

void KQShapeInstance::destroyThread(KQThread* thread)
{
   if (!thread)
      return;
   const S32 index = findThread(threads, thread);
   // A thread that is not in this instance's list is left alone, before anything reads its fields.
   if (index < 0)
      return;
   // Must precede the delete, or transitionThreads would keep a dangling pointer.
   stopTransition(thread);
   threads.erase(U32(index));
   delete thread;
   markAllDirty(AllDirty);
   // Runs after the erase so that the removed thread's sequence no longer counts.
   recomputeScaleAnimated();
}

// ---- Sequences ----

void KQShapeInstance::putOnSequence(KQThread* thread, S32 sequence, F32 position)
{
   // The index is not checked here; callers do that first. A NaN position fails the greater-than
   // test below and becomes 0, while 1.5 becomes 1, or 0.9999 on a cyclic sequence.
   const KQShape::Sequence& seq = shape->sequences[U32(sequence)];
   thread->sequenceIndex = sequence;
   thread->priority = seq.priority;
   // Keyframes need a position inside 0..1; a cyclic one stays below 1.
   if (!(position > 0.0f))
      position = 0.0f;
   if (position > 1.0f)
      position = 1.0f;
   if (seq.isCyclic() && position > 0.9999f)
      position = 0.9999f;
   thread->position = position;
   thread->tracksTriggers = (seq.flags & KQShape::MakePath) != 0;
   thread->computeKeyframes();
}

void KQShapeInstance::setSequence(KQThread* thread, S32 sequence, F32 position)
{
   if (!thread || thread->owner != this || !validSequence(shape, sequence))
      return;
   // Other threads may still be blending, and the refresh at the end restarts them from this pose,
   // so it is taken before this thread jumps.
   if (!transitionThreads.empty())
      updateAllNodePoses();
   stopTransition(thread);
   putOnSequence(thread, sequence, position);
   markAllDirty(AllDirty);
   updateScaleAnimated(thread->getSequence(), scaleAnimated);
   refreshTransitionStart();
}

void KQShapeInstance::transitionToSequence(KQThread* thread, S32 sequence, F32 position, F32 duration)
{
   if (!thread || thread->owner != this || !validSequence(shape, sequence))
      return;
   // A transition needs time to run over.
   if (!(duration > 0.0f) || !std::isfinite(duration))
   {
      setSequence(thread, sequence, position);
      return;
   }
   // Poses the shape with the old sequence still in place; this is what the new transition starts
   // from.
   updateAllNodePoses();
   const KQShape::Sequence& old = thread->getSequence();
   // A thread interrupted in mid-transition keeps its node sets. Going from A to B and then to C
   // before B is reached leaves the nodes of both A and B in the blend.
   if (!thread->inTransition)
   {
      thread->transitionRotationNodes.clear();
      thread->transitionTranslationNodes.clear();
      thread->transitionScaleNodes.clear();
   }
   thread->transitionRotationNodes.insertAll(old.rotationMatters);
   thread->transitionTranslationNodes.insertAll(old.translationMatters);
   thread->transitionScaleNodes.insertAll(old.scaleMatters);
   // Saved before putOnSequence overwrites the index and position.
   thread->previousSequenceIndex = thread->sequenceIndex;
   thread->previousPosition = thread->position;
   thread->transitionDuration = duration;
   thread->transitionPosition = 0.0f;
   // A time scale of exactly 0 counts as backward.
   thread->transitionDirection = thread->timeScale > 0.0f ? 1.0f : -1.0f;
   thread->inTransition = true;
   thread->transitionTargetScale = 1.0f;
   putOnSequence(thread, sequence, position);

   markAllDirty(AllDirty);
   const KQShape::Sequence& seq = thread->getSequence();
   updateScaleAnimated(seq, scaleAnimated);
   transitionRotationNodes.insertAll(thread->transitionRotationNodes);
   transitionRotationNodes.insertAll(seq.rotationMatters);
   transitionTranslationNodes.insertAll(thread->transitionTranslationNodes);
   transitionTranslationNodes.insertAll(seq.translationMatters);
   transitionScaleNodes.insertAll(thread->transitionScaleNodes);
   transitionScaleNodes.insertAll(seq.scaleMatters);
   // An interrupted thread is already listed, and a second entry would have its duration shortened
   // twice by the refresh.
   if (findThread(transitionThreads, thread) < 0)
      transitionThreads.push_back(thread);
   refreshTransitionStart();
}

void KQShapeInstance::stopTransition(KQThread* thread)
{
   if (!thread->inTransition)
      return;
   // With other transitions left, their new start pose must still include this thread's blend, so
   // it is computed before the flag is cleared.
   if (transitionThreads.size() > 1)
      updateAllNodePoses();
   thread->inTransition = false;
   const S32 index = findThread(transitionThreads, thread);
   if (index >= 0)
      transitionThreads.erase(U32(index));
   // The sets are unions, so one thread's nodes cannot simply be taken out: another transition may
   // share them. They are rebuilt from the threads that remain.
   transitionRotationNodes.clear();
   transitionTranslationNodes.clear();
   transitionScaleNodes.clear();
   for (U32 i = 0; i < transitionThreads.size(); i++)
   {
      const KQThread* other = transitionThreads[i];
      const KQShape::Sequence& seq = other->getSequence();
      transitionRotationNodes.insertAll(other->transitionRotationNodes);
      transitionRotationNodes.insertAll(seq.rotationMatters);
      transitionTranslationNodes.insertAll(other->transitionTranslationNodes);
      transitionTranslationNodes.insertAll(seq.translationMatters);
      transitionScaleNodes.insertAll(other->transitionScaleNodes);
      transitionScaleNodes.insertAll(seq.scaleMatters);
   }
   markAllDirty(ThreadDirty);
   refreshTransitionStart();
}

// ---- Scale ----

void KQShapeInstance::updateScaleAnimated(const KQShape::Sequence& sequence, bool wasAnimated)
{
   // Losing scale needs a full scan, because another thread may still animate it; gaining it just
   // sets the flag. In the other two cases the flag is already right.
   const bool animates = (sequence.flags & KQShape::AnyScale) != 0;
   if (wasAnimated && !animates)
      recomputeScaleAnimated();
   else if (!wasAnimated && animates)
      scaleAnimated = true;
}

void KQShapeInstance::recomputeScaleAnimated()
{
   scaleAnimated = false;
   for (U32 i = 0; i < threads.size(); i++)
      if (threads[i]->getSequence().flags & KQShape::AnyScale)
         scaleAnimated = true;
}

// ---- Transition start pose ----

void KQShapeInstance::refreshTransitionStart()
{
   if (transitionThreads.empty() || !shape)
      return;
   const U32 nodeCount = shape->nodes.size();
   const KQPoseArrays& pose = KQPoseArrays::get();
   // Leaving here keeps the stored start pose and the transition timing as they were.
   if (pose.rotations.size() < nodeCount)
      return;
   transitionRotations.setSize(nodeCount);
   transitionTranslations.setSize(nodeCount);
   // Only nodes in the transition sets are written; other entries hold no meaningful start value.
   for (S32 i = transitionRotationNodes.start(); i < S32(nodeCount); transitionRotationNodes.next(i))
      transitionRotations[U32(i)] = toQuat16(pose.rotations[U32(i)]);
   for (S32 i = transitionTranslationNodes.start(); i < S32(nodeCount); transitionTranslationNodes.next(i))
      transitionTranslations[U32(i)] = pose.translations[U32(i)];

   // One representation is stored, the most general the shape's flags name. Arbitrary scale shares
   // the aligned array for its factors and adds a rotation per node.
   const U32 scaleKind = shape->flags & KQShape::AnyScale;
   if (scaleKind & KQShape::ArbitraryScale)
   {
      transitionAlignedScales.setSize(nodeCount);
      transitionArbitraryScaleRots.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.start(); i < S32(nodeCount); transitionScaleNodes.next(i))
      {
         transitionAlignedScales[U32(i)] = pose.arbitraryScales[U32(i)].factors;
         transitionArbitraryScaleRots[U32(i)] = toQuat16(pose.arbitraryScales[U32(i)].rotation);
      }
   }
   else if (scaleKind & KQShape::AlignedScale)
   {
      transitionAlignedScales.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.start(); i < S32(nodeCount); transitionScaleNodes.next(i))
         transitionAlignedScales[U32(i)] = pose.alignedScales[U32(i)];
   }
   else if (scaleKind & KQShape::UniformScale)
   {
      transitionUniformScales.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.start(); i < S32(nodeCount); transitionScaleNodes.next(i))
         transitionUniformScales[U32(i)] = pose.uniformScales[U32(i)];
   }

   for (U32 i = 0; i < transitionThreads.size(); i++)
   {
      KQThread* thread = transitionThreads[i];
      if (!thread->inTransition)
         continue;
      // The blend restarts from the captured pose but should end when it would have: 2.0 long at
      // position 0.25 becomes 1.5 long at position 0. The duration has to be computed before the
      // position is reset.
      thread->transitionDuration = (1.0f - thread->transitionPosition) * thread->transitionDuration;
      thread->transitionPosition = 0.0f;
   }
}
