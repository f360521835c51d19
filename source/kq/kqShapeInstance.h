#pragma once
// KQShapeInstance: the per-object state of one loaded KQShape: node transforms of
// the current pose, one record per shape object, decal and animated material, the
// chosen detail level and the material list in use. It draws one detail level with
// GL, cross-fading into the next finer one, and renders itself into a bitmap for
// billboard snapshots. Main thread only; drawing goes through KQRenderState.
#include "core/resManager.h"
#include "platform/tVector.h"
#include "kq/kqShape.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "math/mathQuat.h"
#include "platform/types.h"

class GBitmap;
class KQMaterialList;
class KQMesh;
class KQDecalMesh;
class KQThread;

class KQShapeInstance
{
public:
   /// Dirty bits of one subtree word.
   enum DirtyFlags : U32
   {
      TransformDirty = 0x01,
      VisibilityDirty = 0x02,
      FrameDirty = 0x04,
      MaterialFrameDirty = 0x08,
      DecalFrameDirty = 0x10,
      IflDirty = 0x20,
      ThreadDirty = 0x40,
      AllDirty = 0x7F,
   };

   /// One shape object: where it hangs and what of it shows.
   struct MeshObjectInstance
   {
      S32 nodeIndex = -1;
      /// The shape's mesh table at the object's first mesh; null without meshes.
      KQMesh** meshList = nullptr;
      const KQShape::Object* object = nullptr;
      S32 frame = 0;
      S32 materialFrame = 0;
      F32 visibility = 1.0f;

      /// The mesh at an object detail, or null.
      KQMesh* getMesh(S32 objectDetail) const;
      /// The mesh of an object detail with its node transform pushed; null (nothing
      /// pushed) when the object is invisible or has no mesh there.
      KQMesh* placeMesh(S32 objectDetail, const Vector<MatrixF>& nodeTransforms) const;
      /// Draws the mesh of an object detail under the object's node transform.
      void render(S32 objectDetail, KQMaterialList* materials, const Vector<MatrixF>& nodeTransforms) const;
      /// The detail-texture pass of the same mesh.
      void renderDetailMap(S32 objectDetail, KQMaterialList* materials,
                           const Vector<MatrixF>& nodeTransforms) const;
   };

   /// One shape decal, bound to the instance of its target object. Never drawn.
   struct DecalObjectInstance
   {
      S32 nodeIndex = -1;
      KQDecalMesh** meshList = nullptr;
      MeshObjectInstance* target = nullptr;
      const KQShape::Decal* decal = nullptr;
      S32 frame = 0;
   };

   struct IflMaterialInstance
   {
      const KQShape::IflMaterial* ifl = nullptr;
      S32 frame = -1;
   };

   // ---- Fields ---------------------------------------------------------------------------
   Vector<MeshObjectInstance> meshObjects;
   Vector<DecalObjectInstance> decalObjects;
   Vector<IflMaterialInstance> iflMaterialInstances;
   Vector<MatrixF> nodeTransforms;
   /// The transition start pose, one entry per node.
   Vector<Quat16> transitionRotations;
   Vector<Point3F> transitionTranslations;
   Vector<F32> transitionUniformScales;
   /// Aligned scales, or the factors of arbitrary scales.
   Vector<Point3F> transitionAlignedScales;
   Vector<Quat16> transitionArbitraryScaleRots;
   bool scaleAnimated = false;
   S32 currentDetail = 0;
   F32 intraDetail = 1.0f;
   ResourceHandle shapeHandle;
   KQShape* shape = nullptr;
   KQMaterialList* materialList = nullptr;
   bool ownsMaterialList = false;
   S32 maxDetailMapLevel = -1;
   bool allowDetailSecondPass = true;
   bool fadeAlphaOn = false;
   F32 fadeAlpha = 1.0f;
   Vector<KQThread*> threads;
   Vector<KQThread*> transitionThreads;
   KQIntegerSet transitionRotationNodes;
   KQIntegerSet transitionTranslationNodes;
   KQIntegerSet transitionScaleNodes;
   U32 triggerStates = 0;
   /// One word per subtree of the shape.
   Vector<U32> dirtyFlags;

   /// Takes a counted copy of the handle and sets the instance up for its shape.
   explicit KQShapeInstance(const ResourceHandle& shapeResource);
   virtual ~KQShapeInstance();
   KQShapeInstance(const KQShapeInstance&) = delete;
   KQShapeInstance& operator=(const KQShapeInstance&) = delete;

   // ---- Virtual operations, in slot order --------------------------------------------------
   /// Draws one detail level (-1: nothing) at an intra-detail value.
   virtual void renderDetail(S32 level, F32 intra, const Point3F* objectScale = nullptr);
   /// Draws the current detail level, fading into the next finer one.
   virtual void render(const Point3F* objectScale = nullptr);

   // ---- Settings ---------------------------------------------------------------------------
   /// Stores the level and the intra value clamped to 0..1.
   void setCurrentDetail(S32 level, F32 intra);
   /// Stores the alpha; fading is on below 0.99.
   void setFadeAlpha(F32 alpha);
   /// Replaces the material list; the shape's own list is prepared and loaded.
   void attachMaterialList(KQMaterialList* list);
   /// Replaces a borrowed material list by an owned copy.
   void makeOwnMaterialList();

   // ---- Pose (kqShapeInstancePose.cpp) -------------------------------------------------------
   /// Updates what the dirty word of a detail level's subtree marks; nothing for -1
   /// or a billboard level.
   void updateAnimation(S32 level);
   /// Marks everything dirty and updates every mesh level once.
   void initialisePose();
   /// Recomputes the node pose of every subtree.
   void updateAllNodePoses();
   /// Normalised blend from a to b (a negated when they point apart).
   static QuatF interpolateRotation(const QuatF& a, const QuatF& b, F32 t);
   /// transform := transform x R x D x R^-1 for the scale's rotation R and factors D.
   static void applyArbitraryScale(MatrixF& transform, const QuatF& rotation, const Point3F& factors);

   // ---- Threads (kqShapeInstanceThread.cpp) -------------------------------------------------
   /// A new thread on sequence 0 at position 0; null when the shape has no sequences.
   KQThread* addThread();
   /// Deletes a thread of this instance; nothing for null.
   void destroyThread(KQThread* thread);
   /// Puts a thread on a sequence at a position (clamped to 0..1).
   void setSequence(KQThread* thread, S32 sequence, F32 position);
   /// Cross-fades a thread from its current pose into a sequence over duration seconds.
   void transitionToSequence(KQThread* thread, S32 sequence, F32 position, F32 duration);
   /// Ends a thread's transition; nothing when it is not in one.
   void stopTransition(KQThread* thread);

   // ---- Snapshots (kqShapeInstanceBitmap.cpp) ------------------------------------------------
   /// A new w x h RGBA bitmap with mips of the current detail seen from camera (looking
   /// along its y axis), or null without a window.
   GBitmap* renderToBitmap(const MatrixF& camera, U32 width, U32 height);
   /// Combines two f x f supersampled RGB readings of one picture, drawn over black (B)
   /// and over white (W), into w x h RGBA pixels with alpha.
   static void combineSnapshot(const U8* black, const U8* white, U32 width, U32 height, U32 factor, U8* rgba);

   // ---- Texture passes -----------------------------------------------------------------------
   /// The detail-texture method (KQRenderState::DetailMethod) for the capabilities.
   static S32 chooseDetailMethod(bool multitexture, bool envCombine, S32 textureUnits, bool detailCandidate,
                                 F32 detailFade, bool allowSecondPass);
   /// Fills the render state's texture-pass fields for a level and intra value.
   void setupTexturePasses(S32 level, F32 intra);

   // ---- Set-up checks ------------------------------------------------------------------------
   /// Reports collision levels holding objects not named "Col..." or "LOSCol...".
   void checkCollisionNames() const;

   /// The directory of the shape's resource ("" when none).
   const char* getShapeDirectory() const;

private:
   void setupObjects();
   void computeMaxDetailMapLevel();
   /// Sets the render state for a level and morphs the merge vertices of its meshes.
   void beginDetail(S32 level, F32 intra, const Point3F* objectScale);
   void endDetail(S32 level);
   /// Morphs (or restores) the merge vertices of every mesh a level draws.
   void mergeDrawnMeshes(S32 level, bool restore);
   void showIflFrames();
   void drawObjects(S32 subtree, S32 objectDetail, bool detailPass);
   /// Node pose of one subtree from the rest values, composed down the parent chain.
   void updateNodePose(S32 subtree);
   void updateObjectStates(S32 subtree, U32 dirty);
   void updateIflFrames();
   void sortThreads();
   /// Sets the nodes of a subtree a thread owns that no earlier thread set.
   void applyOwningThread(KQThread* thread, S32 first, S32 end, bool scaling, KQIntegerSet& rotationDone,
                          KQIntegerSet& translationDone, KQIntegerSet& scaleDone);
   /// Fades the nodes in transition from the start pose; kind 0 rotation, 1 translation, 2 scale.
   void crossFadeTransitions(S32 first, S32 end, bool scaling);
   F32 transitionPositionOf(KQThread* owner, S32 node, S32 kind) const;
   /// Post-multiplies the local transforms of a subtree by a blending thread's keys.
   void applyBlendThread(KQThread* thread, S32 first, S32 end);
   /// Objects below end that a thread animates for one kind (a dirty bit), not yet done.
   void animateObjects(KQThread* thread, U32 kind, S32 end, KQIntegerSet& done);
   /// Object visibility, frames and material frames taken from the threads.
   void animateObjectStates(S32 subtree, U32 dirty);
   void putOnSequence(KQThread* thread, S32 sequence, F32 position);
   void updateScaleAnimated(const KQShape::Sequence& sequence, bool wasAnimated);
   void recomputeScaleAnimated();
   void refreshTransitionStart();
   void markAllDirty(U32 bits);
};
