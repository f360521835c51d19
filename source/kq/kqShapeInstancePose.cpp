// The pose of a shape instance: node transforms from the rest values and the
// threads' keys (owned by priority, blended, cross-faded), object visibility and
// frames, and animated-material frames, per subtree and only where dirty.
#include "kq/kqShapeInstance.h"

#include "kq/kqPoseArrays.h"
#include "kq/kqThread.h"
#include "math/mathQuat.h"

#include <algorithm>
#include <cmath>

namespace {

/// A 16-bit quaternion decoded: each component times 1/32767.
QuatF decodeQuat16(const Quat16& q)
{
   // A stored 32767 decodes to about 1.0 and 0 to 0. The decoded quaternion is not normalised
   // here.
   const F32 scale = 3.05185094e-05f;
   return QuatF(F32(q.x) * scale, F32(q.y) * scale, F32(q.z) * scale, F32(q.w) * scale);
}

Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
   return Point3F(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

/// Key index of ordinal j at a keyframe, or -1 outside a table of size.
S32 keyIndex(S32 base, S32 ordinal, S32 keyframes, S32 frame, U32 size)
{
   // Each member of a set has its keyframes stored side by side, so member 2 of a sequence with
   // base 10 and 5 keyframes has frame 3 at 10 + 2 * 5 + 3 = 23. The sum is 64-bit so that large
   // values from the shape cannot wrap round and pass the range test.
   const S64 index = S64(base) + S64(ordinal) * keyframes + frame;
   return index >= 0 && index < S64(size) ? S32(index) : -1;
}

/// The interpolated values of a thread's keys for one member of a set.
class KeyReader
{
public:
   // The sequence is fetched once, here, and everything is held by reference. A reader must not
   // outlive its thread, nor be kept across a change of the thread's sequence.
   KeyReader(const KQShape& shape, const KQThread& thread)
      : mShape(shape), mSeq(thread.getSequence()), mThread(thread)
   {
   }

   // The argument j of these readers is the ordinal of a node within the matching set of the
   // sequence, not the node index. Callers have to count set members while they walk the set.
   QuatF rotation(S32 j) const
   {
      const S32 a = index(mSeq.baseRotation, j, mThread.keyFrame1, mShape.nodeRotations.size());
      const S32 b = index(mSeq.baseRotation, j, mThread.keyFrame2, mShape.nodeRotations.size());
      // If either key lies outside the table the result is the identity rather than the one key
      // that exists, so a half-valid pair never gets blended.
      if (a < 0 || b < 0)
         return QuatF(0.0f, 0.0f, 0.0f, 1.0f);
      return KQShapeInstance::interpolateRotation(decodeQuat16(mShape.nodeRotations[U32(a)]),
                                                  decodeQuat16(mShape.nodeRotations[U32(b)]), mThread.keyFraction);
   }

   Point3F translation(S32 j) const
   {
      const S32 a = index(mSeq.baseTranslation, j, mThread.keyFrame1, mShape.nodeTranslations.size());
      const S32 b = index(mSeq.baseTranslation, j, mThread.keyFrame2, mShape.nodeTranslations.size());
      if (a < 0 || b < 0)
         return Point3F(0.0f, 0.0f, 0.0f);
      return lerp(mShape.nodeTranslations[U32(a)], mShape.nodeTranslations[U32(b)], mThread.keyFraction);
   }

   /// The scale of the sequence's own kind as rotation and factors.
   void scale(S32 j, QuatF* rotation, Point3F* factors) const
   {
      *rotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
      *factors = Point3F(1.0f, 1.0f, 1.0f);
      const F32 t = mThread.keyFraction;
      // The kinds are tested from the most general to the simplest and only the first match is
      // read. A sequence with none of the flags, or with keys outside the table, leaves the
      // identity rotation and factors of 1 set above, which is no scaling.
      if (mSeq.flags & KQShape::ArbitraryScale)
      {
         // One index serves both tables, so the shorter of the two sets the limit.
         const U32 size = std::min(mShape.nodeArbitraryScaleRots.size(), mShape.nodeArbitraryScaleFactors.size());
         const S32 a = index(mSeq.baseScale, j, mThread.keyFrame1, size);
         const S32 b = index(mSeq.baseScale, j, mThread.keyFrame2, size);
         if (a < 0 || b < 0)
            return;
         *rotation = KQShapeInstance::interpolateRotation(decodeQuat16(mShape.nodeArbitraryScaleRots[U32(a)]),
                                                          decodeQuat16(mShape.nodeArbitraryScaleRots[U32(b)]), t);
         *factors = lerp(mShape.nodeArbitraryScaleFactors[U32(a)], mShape.nodeArbitraryScaleFactors[U32(b)], t);
      }
      else if (mSeq.flags & KQShape::AlignedScale)
      {
         const S32 a = index(mSeq.baseScale, j, mThread.keyFrame1, mShape.nodeAlignedScales.size());
         const S32 b = index(mSeq.baseScale, j, mThread.keyFrame2, mShape.nodeAlignedScales.size());
         if (a >= 0 && b >= 0)
            *factors = lerp(mShape.nodeAlignedScales[U32(a)], mShape.nodeAlignedScales[U32(b)], t);
      }
      else if (mSeq.flags & KQShape::UniformScale)
      {
         const S32 a = index(mSeq.baseScale, j, mThread.keyFrame1, mShape.nodeUniformScales.size());
         const S32 b = index(mSeq.baseScale, j, mThread.keyFrame2, mShape.nodeUniformScales.size());
         if (a >= 0 && b >= 0)
         {
            // Keys of 2 and 4 at a fraction of 0.25 give 2 * 0.75 + 4 * 0.25 = 2.5, which is then
            // used for all three axes.
            const F32 u = mShape.nodeUniformScales[U32(a)] * (1.0f - t) + mShape.nodeUniformScales[U32(b)] * t;
            *factors = Point3F(u, u, u);
         }
      }
   }

   // Unlike the node readers this returns one raw key, since visibility and frames are blended by
   // different rules in animateObjects. The result points into the shape and is null when the key
   // is outside the table.
   const KQShape::ObjectState* objectState(S32 j, S32 frame) const
   {
      const S32 i = index(mSeq.baseObjectState, j, frame, mShape.objectStates.size());
      return i < 0 ? nullptr : &mShape.objectStates[U32(i)];
   }

private:
   S32 index(S32 base, S32 j, S32 frame, U32 size) const
   {
      return keyIndex(base, j, mSeq.keyframeCount, frame, size);
   }

   const KQShape& mShape;
   const KQShape::Sequence& mSeq;
   const KQThread& mThread;
};

bool isBlend(const KQThread* thread)
{
   return (thread->getSequence().flags & KQShape::Blend) != 0;
}

/// The position of the first blending thread (the count when none).
U32 firstBlend(const Vector<KQThread*>& threads)
{
   // The callers treat all threads before this position as owners and all threads from it on as
   // blends. That split is right only while the list holds its blending threads last, so it
   // depends on the order made by sortThreads.
   for (U32 i = 0; i < threads.size(); i++)
      if (isBlend(threads[i]))
         return i;
   return threads.size();
}

}  // namespace

// ---- Updating ----

void KQShapeInstance::updateAnimation(S32 level)
{
   if (!shape || level < 0 || U32(level) >= shape->details.size())
      return;
   const S32 subtree = shape->details[U32(level)].subtree;
   // A negative subtree marks a level without nodes or objects of its own, so there is nothing to
   // update.
   if (subtree < 0 || U32(subtree) >= dirtyFlags.size())
      return;
   // The word is copied first because updateIflFrames clears its bit in the words of all subtrees.
   // The steps below decide by the copy.
   const U32 dirty = dirtyFlags[U32(subtree)];
   // Sorting has to come before the other steps: they let the first thread in the list that
   // animates a node, object or material win.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & IflDirty)
      updateIflFrames();
   if (dirty & TransformDirty)
      updateNodePose(subtree);
   if (dirty & (VisibilityDirty | FrameDirty | MaterialFrameDirty))
      updateObjectStates(subtree, dirty);
   // The whole word is cleared, including bits such as DecalFrameDirty that no step above acts on.
   dirtyFlags[U32(subtree)] = 0;
}

void KQShapeInstance::initialisePose()
{
   if (!shape)
      return;
   markAllDirty(AllDirty);
   for (U32 level = 0; level < shape->details.size(); level++)
   {
      const S32 subtree = shape->details[level].subtree;
      // Several detail levels can share one subtree. The first of them clears the word, so the
      // later ones fail the TransformDirty test and the subtree is posed only once.
      if (subtree >= 0 && U32(subtree) < dirtyFlags.size() && (dirtyFlags[U32(subtree)] & TransformDirty))
      {
         updateAnimation(S32(level));
         dirtyFlags[U32(subtree)] = 0;
      }
   }
}

void KQShapeInstance::updateAllNodePoses()
{
   if (!shape)
      return;
   // Only the transform bit is raised and cleared here, so other pending work stays marked for the
   // next updateAnimation. The threads are used in their present order, without a sort.
   markAllDirty(TransformDirty);
   for (U32 i = 0; i < dirtyFlags.size(); i++)
   {
      if (dirtyFlags[i] & TransformDirty)
         updateNodePose(S32(i));
      dirtyFlags[i] &= ~U32(TransformDirty);
   }
}

void KQShapeInstance::sortThreads()
{
   // A stable sort keeps threads that compare equal in their existing order. With an unstable one,
   // two equal threads could swap between updates and a node they both animate would jump from one
   // to the other.
   std::stable_sort(threads.begin(), threads.end(), KQThread::comesBefore);
   std::stable_sort(transitionThreads.begin(), transitionThreads.end(), KQThread::comesBefore);
}

// ---- Interpolation ----

QuatF KQShapeInstance::interpolateRotation(const QuatF& from, const QuatF& to, F32 t)
{
   // A quaternion and its negative describe the same rotation. Flipping one when the dot product
   // is negative makes the blend take the shorter way round, and keeps the sum from shrinking
   // towards zero between opposite inputs.
   QuatF a = from;
   if (a.x * to.x + a.y * to.y + a.z * to.z + a.w * to.w < 0.0f)
      a.set(-a.x, -a.y, -a.z, -a.w);
   QuatF q(a.x + t * (to.x - a.x), a.y + t * (to.y - a.y), a.z + t * (to.z - a.z), a.w + t * (to.w - a.w));
   // The blend of two unit quaternions is shorter than 1, so it is scaled by an approximation of 1
   // / sqrt(m), where m is the squared length. Two quadratics, split at 0.857, replace the square
   // root. After the flip above, m stays between 0.5 and 1 for unit inputs and t in 0..1. At m = 1
   // the factor is 1.00004, at m = 0.5 it is 1.391 against an exact 1.414.
   const F32 m = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
   const F32 f = m < 0.857f ? m * (0.699368f * m - 1.819985f) + 2.126369f
                            : m * (0.454012f * m - 1.403517f) + 1.949542f;
   q.set(q.x * f, q.y * f, q.z * f, q.w * f);
   return q;
}

void KQShapeInstance::applyArbitraryScale(MatrixF& transform, const QuatF& rotation, const Point3F& factors)
{
   MatrixF r;
   rotation.setMatrix(&r);
   // The transpose stands in for the inverse, which holds only because r is a pure rotation.
   MatrixF inverse = r;
   inverse.transpose();
   MatrixF s = r;
   s.scale(factors);
   s.mul(inverse);
   transform.mul(s);
}

// ---- Node pose ----

void KQShapeInstance::updateNodePose(S32 subtree)
{
   const U32 nodeCount = shape->nodes.size();
   if (nodeCount == 0 || U32(subtree) >= shape->subtreeFirstNode.size())
      return;
   // The node range of the subtree is half open: first is included, end is not.
   const S32 first = shape->subtreeFirstNode[U32(subtree)];
   const S32 end = first + shape->subtreeNodeCount[U32(subtree)];
   // These arrays are working storage that applyOwningThread and crossFadeTransitions fetch again
   // through get(), so what is written here is what they read. They are sized for all nodes
   // because entries are indexed by the shape's node index, not relative to first.
   KQPoseArrays& pose = KQPoseArrays::get();
   pose.reserveNodes(nodeCount);
   const U32 scaleKind = shape->flags & KQShape::AnyScale;
   // When scaling is false the scale entries are neither written nor read in this pass, so they
   // may hold old values.
   const bool scaling = scaleAnimated && scaleKind != 0;

   // Nodes no owning thread animates take their rest values.
   KQIntegerSet restRotation, restTranslation, restScale;
   for (S32 i = 0; i < S32(nodeCount); i++)
   {
      restRotation.set(i);
      restTranslation.set(i);
      restScale.set(i);
   }
   // Only owning threads take nodes away from the rest sets. A node touched just by blending
   // threads still needs its rest pose as the base for their deltas.
   const U32 owners = firstBlend(threads);
   for (U32 t = 0; t < owners; t++)
   {
      const KQShape::Sequence& seq = threads[t]->getSequence();
      for (U32 w = 0; w < KQIntegerSet::WordCount; w++)
      {
         restRotation.mBits[w] &= ~seq.rotationMatters.mBits[w];
         restTranslation.mBits[w] &= ~seq.translationMatters.mBits[w];
         restScale.mBits[w] &= ~seq.scaleMatters.mBits[w];
      }
   }
   for (S32 i = first; i < end; i++)
   {
      if (restRotation.test(i))
      {
         pose.rotations[U32(i)] = decodeQuat16(shape->defaultRotations[U32(i)]);
         // The null matters: transitionPositionOf reads this entry to find the node's owner, and a
         // pointer left from an earlier pass would give it the wrong thread.
         pose.rotationThreads[U32(i)] = nullptr;
      }
      if (restTranslation.test(i))
      {
         pose.translations[U32(i)] = shape->defaultTranslations[U32(i)];
         pose.translationThreads[U32(i)] = nullptr;
      }
      if (scaling && restScale.test(i))
      {
         // All three forms are reset, since the shape's scale flags choose only later which one is
         // read.
         pose.uniformScales[U32(i)] = 1.0f;
         pose.alignedScales[U32(i)] = Point3F(1.0f, 1.0f, 1.0f);
         pose.arbitraryScales[U32(i)] = KQPoseArrays::ArbitraryScale();
         pose.scaleThreads[U32(i)] = nullptr;
      }
   }

   // The rest sets now serve as the done sets. Nodes at rest are already marked, animated ones are
   // clear. If threads 0 and 1 both animate node 5, thread 0 sets it and marks it, and thread 1
   // then skips it.
   for (U32 t = 0; t < owners; t++)
      applyOwningThread(threads[t], first, end, scaling, restRotation, restTranslation, restScale);
   // Fading works on separate rotations, translations and scales, so it must run before they are
   // merged into matrices. Blending threads are applied later and are not faded.
   if (!transitionThreads.empty())
      crossFadeTransitions(first, end, scaling);

   for (S32 i = first; i < end; i++)
   {
      MatrixF& local = nodeTransforms[U32(i)];
      pose.rotations[U32(i)].setMatrix(&local);
      local.setPosition(pose.translations[U32(i)]);
      if (!scaling)
         continue;
      // The form is chosen by the shape's flags, not by those of the sequence that supplied the
      // keys. This is why applyOwningThread fills all three forms.
      if (scaleKind & KQShape::ArbitraryScale)
         applyArbitraryScale(local, pose.arbitraryScales[U32(i)].rotation, pose.arbitraryScales[U32(i)].factors);
      else if (scaleKind & KQShape::AlignedScale)
         local.scale(pose.alignedScales[U32(i)]);
      else
         local.scale(Point3F(pose.uniformScales[U32(i)], pose.uniformScales[U32(i)], pose.uniformScales[U32(i)]));
   }

   // The deltas apply in each node's local space, so they must come after the local matrices are
   // built and before the parents are multiplied in.
   for (U32 t = owners; t < threads.size(); t++)
      applyBlendThread(threads[t], first, end);

   // Parents of lower index are final when their children use them.
   for (S32 i = first; i < end; i++)
   {
      const S32 parent = shape->nodes[U32(i)].parentIndex;
      // The local matrix is copied because the product is written back into the same entry it is
      // read from. A node without a valid parent keeps its local transform as its final one.
      if (parent >= 0 && U32(parent) < nodeCount)
         nodeTransforms[U32(i)].mul(nodeTransforms[U32(parent)], MatrixF(nodeTransforms[U32(i)]));
   }
}

void KQShapeInstance::applyOwningThread(KQThread* thread, S32 first, S32 end, bool scaling, KQIntegerSet& rotationDone,
                                        KQIntegerSet& translationDone, KQIntegerSet& scaleDone)
{
   KQPoseArrays& pose = KQPoseArrays::get();
   const KQShape::Sequence& seq = thread->getSequence();
   const KeyReader keys(*shape, *thread);
   // The ordinal j advances for every member of the set, including the skipped ones, because it
   // selects the keys. In a rotation set {2, 5, 9} node 9 has ordinal 2 even if nodes 2 and 5
   // belong to another subtree. Stepping j only for applied nodes would read another node's keys.
   S32 j = 0;
   for (S32 i = seq.rotationMatters.start(); i < KQIntegerSet::Size; seq.rotationMatters.next(i), j++)
   {
      if (i < first || i >= end || rotationDone.test(i))
         continue;
      pose.rotations[U32(i)] = keys.rotation(j);
      pose.rotationThreads[U32(i)] = thread;
      rotationDone.set(i);
   }
   j = 0;
   for (S32 i = seq.translationMatters.start(); i < KQIntegerSet::Size; seq.translationMatters.next(i), j++)
   {
      if (i < first || i >= end || translationDone.test(i))
         continue;
      pose.translations[U32(i)] = keys.translation(j);
      pose.translationThreads[U32(i)] = thread;
      translationDone.set(i);
   }
   if (!scaling)
      return;
   // Scale keys have their own ordinals, so the count starts again at 0 for this set.
   j = 0;
   for (S32 i = seq.scaleMatters.start(); i < KQIntegerSet::Size; seq.scaleMatters.next(i), j++)
   {
      if (i < first || i >= end || scaleDone.test(i))
         continue;
      QuatF rotation;
      Point3F factors;
      keys.scale(j, &rotation, &factors);
      // One reading fills all three forms. For a uniform sequence the three factors are equal, so
      // x stands for them all.
      pose.uniformScales[U32(i)] = factors.x;
      pose.alignedScales[U32(i)] = factors;
      pose.arbitraryScales[U32(i)].rotation = rotation;
      pose.arbitraryScales[U32(i)].factors = factors;
      pose.scaleThreads[U32(i)] = thread;
      scaleDone.set(i);
   }
}

F32 KQShapeInstance::transitionPositionOf(KQThread* owner, S32 node, S32 kind) const
{
   // A node whose owner is itself in transition follows that owner's progress.
   if (owner && owner->inTransition)
      return owner->transitionPosition;
   // Otherwise the owner is missing or not in transition, as when the new sequence leaves a node
   // at rest. The first transition thread that lists the node, in its own set or in its sequence,
   // then supplies the position.
   for (U32 t = 0; t < transitionThreads.size(); t++)
   {
      const KQThread* thread = transitionThreads[t];
      const KQShape::Sequence& seq = thread->getSequence();
      const KQIntegerSet& own = kind == 0 ? thread->transitionRotationNodes
                                : kind == 1 ? thread->transitionTranslationNodes
                                            : thread->transitionScaleNodes;
      const KQIntegerSet& played = kind == 0   ? seq.rotationMatters
                                   : kind == 1 ? seq.translationMatters
                                               : seq.scaleMatters;
      if (own.test(node) || played.test(node))
         return thread->transitionPosition;
   }
   // A position of 1 leaves the new pose unchanged, so a node that no transition claims shows no
   // fade.
   return 1.0f;
}

void KQShapeInstance::crossFadeTransitions(S32 first, S32 end, bool scaling)
{
   KQPoseArrays& pose = KQPoseArrays::get();
   const U32 scaleKind = shape->flags & KQShape::AnyScale;
   for (S32 i = first; i < end; i++)
   {
      if (transitionRotationNodes.test(i) && U32(i) < transitionRotations.size())
      {
         // The position runs from 0, the stored start pose, to 1, the pose just computed. A
         // translation that starts at 2 and now stands at 6 gives 2 + (6 - 2) * 0.25 = 3 at
         // position 0.25.
         const F32 p = transitionPositionOf(pose.rotationThreads[U32(i)], i, 0);
         pose.rotations[U32(i)] =
            interpolateRotation(decodeQuat16(transitionRotations[U32(i)]), pose.rotations[U32(i)], p);
      }
      if (transitionTranslationNodes.test(i) && U32(i) < transitionTranslations.size())
      {
         const F32 p = transitionPositionOf(pose.translationThreads[U32(i)], i, 1);
         pose.translations[U32(i)] = lerp(transitionTranslations[U32(i)], pose.translations[U32(i)], p);
      }
      if (!scaling || !transitionScaleNodes.test(i))
         continue;
      const F32 p = transitionPositionOf(pose.scaleThreads[U32(i)], i, 2);
      if ((scaleKind & KQShape::ArbitraryScale) && U32(i) < transitionArbitraryScaleRots.size())
      {
         KQPoseArrays::ArbitraryScale& s = pose.arbitraryScales[U32(i)];
         // For arbitrary scales the factors and their rotation are faded separately, then combined
         // by applyArbitraryScale when the matrices are built.
         s.factors = lerp(transitionAlignedScales[U32(i)], s.factors, p);
         s.rotation = interpolateRotation(decodeQuat16(transitionArbitraryScaleRots[U32(i)]), s.rotation, p);
      }
      else if ((scaleKind & KQShape::AlignedScale) && U32(i) < transitionAlignedScales.size())
         pose.alignedScales[U32(i)] = lerp(transitionAlignedScales[U32(i)], pose.alignedScales[U32(i)], p);
      else if ((scaleKind & KQShape::UniformScale) && U32(i) < transitionUniformScales.size())
         pose.uniformScales[U32(i)] =
            transitionUniformScales[U32(i)] + p * (pose.uniformScales[U32(i)] - transitionUniformScales[U32(i)]);
   }
}

void KQShapeInstance::applyBlendThread(KQThread* thread, S32 first, S32 end)
{
   const KQShape::Sequence& seq = thread->getSequence();
   const KeyReader keys(*shape, *thread);
   // The union of the sets is walked so that a node with several kinds of keys gets one combined
   // delta.
   KQIntegerSet all = seq.rotationMatters;
   all.insertAll(seq.translationMatters);
   all.insertAll(seq.scaleMatters);
   S32 jr = 0, jt = 0, js = 0;
   for (S32 i = all.start(); i < KQIntegerSet::Size; all.next(i))
   {
      const bool rotates = seq.rotationMatters.test(i);
      const bool moves = seq.translationMatters.test(i);
      const bool scales = seq.scaleMatters.test(i);
      // Each kind counts its own members, and counts them before the range test so that skipped
      // nodes still use up their ordinal. With rotations for {1, 3} and translations for {3}, node
      // 3 reads rotation 1 but translation 0.
      const S32 r = rotates ? jr++ : -1;
      const S32 t = moves ? jt++ : -1;
      const S32 s = scales ? js++ : -1;
      if (i < first || i >= end)
         continue;
      MatrixF delta;
      if (rotates)
         keys.rotation(r).setMatrix(&delta);
      if (moves)
         delta.setPosition(keys.translation(t));
      if (scales)
      {
         QuatF rotation;
         Point3F factors;
         keys.scale(s, &rotation, &factors);
         // Here the sequence's own flags decide, since the factors go straight into the delta and
         // not through the shared pose arrays.
         if (seq.flags & KQShape::ArbitraryScale)
            applyArbitraryScale(delta, rotation, factors);
         else
            delta.scale(factors);
      }
      // Nothing is marked as done, unlike with owning threads: several blending threads on one
      // node accumulate in list order, and changing that order can change the result.
      nodeTransforms[U32(i)].mul(delta);
   }
}

// ---- Objects ----

void KQShapeInstance::updateObjectStates(S32 subtree, U32 dirty)
{
   const S32 first = shape->subtreeFirstObject[U32(subtree)];
   const S32 end = std::min(first + shape->subtreeObjectCount[U32(subtree)], S32(meshObjects.size()));
   const U32 restCount = shape->objectStates.size();
   // The member pointer lets one loop handle all three kinds with the same priority rules.
   struct Kind
   {
      U32 bit;
      const KQIntegerSet KQShape::Sequence::*matters;
   };
   const Kind kinds[3] = {{VisibilityDirty, &KQShape::Sequence::visibilityMatters},
                          {FrameDirty, &KQShape::Sequence::frameMatters},
                          {MaterialFrameDirty, &KQShape::Sequence::materialFrameMatters}};
   for (const Kind& kind : kinds)
   {
      if (!(dirty & kind.bit))
         continue;
      // Objects no thread animates take their rest values.
      KQIntegerSet done;
      for (S32 i = 0; i < S32(meshObjects.size()); i++)
         done.set(i);
      // All threads count here, blending ones too. For objects there is no additive pass, so a
      // blending thread competes by list order like any other.
      for (U32 t = 0; t < threads.size(); t++)
      {
         const KQIntegerSet& set = threads[t]->getSequence().*kind.matters;
         for (U32 w = 0; w < KQIntegerSet::WordCount; w++)
            done.mBits[w] &= ~set.mBits[w];
      }
      for (S32 i = first; i < end; i++)
      {
         if (!done.test(i) || U32(i) >= restCount)
            continue;
         const KQShape::ObjectState& rest = shape->objectStates[U32(i)];
         MeshObjectInstance& object = meshObjects[U32(i)];
         if (kind.bit == VisibilityDirty)
            object.visibility = rest.visibility;
         else if (kind.bit == FrameDirty)
            object.frame = rest.frame;
         else
            object.materialFrame = rest.materialFrame;
      }
      // Objects at rest are marked in done, so only animated ones are open, and the first thread
      // with usable keys closes each of them.
      for (U32 t = 0; t < threads.size(); t++)
         animateObjects(threads[t], kind.bit, end, done);
   }
}

void KQShapeInstance::animateObjects(KQThread* thread, U32 kind, S32 end, KQIntegerSet& done)
{
   const KQShape::Sequence& seq = thread->getSequence();
   const KQIntegerSet& matters = kind == VisibilityDirty ? seq.visibilityMatters
                                 : kind == FrameDirty   ? seq.frameMatters
                                                        : seq.materialFrameMatters;
   // Object keys hold visibility, frame and material frame together, stored for the union of the
   // three sets. The ordinal must therefore count the union even when one kind is read: with
   // visibility {0, 4} and frames {2}, object 4 has ordinal 2, not 1.
   KQIntegerSet all = seq.visibilityMatters;
   all.insertAll(seq.frameMatters);
   all.insertAll(seq.materialFrameMatters);
   const KeyReader keys(*shape, *thread);
   S32 j = 0;
   for (S32 i = all.start(); i < KQIntegerSet::Size; all.next(i), j++)
   {
      // There is no lower bound, so animated objects of earlier subtrees are written as well.
      if (i >= end || U32(i) >= meshObjects.size() || !matters.test(i) || done.test(i))
         continue;
      const KQShape::ObjectState* a = keys.objectState(j, thread->keyFrame1);
      const KQShape::ObjectState* b = keys.objectState(j, thread->keyFrame2);
      // Without both keys the object stays open for the next thread. If no thread has them it
      // keeps its previous value, because its rest value was not applied either.
      if (!a || !b)
         continue;
      // Frames are whole numbers and cannot be mixed, so the branches below take the first key
      // under 0.5 and the second from 0.5 on.
      const F32 t = thread->keyFraction;
      MeshObjectInstance& object = meshObjects[U32(i)];
      if (kind == VisibilityDirty)
      {
         // A change of nearly the full range counts as switching on or off and flips halfway
         // instead of fading: from 1 to 0 at 0.4 the result is still 1. Smaller changes are
         // blended, so 0.2 to 0.8 at 0.25 gives 0.35.
         const F32 d = a->visibility - b->visibility;
         if (d * d > 0.99f)
            object.visibility = t < 0.5f ? a->visibility : b->visibility;
         else
            object.visibility = a->visibility * (1.0f - t) + b->visibility * t;
      }
      else if (kind == FrameDirty)
         object.frame = t < 0.5f ? a->frame : b->frame;
      else
         object.materialFrame = t < 0.5f ? a->materialFrame : b->materialFrame;
      done.set(i);
   }
}

// ---- Animated materials ----

void KQShapeInstance::updateIflFrames()
{
   for (U32 i = 0; i < iflMaterialInstances.size(); i++)
   {
      IflMaterialInstance& instance = iflMaterialInstances[i];
      // Frame 0 is what remains when the instance has no material record or no thread animates it.
      instance.frame = 0;
      if (!instance.ifl)
         continue;
      for (U32 t = 0; t < threads.size(); t++)
      {
         const KQShape::Sequence& seq = threads[t]->getSequence();
         if (!seq.iflMatters.test(S32(i)))
            continue;
         // The thread position is a fraction of the sequence, so a duration of 2, a position of
         // 0.25 and an offset of 0.5 give a time of 1.0. The break below makes the first matching
         // thread win.
         const F32 time = seq.duration * threads[t]->position + seq.iflTimeOffset;
         instance.frame = shape->getIflFrame(*instance.ifl, time);
         break;
      }
   }
   // Animated materials belong to the whole instance, so one update settles them for all subtrees
   // and the bit is cleared in every word.
   for (U32 i = 0; i < dirtyFlags.size(); i++)
      dirtyFlags[i] &= ~U32(IflDirty);
}
