// The pose of a shape instance: node transforms, object visibility and frames and
// animated-material frames per subtree, from the shape's rest values. Threads add
// their keys on top of these rest values.
#include "kq/kqShapeInstance.h"

#include "math/mathQuat.h"

namespace {

/// A 16-bit quaternion decoded: each component times 1/32767.
QuatF decodeQuat16(const Quat16& q)
{
   const F32 scale = 3.05185094e-05f;
   return QuatF(F32(q.x) * scale, F32(q.y) * scale, F32(q.z) * scale, F32(q.w) * scale);
}

}  // namespace

void KQShapeInstance::updateAnimation(S32 level)
{
   if (!shape || level < 0 || U32(level) >= shape->details.size())
      return;
   const S32 subtree = shape->details[U32(level)].subtree;
   if (subtree < 0 || U32(subtree) >= dirtyFlags.size())
      return;
   const U32 dirty = dirtyFlags[U32(subtree)];
   if (dirty & IflDirty)
      updateIflFrames();
   if (dirty & TransformDirty)
      updateNodePose(subtree);
   if (dirty & (VisibilityDirty | FrameDirty | MaterialFrameDirty))
      updateObjectStates(subtree, dirty);
   dirtyFlags[U32(subtree)] = 0;
}

void KQShapeInstance::initialisePose()
{
   if (!shape)
      return;
   for (U32 i = 0; i < dirtyFlags.size(); i++)
      dirtyFlags[i] = AllDirty;
   for (U32 level = 0; level < shape->details.size(); level++)
   {
      const S32 subtree = shape->details[level].subtree;
      if (subtree >= 0 && U32(subtree) < dirtyFlags.size() && (dirtyFlags[U32(subtree)] & TransformDirty))
         updateAnimation(S32(level));
   }
}

void KQShapeInstance::updateNodePose(S32 subtree)
{
   const S32 first = shape->subtreeFirstNode[U32(subtree)];
   const S32 end = first + shape->subtreeNodeCount[U32(subtree)];
   for (S32 i = first; i < end; i++)
   {
      MatrixF& local = nodeTransforms[U32(i)];
      decodeQuat16(shape->defaultRotations[U32(i)]).setMatrix(&local);
      local.setPosition(shape->defaultTranslations[U32(i)]);
   }
   // Parents of lower index are final when their children use them.
   for (S32 i = first; i < end; i++)
   {
      const S32 parent = shape->nodes[U32(i)].parentIndex;
      if (parent >= 0)
         nodeTransforms[U32(i)].mul(nodeTransforms[U32(parent)], nodeTransforms[U32(i)]);
   }
}

void KQShapeInstance::updateObjectStates(S32 subtree, U32 dirty)
{
   const S32 first = shape->subtreeFirstObject[U32(subtree)];
   const S32 end = first + shape->subtreeObjectCount[U32(subtree)];
   for (S32 i = first; i < end; i++)
   {
      if (U32(i) >= shape->objectStates.size())
         break;
      const KQShape::ObjectState& rest = shape->objectStates[U32(i)];
      MeshObjectInstance& object = meshObjects[U32(i)];
      if (dirty & VisibilityDirty)
         object.visibility = rest.visibility;
      if (dirty & FrameDirty)
         object.frame = rest.frame;
      if (dirty & MaterialFrameDirty)
         object.materialFrame = rest.materialFrame;
   }
}

void KQShapeInstance::updateIflFrames()
{
   // Without a thread playing an animated material every one shows its first frame.
   for (U32 i = 0; i < iflMaterialInstances.size(); i++)
      iflMaterialInstances[i].frame = 0;
   for (U32 i = 0; i < dirtyFlags.size(); i++)
      dirtyFlags[i] &= ~U32(IflDirty);
}
