#pragma once
// Key reordering of files of version 16 and below, which store keys keyframe-major.
#include "kq/kqShape.h"
#include "platform/tVector.h"
#include "platform/types.h"

#include <cstring>

/// Moves members x keyframes keys starting at first from keyframe-major order (all
/// members of keyframe 0, then keyframe 1) to member-major order. False, changing
/// nothing, when they do not lie within the total.
template <class T>
bool kqTransposeKeys(T* keys, U32 total, S32 first, U32 members, S32 keyframes)
{
   if (members == 0 || keyframes <= 1)
      return true;
   const U64 count = U64(members) * U64(keyframes);
   if (first < 0 || U64(first) + count > total)
      return false;
   Vector<T> copy;
   copy.setSize(U32(count));
   std::memcpy(static_cast<void*>(copy.address()), keys + first, sizeof(T) * count);
   for (U32 m = 0; m < members; m++)
      for (S32 k = 0; k < keyframes; k++)
         keys[U32(first) + m * U32(keyframes) + U32(k)] = copy[U32(k) * members + m];
   return true;
}

/// Sets a sequence's bases from its old keyframe table entry (0 for a kind it does
/// not animate); members receives the member counts of its node, object and decal sets.
inline void kqSetOldBases(KQShape::Sequence& seq, S32 nodeState, S32 objectState, S32 decalState, U32* members)
{
   KQIntegerSet objectUnion = seq.visibilityMatters;
   objectUnion.insertAll(seq.frameMatters);
   objectUnion.insertAll(seq.materialFrameMatters);
   members[0] = seq.rotationMatters.count();
   members[1] = objectUnion.count();
   members[2] = seq.decalMatters.count();
   seq.baseRotation = seq.baseTranslation = members[0] ? nodeState : 0;
   seq.baseObjectState = members[1] ? objectState : 0;
   seq.baseDecalState = members[2] ? decalState : 0;
}
