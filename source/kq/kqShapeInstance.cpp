// Shape instance set-up, material lists, detail selection with cross-fading, the
// detail-level draw and the choice of texture passes.
#include "kq/kqShapeInstance.h"

#include "console/console.h"
#include "kq/kqLastDetail.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqRenderState.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "ygl/dgl.h"

#include <strings.h>

KQRenderState& KQRenderState::get()
{
   // One state serves all instances, so what a draw leaves in it is seen by the next; beginDetail
   // and drawObjects set their parts anew.
   static KQRenderState state;
   return state;
}

// ---- Object instances ---------------------------------------------------------------------------

KQMesh* KQShapeInstance::MeshObjectInstance::getMesh(S32 objectDetail) const
{
   // An object may have fewer meshes than the shape has details, and the slot found may itself be
   // null, so callers must test the result.
   if (!meshList || !object || objectDetail < 0 || objectDetail >= object->meshCount)
      return nullptr;
   return meshList[objectDetail];
}

namespace {

/// Pushes the node transform of an object unless it is the one already pushed.
void pushNodeTransform(S32 nodeIndex, const Vector<MatrixF>& nodeTransforms)
{
   KQRenderState& state = KQRenderState::get();
   const MatrixF* transform =
      nodeIndex >= 0 && U32(nodeIndex) < nodeTransforms.size() ? &nodeTransforms[U32(nodeIndex)] : nullptr;
   // Transforms are compared by address, so neighbours on one node share a push: nodes 3, 3, 5
   // give a push, nothing, then a pop and a push. The vector must not be resized while objects are
   // drawn.
   if (transform == state.pushedTransform)
      return;
   // Popping first keeps at most one node matrix on the GL stack. An object without a valid node
   // is then drawn under the caller's matrix.
   if (state.pushedTransform)
      glPopMatrix();
   if (transform)
   {
      glPushMatrix();
      multiplyGLMatrix(*transform);
   }
   state.pushedTransform = transform;
}

void popNodeTransform()
{
   KQRenderState& state = KQRenderState::get();
   if (state.pushedTransform)
      glPopMatrix();
   state.pushedTransform = nullptr;
}

bool startsWithNoCase(const char* text, const char* prefix)
{
   return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

KQMesh* KQShapeInstance::MeshObjectInstance::placeMesh(S32 objectDetail, const Vector<MatrixF>& nodeTransforms) const
{
   // Visibility has three bands: up to 0.01 nothing is drawn, above 0.99 render draws without a
   // fade, and between them the value itself is the fade.
   if (visibility <= 0.01f)
      return nullptr;
   KQMesh* mesh = getMesh(objectDetail);
   if (mesh)
      pushNodeTransform(nodeIndex, nodeTransforms);
   return mesh;
}

void KQShapeInstance::MeshObjectInstance::render(S32 objectDetail, KQMaterialList* materials,
                                                 const Vector<MatrixF>& nodeTransforms) const
{
   KQMesh* mesh = placeMesh(objectDetail, nodeTransforms);
   if (!mesh)
      return;
   if (visibility > 0.99f)
   {
      mesh->render(frame, materialFrame, materials);
      return;
   }
   KQMesh::setFade(visibility);
   mesh->render(frame, materialFrame, materials);
   // The fade is shared by all meshes, so without this reset the next object would be drawn with
   // this one's visibility.
   KQMesh::setFade(1.0f);
}

void KQShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, KQMaterialList* materials,
                                                          const Vector<MatrixF>& nodeTransforms) const
{
   KQMesh* mesh = placeMesh(objectDetail, nodeTransforms);
   // The flag was set by computeMaxDetailMapLevel, so meshes without a detail-mapped material are
   // left out of the second pass.
   if (mesh && (mesh->getFlags() & KQMesh::HasDetailTexture))
      mesh->renderDetailMap(frame, materialFrame, materials);
}

// ---- Set-up and destruction -----------------------------------------------------------------------

KQShapeInstance::KQShapeInstance(const ResourceHandle& shapeResource) : shapeHandle(shapeResource)
{
   // Null when the resource is absent or of another type. The constructor then stops early, and
   // render draws nothing.
   shape = dynamic_cast<KQShape*>(shapeHandle.getInstance());
   setCurrentDetail(0, 1.0f);
   setFadeAlpha(1.0f);
   if (!shape)
      return;
   // The order matters: computeMaxDetailMapLevel reads both the material list attached here and
   // the mesh objects built by setupObjects.
   attachMaterialList(shape->materialList);
   setupObjects();
   computeMaxDetailMapLevel();
   dirtyFlags.setSize(shape->subtreeFirstNode.size());
   initialisePose();
   shape->setupBillboardDetails(this);
   checkCollisionNames();
}

KQShapeInstance::~KQShapeInstance()
{
   // Last first, so that no thread moves down while the others go.
   while (!threads.empty())
      destroyThread(threads.last());
   // Only a copy made by makeOwnMaterialList is deleted; an attached list still belongs to whoever
   // supplied it.
   if (ownsMaterialList)
      delete materialList;
   materialList = nullptr;
   // Object, decal and IFL instances point into the shape, so they must not be used after this.
   shapeHandle.unlock();
}

const char* KQShapeInstance::getShapeDirectory() const
{
   const char* path = shapeHandle.getFilePath();
   return path ? path : "";
}

void KQShapeInstance::setupObjects()
{
   nodeTransforms.setSize(shape->nodes.size());
   meshObjects.setSize(shape->objects.size());
   for (U32 i = 0; i < shape->objects.size(); i++)
   {
      const KQShape::Object& object = shape->objects[i];
      MeshObjectInstance& mi = meshObjects[i];
      mi.nodeIndex = object.nodeIndex;
      // Points into the shape's object array, which must therefore not grow while instances exist.
      mi.object = &object;
      // Points at the object's first slot, so getMesh can index by detail alone: first mesh 4 and
      // detail 2 give the shape's mesh 6.
      mi.meshList = object.meshCount > 0 ? shape->meshes.address() + object.firstMesh : nullptr;
   }

   decalObjects.setSize(shape->decals.size());
   for (U32 i = 0; i < shape->decals.size(); i++)
   {
      const KQShape::Decal& decal = shape->decals[i];
      DecalObjectInstance& di = decalObjects[i];
      // Mesh objects are in the order of the shape's objects, so the decal's object index works
      // for both.
      MeshObjectInstance* target = decal.objectIndex >= 0 ? &meshObjects[U32(decal.objectIndex)] : nullptr;
      di.decal = &decal;
      di.target = target;
      di.nodeIndex = target ? target->nodeIndex : -1;
      di.meshList = decal.meshCount > 0 ? reinterpret_cast<KQDecalMesh**>(shape->meshes.address() + decal.firstMesh)
                                        : nullptr;
      di.frame = i < shape->decalStates.size() ? shape->decalStates[i] : 0;
      for (S32 j = 0; j < decal.meshCount; j++)
      {
         KQDecalMesh* decalMesh = shape->getDecalMesh(decal.firstMesh + j);
         if (!decalMesh)
            continue;
         // Mesh j of a decal lies on mesh j of its target object. Without that mesh the decal's
         // slot is cleared in the shape itself, so the change shows in every instance sharing it.
         KQMesh* targetMesh = target ? target->getMesh(j) : nullptr;
         if (targetMesh)
            decalMesh->targetMesh = targetMesh;
         else
            shape->meshes[U32(decal.firstMesh + j)] = nullptr;
      }
   }

   iflMaterialInstances.setSize(shape->iflMaterials.size());
   for (U32 i = 0; i < shape->iflMaterials.size(); i++)
   {
      iflMaterialInstances[i].ifl = &shape->iflMaterials[i];
      // Stands for no frame chosen yet; showIflFrames shows the first frame for it.
      iflMaterialInstances[i].frame = -1;
   }
}

void KQShapeInstance::computeMaxDetailMapLevel()
{
   // With -1 even level 0 is above the limit, so setupTexturePasses finds no candidate.
   maxDetailMapLevel = -1;
   if (!materialList)
      return;
   for (U32 level = 0; level < shape->details.size(); level++)
   {
      const KQShape::Detail& detail = shape->details[level];
      // A negative subtree marks a billboard detail, which has no objects to search.
      if (detail.subtree < 0)
         continue;
      const S32 first = shape->subtreeFirstObject[U32(detail.subtree)];
      const S32 end = first + shape->subtreeObjectCount[U32(detail.subtree)];
      for (S32 i = first; i < end; i++)
      {
         KQMesh* mesh = meshObjects[U32(i)].getMesh(detail.objectDetail);
         if (!mesh)
            continue;
         for (U32 p = 0; p < mesh->primitives.size(); p++)
         {
            const U32 word = mesh->primitives[p].material;
            if (word & KQPrimitive::NoMaterial)
               continue;
            const U32 index = word & KQPrimitive::MaterialMask;
            // An entry of -1 means the material has no detail map; the range test covers lists
            // shorter than the index.
            if (index >= materialList->detailMaps.size() || materialList->detailMaps[index] == -1)
               continue;
            mesh->typeAndFlags |= KQMesh::HasDetailTexture;
            // Levels are visited in rising order, so the last assignment is the highest: maps on
            // levels 0 and 2 give 2.
            maxDetailMapLevel = S32(level);
         }
      }
   }
}

// Only prints warnings about mesh names in the details Collision-1 to Collision-16; nothing in the
// shape is changed.
void KQShapeInstance::checkCollisionNames() const
{
   char name[32];
   for (S32 n = 1; n <= 16; n++)
   {
      strFormat(name, sizeof(name), "Collision-%d", n);
      const S32 nameIndex = shape->findName(name);
      if (nameIndex < 0)
         continue;
      S32 level = -1;
      // The loop condition stops at the first detail of that name, so a later duplicate is not
      // checked.
      for (U32 i = 0; i < shape->details.size() && level < 0; i++)
         if (shape->details[i].nameIndex == nameIndex)
            level = S32(i);
      if (level < 0 || shape->details[U32(level)].subtree < 0)
         continue;
      const KQShape::Detail& detail = shape->details[U32(level)];
      const S32 first = shape->subtreeFirstObject[U32(detail.subtree)];
      const S32 end = first + shape->subtreeObjectCount[U32(detail.subtree)];
      for (S32 i = first; i < end; i++)
      {
         const KQShape::Object& object = shape->objects[U32(i)];
         // The object has no mesh slot at this detail: one mesh covers only detail 0.
         if (object.meshCount <= detail.objectDetail)
            continue;
         const char* objectName = shape->getName(object.nameIndex);
         if (startsWithNoCase(objectName, "Col") || startsWithNoCase(objectName, "LOSCol"))
            continue;
         Con::errorf("%s.kqf - Collision mesh names should start with Col or LOSCol, encountered '%s' in detail "
                     "level %d",
                     getShapeDirectory(), objectName, level);
      }
   }
}

// ---- Settings -------------------------------------------------------------------------------------

void KQShapeInstance::setCurrentDetail(S32 level, F32 intra)
{
   currentDetail = level;
   // Clamped to 0 to 1, the range render compares with the fade widths.
   intraDetail = intra < 0.0f ? 0.0f : intra > 1.0f ? 1.0f : intra;
}

void KQShapeInstance::setFadeAlpha(F32 alpha)
{
   fadeAlpha = alpha;
   // From 0.99 up the instance counts as opaque, and drawing uses 1 in place of the stored alpha.
   fadeAlphaOn = alpha < 0.99f;
}

void KQShapeInstance::attachMaterialList(KQMaterialList* list)
{
   // The argument must not be the instance's own copy, since that copy is deleted before the new
   // pointer is used.
   if (ownsMaterialList)
      delete materialList;
   materialList = list;
   ownsMaterialList = false;
   if (!list)
      return;
   const char* path = getShapeDirectory();
   if (shape && list == shape->materialList)
      shape->setupIflMaterials(path);
   list->setTextureType(HeldMipTexture);
   list->setClamp(true);
   list->load(path);
}

void KQShapeInstance::makeOwnMaterialList()
{
   if (ownsMaterialList || !materialList)
      return;
   // The copy lets this instance change materials without touching the list it shared; a second
   // call keeps the first copy.
   materialList = new KQMaterialList(*materialList);
   ownsMaterialList = true;
}

// ---- Drawing --------------------------------------------------------------------------------------

void KQShapeInstance::render(const Point3F* objectScale)
{
   if (currentDetail < 0 || !shape || U32(currentDetail) >= shape->details.size())
      return;
   PROFILE_SCOPE(KQShapeInstanceRender);
   gGLCaps.metricsBin = 3;

   const F32 in = shape->alphaIn[U32(currentDetail)];
   const F32 out = shape->alphaOut[U32(currentDetail)];
   const F32 saved = fadeAlphaOn ? fadeAlpha : 1.0f;
   const S32 next = currentDetail + 1;
   // A detail of size 0 or less is not accepted as a cross-fade partner.
   const bool hasNext = U32(next) < shape->details.size() && shape->details[U32(next)].size > 0.0f;

   // The position falls into one of three bands. With in 0.2 and out 0.3, above 0.5 only this
   // detail is drawn; at 0.4 the next one shows at (0.5 - 0.4) / 0.2, half alpha, under this one
   // in full; at 0.15 the next is full and this one fades to 0.15 / 0.3, again half.
   if (intraDetail > in + out)
      renderDetail(currentDetail, intraDetail, objectScale);
   else if (intraDetail > out)
   {
      if (hasNext)
      {
         // A fade-in of 0 would divide by zero: the partner then shows at the saved alpha.
         setFadeAlpha(in != 0.0f ? saved * (in + out - intraDetail) / in : saved);
         renderDetail(next, 0.0f, objectScale);
      }
      // Puts back the caller's alpha, so only the partner is faded by the position.
      setFadeAlpha(saved);
      renderDetail(currentDetail, intraDetail, objectScale);
   }
   else
   {
      // The full partner goes first because the fading detail is blended over it.
      if (hasNext)
         renderDetail(next, 0.0f, objectScale);
      setFadeAlpha(out != 0.0f ? saved * intraDetail / out : saved);
      renderDetail(currentDetail, intraDetail, objectScale);
      // Without this the faded alpha would carry over into the next frame and shrink again there.
      setFadeAlpha(saved);
   }
   gGLCaps.metricsBin = 0;
}

void KQShapeInstance::renderDetail(S32 level, F32 intra, const Point3F* objectScale)
{
   if (level < 0 || !shape || U32(level) >= shape->details.size())
      return;
   const KQShape::Detail& detail = shape->details[U32(level)];
   beginDetail(level, intra, objectScale);
   {
      PROFILE_SCOPE(KQShapeInstanceRenderBillboards);
      if (detail.subtree < 0)
      {
         KQLastDetail* billboard =
            U32(level) < shape->billboardDetails.size() ? shape->billboardDetails[U32(level)] : nullptr;
         if (billboard)
            billboard->render(fadeAlphaOn ? fadeAlpha : 1.0f);
         // endDetail has to run on this path too, since beginDetail has already filled the shared
         // state.
         endDetail(level);
         return;
      }
   }
   {
      PROFILE_SCOPE(KQShapeInstanceMaterials);
      showIflFrames();
      setupTexturePasses(level, intra);
      KQMesh::beginRender();
   }
   drawObjects(detail.subtree, detail.objectDetail, false);
   KQMesh::endRender();
   // The method was chosen by setupTexturePasses for this level; only the second-pass method draws
   // the objects again.
   if (KQRenderState::get().detailMethod == KQRenderState::DetailSecondPass)
   {
      KQMesh::beginDetailMap();
      drawObjects(detail.subtree, detail.objectDetail, true);
      KQMesh::endDetailMap();
   }
   KQMesh::endRender();
   endDetail(level);
}

void KQShapeInstance::drawObjects(S32 subtree, S32 objectDetail, bool detailPass)
{
   // A pointer left from an earlier draw could equal this instance's transform, and the first push
   // would be skipped.
   KQRenderState::get().pushedTransform = nullptr;
   const S32 first = shape->subtreeFirstObject[U32(subtree)];
   const S32 end = first + shape->subtreeObjectCount[U32(subtree)];
   for (S32 i = first; i < end; i++)
   {
      const MeshObjectInstance& object = meshObjects[U32(i)];
      if (detailPass)
         object.renderDetailMap(objectDetail, materialList, nodeTransforms);
      else
         object.render(objectDetail, materialList, nodeTransforms);
   }
   // Takes off the last object's matrix, so the GL stack is as it was before the loop.
   popNodeTransform();
}

void KQShapeInstance::beginDetail(S32 level, F32 intra, const Point3F* objectScale)
{
   KQRenderState& state = KQRenderState::get();
   state.detailLevel = level;
   state.intraDetail = intra;
   state.objectScale = objectScale;
   state.nodeTransforms = &nodeTransforms;
   state.fadeOn = fadeAlphaOn;
   state.fadeAlpha = fadeAlphaOn ? fadeAlpha : 1.0f;
   const U32 scratch = shape->mergeBufferSize > 0 ? U32(shape->mergeBufferSize) : 0;
   // The scratch buffers only grow and are shared, so they end up sized for the largest shape
   // drawn.
   if (state.mergeVerts.size() < scratch)
   {
      state.mergeVerts.setSize(scratch);
      state.mergeTVerts.setSize(scratch);
   }

   KQMeshRenderState& meshState = KQMesh::renderState();
   meshState.fadeAlpha = state.fadeAlpha;
   meshState.forceTranslucent = state.fadeOn;
   meshState.reflectionAlpha = state.reflectionAlpha;
   meshState.intraDetail = intra;
   meshState.nodeTransforms = nodeTransforms.address();
   meshState.nodeTransformCount = nodeTransforms.size();
   meshState.objectScale = objectScale ? *objectScale : Point3F(1.0f, 1.0f, 1.0f);
   // Taken after the resize above, because growing may move the storage.
   meshState.mergeVerts = state.mergeVerts.address();
   meshState.mergeTVerts = state.mergeTVerts.address();
   // Morphs the level's meshes before drawing; endDetail undoes it, so the two calls must come in
   // pairs.
   mergeDrawnMeshes(level, false);
}

// Both directions pass the object's frame and material frame, so these must not change between
// beginDetail and endDetail.
void KQShapeInstance::mergeDrawnMeshes(S32 level, bool restore)
{
   const KQShape::Detail& detail = shape->details[U32(level)];
   if (detail.subtree < 0)
      return;
   const S32 first = shape->subtreeFirstObject[U32(detail.subtree)];
   const S32 end = first + shape->subtreeObjectCount[U32(detail.subtree)];
   for (S32 i = first; i < end; i++)
   {
      const MeshObjectInstance& object = meshObjects[U32(i)];
      KQMesh* mesh = object.getMesh(detail.objectDetail);
      if (mesh && restore)
         mesh->restoreMergeVerts(object.frame, object.materialFrame);
      else if (mesh)
         mesh->morphMergeVerts(object.frame, object.materialFrame);
   }
}

void KQShapeInstance::endDetail(S32 level)
{
   KQRenderState& state = KQRenderState::get();
   state.nodeTransforms = nullptr;
   KQMeshRenderState& meshState = KQMesh::renderState();
   // The pointer refers to this instance's own vector, so it is cleared before the instance can
   // change or go away.
   meshState.nodeTransforms = nullptr;
   meshState.nodeTransformCount = 0;
   meshState.overrideTexture = 0;
   meshState.forceTranslucent = false;
   mergeDrawnMeshes(level, true);
}

void KQShapeInstance::showIflFrames()
{
   if (!materialList)
      return;
   for (U32 i = 0; i < iflMaterialInstances.size(); i++)
   {
      const IflMaterialInstance& instance = iflMaterialInstances[i];
      const S32 frame = instance.frame < 0 ? 0 : instance.frame;
      // The frame counts from the material's first frame: first frame 12 and frame 3 show list
      // entry 15. A negative source or slot is skipped.
      const S32 source = instance.ifl->firstFrame + frame;
      if (source >= 0 && instance.ifl->materialSlot >= 0)
         materialList->showFrame(U32(instance.ifl->materialSlot), U32(source));
   }
}

// ---- Texture passes ---------------------------------------------------------------------------------

S32 KQShapeInstance::chooseDetailMethod(bool multitexture, bool envCombine, S32 textureUnits, bool detailCandidate,
                                        F32 detailFade, bool allowSecondPass)
{
   const S32 secondPassOrNone = allowSecondPass ? KQRenderState::DetailSecondPass : KQRenderState::NoDetail;
   if (!detailCandidate)
      return KQRenderState::NoDetail;
   // Single-pass detail needs both multitexturing and the combine extension; otherwise a second
   // pass is the only way left.
   if (!multitexture || !envCombine)
      return secondPassOrNone;
   // A full-strength detail map needs two units and a fading one three. A fade between, such as
   // 0.95, fits neither test and falls to the second pass, or to none if that is not allowed.
   if (detailFade > 0.99f && textureUnits >= 2)
      return KQRenderState::DetailOneUnit;
   if (detailFade <= 0.9f && textureUnits >= 3)
      return KQRenderState::DetailTwoUnits;
   return secondPassOrNone;
}

void KQShapeInstance::setupTexturePasses(S32 level, F32 intra)
{
   KQRenderState& state = KQRenderState::get();
   const bool candidate = level <= maxDetailMapLevel;
   // Levels before the last detail-mapped one show the map in full. On the last it fades with the
   // position: 0.25 gives 0.5, and from 0.5 up it is 1, so there is no jump.
   state.detailFade = level < maxDetailMapLevel || intra > 0.5f ? 1.0f : 2.0f * intra;
   state.reflectionMethod = KQRenderState::NoReflection;
   state.fogMethod = KQRenderState::NoFog;

   S32 units = 1;
   const bool multi = gGLCaps.multitexture && gGLCaps.textureEnvCombine;
   // The driver is asked only when the count can affect the choice; otherwise chooseDetailMethod
   // returns before reading it.
   if (multi && candidate)
   {
      GLint answer = 0;
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &answer);
      // The answer starts at 0, so a query that writes nothing counts as one unit, too few for
      // either single-pass method.
      units = answer > 0 ? answer : 1;
   }
   state.detailMethod = chooseDetailMethod(gGLCaps.multitexture, gGLCaps.textureEnvCombine, units, candidate,
                                           state.detailFade, allowDetailSecondPass);
   // With the two-unit method the detail map takes unit 0 and the base texture unit 1; otherwise
   // they are the other way round.
   state.detailUnit = state.detailMethod == KQRenderState::DetailTwoUnits ? 0 : 1;
   state.baseUnit = state.detailMethod == KQRenderState::DetailTwoUnits ? 1 : 0;

   KQMeshRenderState& meshState = KQMesh::renderState();
   // The meshes read their own state, so the choice is copied there before drawing begins.
   meshState.detailMethod = state.detailMethod;
   meshState.detailFade = state.detailFade;
}
