// Mesh drawing, material binding, skin update, bounds, polygon counts and the
// shadow projection. The GL state cached between primitives is module-wide.
#include "kq/kqMesh.h"

#include "kq/kqMaterialList.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstring>

namespace {

// Callers fill sState through renderState(). sCurrentMaterial, sCachedFlags, sTexturing,
// sColorAlpha and sDetailScale mirror what was last sent to GL, so that setMaterial can skip calls
// that would change nothing. beginRender brings mirror and GL into step. Code that changes
// blending, the depth mask, texturing or the colour between beginRender and endRender must keep
// the mirror in step too, or a later material skips a call it needs.
KQMeshRenderState sState;
U32 sCurrentMaterial = KQPrimitive::NoMaterial;
U32 sCachedFlags = 0;
bool sTexturing = false;
bool sLightingWasOn = false;
F32 sVisibility = 1.0f;
F32 sColorAlpha = 1.0f;
F32 sDetailScale = 1.0f;
bool sDetailScaled = false;
Vector<Point3F> sSkinVerts;
Vector<Point3F> sSkinNorms;
Vector<Point3F> sSavedNormals;
Vector<KQShadowPoint> sShadowPoints;

// Gates every use of texture unit 1 while drawing, so setup, binding and cleanup have to see the
// same answer within one beginRender and endRender pair.
bool detailUnitMethod()
{
   return (sState.detailMethod == 5 || sState.detailMethod == 6) && gGLCaps.multitexture;
}

// With linear filtering GL_CLAMP can mix the border colour into the texture's edge, which
// GL_CLAMP_TO_EDGE does not, so the latter is taken when the driver has it.
GLenum clampMode()
{
   return gGLCaps.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
}

void setColorAlpha(F32 a)
{
   // The comparison is with the last alpha sent, not the last one asked for, so small steps cannot
   // add up unseen: after 0.5, a request for 0.5008 is skipped, but 0.5016 is sent.
   if (std::fabs(a - sColorAlpha) <= 0.001f)
      return;
   sColorAlpha = a;
   // The alpha goes to both the current colour and the material, because GL takes it from the
   // first with lighting off and from the second with lighting on, and self-illuminating materials
   // switch between the two.
   const F32 color[4] = {1.0f, 1.0f, 1.0f, a};
   glColor4fv(color);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color);
}

void forceColorAlpha(F32 a)
{
   // Moves the remembered value a whole unit away so that the 0.001 test in setColorAlpha cannot
   // skip the call, whatever was sent before.
   sColorAlpha = a + 1.0f;
   setColorAlpha(a);
}

/// Puts the active unit's texture matrix back to the identity when a detail scale was
/// applied, and forgets the scale.
void resetDetailScale()
{
   if (sDetailScaled)
   {
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
   }
   sDetailScaled = false;
   sDetailScale = 1.0f;
}

/// Scales the active unit's texture matrix when the scale moved by more than 0.001.
void setDetailScale(F32 scale)
{
   if (std::fabs(scale - sDetailScale) <= 0.001f)
      return;
   // The matrix is loaded afresh, so a scale replaces the one before it: 4 followed by 2 gives 2,
   // not 8. The matrix mode goes back to model-view, which the billboard code relies on when it
   // pushes and loads matrices.
   glMatrixMode(GL_TEXTURE);
   glLoadIdentity();
   glScalef(scale, scale, 1.0f);
   glMatrixMode(GL_MODELVIEW);
   sDetailScale = scale;
   sDetailScaled = true;
}

/// The fast inverse square root of the skin normaliser: a bit-level estimate and
/// one Newton step.
F32 fastInverseSqrt(F32 x)
{
   // Shifting the bits right halves the exponent and subtracting negates it, which gives a rough
   // 1/sqrt(x) that the last line refines. For x = 1 the estimate is about 0.966 and the result
   // about 0.998. x must be positive; the caller passes squared lengths above 0.01. memcpy moves
   // the bits without breaking the aliasing rules.
   U32 bits;
   std::memcpy(&bits, &x, sizeof(bits));
   bits = 0x5F375A84u - (bits >> 1);
   F32 y;
   std::memcpy(&y, &bits, sizeof(y));
   return y * (1.5f - 0.5f * x * y * y);
}

}  // namespace

// This is the live state, not a copy. detailMethod must not change between beginRender and
// endRender, because each tests it to decide whether the extra texture units need setting up or
// undoing.
KQMeshRenderState& KQMesh::renderState()
{
   return sState;
}

U32 KQMesh::currentMaterial()
{
   return sCurrentMaterial;
}

// The factor reaches GL at the next beginRender or setMaterial. Primitives that continue with the
// current material word do not trigger setMaterial, so set it before beginRender.
void KQMesh::setFade(F32 factor)
{
   sVisibility = factor;
}

// ---- Materials ----------------------------------------------------------------------------------

void KQMesh::setMaterial(U32 word, KQMaterialList* materials)
{
   // Clears just the Translucent bit of the cached flags, since blending and the depth mask are
   // the flag-driven state changed here. Blend function and lighting stay as they were, and so
   // must their bits, or the next material would compute the wrong difference.
   if (word & KQPrimitive::NoMaterial)
   {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      sCachedFlags &= ~U32(KQMaterialList::Translucent);
      sTexturing = false;
      sCurrentMaterial = word;
      return;
   }
   if (!sTexturing)
   {
      glEnable(GL_TEXTURE_2D);
      sTexturing = true;
   }
   // The low 28 bits are the index and the top two the primitive kind: 0x40000003 is material 3 on
   // a strip. An index outside the list, or a null list, is drawn with flags 0 and texture 0
   // instead of being looked up.
   const U32 index = word & KQPrimitive::MaterialMask;
   const bool known = materials && index < materials->size();
   U32 f = known ? materials->getFlags(index) : 0;
   if (sState.forceTranslucent)
      f |= KQMaterialList::Translucent;

   U32 texture = 0;
   if (known)
   {
      // The small texture is used when it is asked for and its name is not 0; otherwise the main
      // name is bound.
      TextureObject* object = materials->getMaterial(index).getObject();
      if (object)
         texture = sState.useSmallTextures && object->smallTexGLName ? object->smallTexGLName : object->texGLName;
   }
   // forceTranslucent has already been merged into f, so while an instance fades this way no
   // material counts as opaque and the override is not applied.
   if (sState.overrideTexture && !(f & KQMaterialList::Translucent))
      texture = sState.overrideTexture;
   glBindTexture(GL_TEXTURE_2D, texture);

   // The exclusive or leaves the bits that differ from the last material, and just their GL state
   // is touched. With 0x3 cached and 0x7 wanted, changed is 0x4: blending goes on, depth writes go
   // off, and the blend function and lighting stay.
   const U32 changed = f ^ sCachedFlags;
   if (changed & KQMaterialList::Translucent)
   {
      if (f & KQMaterialList::Translucent)
      {
         glEnable(GL_BLEND);
         glDepthMask(GL_FALSE);
      }
      else
      {
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
      }
   }
   // Additive wins when both bits are set. With neither, the ordinary alpha blend comes back,
   // which is also what beginRender sets for flags 0.
   if (changed & (KQMaterialList::Additive | KQMaterialList::Subtractive))
   {
      if (f & KQMaterialList::Additive)
         glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else if (f & KQMaterialList::Subtractive)
         glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      else
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }
   // Lighting comes back on only if it was on at beginRender, so an unlit scene stays unlit after
   // a self-illuminating material.
   if (changed & KQMaterialList::SelfIlluminating)
   {
      if (f & KQMaterialList::SelfIlluminating)
         glDisable(GL_LIGHTING);
      else if (sLightingWasOn)
         glEnable(GL_LIGHTING);
   }
   // Wrap modes belong to the bound texture object and not to the unit, so the flag comparison
   // cannot tell whether they are right for this texture; they are set on each bind.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, f & KQMaterialList::SWrap ? GL_REPEAT : clampMode());
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, f & KQMaterialList::TWrap ? GL_REPEAT : clampMode());

   // The per-material arrays are indexed without a check of their own, so they must be as long as
   // the material list. Unit 0 has to be active again afterwards, because the binds and wrap modes
   // of the next material go to the active unit.
   if (detailUnitMethod() && known)
   {
      glActiveTextureARB(GL_TEXTURE1_ARB);
      const S32 detail = materials->detailMaps[index];
      // A negative or out-of-range detail index means no detail map: texture 0 is bound to unit 1
      // and the scale is left alone.
      const bool hasDetail = detail >= 0 && U32(detail) < materials->size();
      glBindTexture(GL_TEXTURE_2D, hasDetail ? materials->getMaterial(U32(detail)).getGLName() : 0);
      if (hasDetail)
         setDetailScale(materials->detailScales[index]);
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }

   // Alpha is the product of the material's reflection amount and the instance's factors. With an
   // amount of 0.5, reflectionAlpha 1, fadeAlpha 0.8 and visibility 0.5 it is 0.2; NeverEnvMap
   // drops the two reflection factors and gives 0.4.
   F32 reflection = 1.0f;
   if (!(f & KQMaterialList::NeverEnvMap))
      reflection = (known ? materials->reflectionAmounts[index] : 1.0f) * sState.reflectionAlpha;
   F32 a = reflection * sState.fadeAlpha * sVisibility;
   if (detailUnitMethod())
      a *= sState.detailFactor;
   setColorAlpha(a);
   // Stored last, since the comparisons above need the old flags. The flags include the forced
   // translucent bit, so they describe what GL holds and not what the material list says.
   sCachedFlags = f;
   sCurrentMaterial = word;
}

// ---- Render state -------------------------------------------------------------------------------

namespace {

struct EnvSetting
{
   GLenum name;
   GLint value;
};

/// Enables texturing on a unit in combine mode with the given settings.
template <size_t N>
void combineUnit(GLenum unit, const EnvSetting (&settings)[N], F32 rgbScale)
{
   // The unit stays active on return, so the caller can add settings to it but must select unit 0
   // again when done.
   glActiveTextureARB(unit);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
   for (const EnvSetting& setting : settings)
      glTexEnvi(GL_TEXTURE_ENV, setting.name, setting.value);
   glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, rgbScale);
}

// Method 5: RGB = previous x detail texture, doubled; alpha = previous alpha.
const EnvSetting kDetailModulate[] = {
   {GL_COMBINE_RGB_EXT, GL_MODULATE},     {GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT}, {GL_OPERAND0_RGB_EXT, GL_SRC_COLOR},
   {GL_SOURCE1_RGB_EXT, GL_TEXTURE},      {GL_OPERAND1_RGB_EXT, GL_SRC_COLOR},   {GL_COMBINE_ALPHA_EXT, GL_REPLACE},
   {GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT}, {GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA}};
// Method 6, detail unit: RGB = interpolate(constant alpha, constant, texture); alpha = constant alpha.
const EnvSetting kDetailFade[] = {
   {GL_COMBINE_RGB_EXT, GL_INTERPOLATE_EXT}, {GL_SOURCE0_RGB_EXT, GL_CONSTANT_EXT},
   {GL_OPERAND0_RGB_EXT, GL_SRC_COLOR},      {GL_SOURCE1_RGB_EXT, GL_TEXTURE},
   {GL_OPERAND1_RGB_EXT, GL_SRC_COLOR},      {GL_SOURCE2_RGB_EXT, GL_CONSTANT_EXT},
   {GL_OPERAND2_RGB_EXT, GL_SRC_ALPHA},      {GL_COMBINE_ALPHA_EXT, GL_REPLACE},
   {GL_SOURCE0_ALPHA_EXT, GL_CONSTANT_EXT},  {GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA}};
// Method 6, next unit: RGB = previous x texture, doubled; alpha = texture alpha.
const EnvSetting kBaseTexture[] = {{GL_COMBINE_RGB_EXT, GL_MODULATE},  {GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT},
                                   {GL_SOURCE1_RGB_EXT, GL_TEXTURE},   {GL_COMBINE_ALPHA_EXT, GL_REPLACE},
                                   {GL_SOURCE0_ALPHA_EXT, GL_TEXTURE}};
// Method 6, last unit: RGB and alpha = previous x primary colour.
const EnvSetting kPrimaryColor[] = {
   {GL_COMBINE_RGB_EXT, GL_MODULATE},        {GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT},
   {GL_SOURCE1_RGB_EXT, GL_PRIMARY_COLOR_EXT}, {GL_COMBINE_ALPHA_EXT, GL_MODULATE},
   {GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT},  {GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT}};

}  // namespace

// Must run before any material is set or mesh drawn, and be paired with endRender: it puts GL into
// the state that the cached values reset at its end stand for.
void KQMesh::beginRender()
{
   if (detailUnitMethod() && gGLCaps.textureEnvCombine)
   {
      // Texture coordinate arrays are enabled per client unit, which is selected separately from
      // the active server unit. render later points unit 1 at the same coordinates as unit 0.
      glClientActiveTextureARB(GL_TEXTURE1_ARB);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glClientActiveTextureARB(GL_TEXTURE0_ARB);
      // The doubling makes a mid-grey detail texel neutral: a colour of 0.8 times 0.5 times 2 is
      // 0.8 again, while lighter texels brighten and darker ones darken.
      if (sState.detailMethod == 5)
         combineUnit(GL_TEXTURE1_ARB, kDetailModulate, 2.0f);
      else
      {
         const F32 d = (1.0f - sState.detailFade) * 0.5f;
         const F32 constant[4] = {d, d, d, 1.0f - d};
         combineUnit(GL_TEXTURE1_ARB, kDetailFade, 1.0f);
         // Has to come straight after the call for unit 1, while that unit is still active, since
         // the constant colour is stored per unit and kDetailFade reads it there.
         glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
         combineUnit(GL_TEXTURE2_ARB, kBaseTexture, 2.0f);
         combineUnit(GL_TEXTURE3_ARB, kPrimaryColor, 1.0f);
      }
      // The modulate mode and the texturing switch set below are per unit and are meant for unit
      // 0.
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   // Remembered for two uses: setMaterial turns lighting back on after a self-illuminating
   // material, and endRender puts back what was found here.
   sLightingWasOn = glIsEnabled(GL_LIGHTING) != 0;
   // Other code may have changed the GL colour since the last pass, so the remembered alpha cannot
   // be trusted and the value is sent regardless.
   forceColorAlpha(sState.fadeAlpha * sVisibility);
   glDisable(GL_TEXTURE_2D);
   sTexturing = false;
   // Flags 0 mean blending off, depth writes on, the ordinary blend function and lighting as
   // found, which is what the calls above leave. Change one of those calls and this value no
   // longer fits.
   sCachedFlags = 0;
   // Texturing and blending are off and depth writes on, just as setMaterial leaves them for this
   // word, so a first primitive without a material needs no call.
   sCurrentMaterial = KQPrimitive::NoMaterial;
   sDetailScale = 1.0f;
   sDetailScaled = false;
}

void KQMesh::endRender()
{
   if (detailUnitMethod())
   {
      // Units that beginRender did not set up, such as 2 and 3 under method 5, get plain modulate
      // with scale 1 as well.
      const GLenum units[] = {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB};
      for (GLenum unit : units)
      {
         glActiveTextureARB(unit);
         glDisable(GL_TEXTURE_2D);
         glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1.0f);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      }
      // The detail scale lives on unit 1, the last one visited.
      resetDetailScale();
      glClientActiveTextureARB(GL_TEXTURE1_ARB);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glClientActiveTextureARB(GL_TEXTURE0_ARB);
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   // For a scale set on unit 0. After the branch above it does nothing, because the first call has
   // cleared the flag.
   resetDetailScale();
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDisable(GL_CULL_FACE);
   glDepthMask(GL_TRUE);
   // The last material may have been self-illuminating and left lighting off, so the state is set
   // either way.
   if (sLightingWasOn)
      glEnable(GL_LIGHTING);
   else
      glDisable(GL_LIGHTING);
   sTexturing = false;
   sCurrentMaterial = KQPrimitive::NoMaterial;
}

void KQMesh::beginDetailMap()
{
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   // The result is source x destination twice over, the single-unit counterpart of the doubled
   // modulate: 0.8 on screen with a 0.5 detail texel stays 0.8, and with 0.75 it reaches 1.2 and
   // is clamped to 1.
   glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
   glDepthMask(GL_FALSE);
   // In this pass the detail scale goes on the texture matrix of the active unit, which should be
   // unit 0; endDetailMap clears it there.
   sDetailScale = 1.0f;
   sDetailScaled = false;
}

void KQMesh::endDetailMap()
{
   resetDetailScale();
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDepthMask(GL_TRUE);
}

// Draws the mesh again with just its detail textures, between beginDetailMap and endDetailMap. It
// binds textures itself and bypasses setMaterial, so the material cache is neither used nor
// updated. Primitives without a material or a usable detail map are skipped, and a mesh without
// texture coordinates for the frame is not drawn.
void KQMesh::renderDetailMap(S32 frame, S32 matFrame, KQMaterialList* materials)
{
   if (vertsPerFrame < 1 || !materials || !frameInRange(frame, matFrame) || !hasTexCoordFrame(matFrame))
      return;
   // Indices count from the start of a frame, so the pointer is moved instead: with 100 vertices
   // per frame, index 5 in frame 2 reads vertex 205.
   glVertexPointer(3, GL_FLOAT, 0, verts.address() + frame * vertsPerFrame);
   glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + matFrame * vertsPerFrame);
   for (U32 i = 0; i < primitives.size(); i++)
   {
      const KQPrimitive& prim = primitives[i];
      if (prim.material & KQPrimitive::NoMaterial)
         continue;
      const U32 index = prim.material & KQPrimitive::MaterialMask;
      if (index >= materials->size())
         continue;
      const S32 detail = materials->detailMaps[index];
      if (detail < 0 || U32(detail) >= materials->size())
         continue;
      glBindTexture(GL_TEXTURE_2D, materials->getMaterial(U32(detail)).getGLName());
      setDetailScale(materials->detailScales[index]);
      glDrawElements(prim.drawMode(), prim.count, GL_UNSIGNED_SHORT, indices.address() + prim.start);
   }
}

// ---- Drawing ------------------------------------------------------------------------------------

bool KQMesh::frameInRange(S32 frame, S32 matFrame) const
{
   // matFrame is tested only for being negative; whether its coordinates exist is left to
   // hasTexCoordFrame, so a mesh without them can still be drawn.
   if (frame < 0 || matFrame < 0 || frame >= frameCount)
      return false;
   // The product is taken in 64 bits so that large counts cannot wrap and pass. Frame 2 of 100
   // vertices needs 300 entries in both arrays.
   const U64 end = U64(frame + 1) * U64(vertsPerFrame);
   return end <= verts.size() && end <= norms.size();
}

bool KQMesh::hasTexCoordFrame(S32 matFrame) const
{
   // matFrame has no upper limit checked before this, so it is widened before 1 is added.
   return matFrame >= 0 && (U64(matFrame) + 1) * U64(vertsPerFrame) <= tverts.size();
}

// Overwrites the rotation and scale of the model-view matrix and keeps its translation, so the
// mesh stays in place but turns with the view. The caller pushes the matrix first and pops it
// after drawing.
void KQMesh::applyBillboard()
{
   if (!(typeAndFlags & Billboard))
      return;
   F32 m[16];
   glGetFloatv(GL_MODELVIEW_MATRIX, m);
   // Column-major: column c is m[4c .. 4c + 2].
   Point3F x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
   // Without this flag the mesh axes become the eye axes. With it the mesh keeps its own z
   // direction and turns about it.
   if (typeAndFlags & BillboardZAxis)
   {
      z.set(m[8], m[9], m[10]);
      z.normalize();
      Point3F forward(0, 1, 0);
      // When z is almost parallel to the reference axis, removing z from it leaves next to nothing
      // to normalise, so the eye's x axis is used instead.
      if (std::fabs(Math::dot(z, forward)) > 0.99f)
         forward.set(1, 0, 0);
      // Taking away the part along z makes y perpendicular to it. For z = (0, 0.6, 0.8) the
      // remainder is (0, 0.64, -0.48), normalised to (0, 0.8, -0.6), and the cross product gives x
      // = (1, 0, 0).
      y = forward - z * Math::dot(z, forward);
      y.normalize();
      x = Math::cross(y, z);
   }
   // The new axes have unit length, so the scale held in the replaced columns is lost and has to
   // be multiplied back in.
   const Point3F s = sState.objectScale;
   const Point3F axes[3] = {x * s.x, y * s.y, z * s.z};
   for (U32 c = 0; c < 3; c++)
   {
      m[4 * c] = axes[c].x;
      m[4 * c + 1] = axes[c].y;
      m[4 * c + 2] = axes[c].z;
   }
   glLoadMatrixf(m);
}

// The merge tail is the last r vertices of a frame, and mergeIndices names the vertex each one
// moves to. This works on the first frame's normals; saved needs room for r entries and r must not
// exceed vertsPerFrame. An intraDetail of 1 keeps the vertex's own normal and 0 gives the
// target's.
void KQMesh::morphNormals(Point3F* saved)
{
   const U32 r = mergeIndices.size();
   const F32 t = sState.intraDetail;
   Point3F* n = norms.address();
   const U32 tail = U32(vertsPerFrame) - r;
   for (U32 i = 0; i < r; i++)
      saved[i] = n[tail + i];
   for (U32 i = 0; i < r; i++)
   {
      // A target may lie in the tail and have been blended already, so its original is read from
      // saved. With 10 vertices and r = 3 the tail starts at 7, and target 8 is saved[1].
      const U32 target = mergeIndices[i];
      const Point3F other = target >= tail ? saved[target - tail] : n[target];
      n[tail + i] = saved[i] * t + other * (1.0f - t);
   }
}

void KQMesh::restoreNormals(const Point3F* saved)
{
   const U32 tail = U32(vertsPerFrame) - mergeIndices.size();
   for (U32 i = 0; i < mergeIndices.size(); i++)
      norms[tail + i] = saved[i];
}

// Changes the mesh's own arrays in place, which meshes sharing that data see too, so each call
// needs restoreMergeVerts with the same frames before the next one. A second call in between would
// save blended positions as the originals.
void KQMesh::morphMergeVerts(S32 frame, S32 matFrame)
{
   const U32 r = mergeIndices.size();
   if (!r || !frameInRange(frame, matFrame) || !sState.mergeVerts || !sState.mergeTVerts)
      return;
   const F32 t = sState.intraDetail;
   Point3F* v = verts.address() + frame * vertsPerFrame;
   const bool hasT = hasTexCoordFrame(matFrame);
   Point2F* tv = hasT ? tverts.address() + matFrame * vertsPerFrame : nullptr;
   const U32 tail = U32(vertsPerFrame) - r;
   // mergeOffset gives the mesh its own stretch of the shared scratch, so several meshes can be
   // morphed at once if their stretches do not overlap.
   Point3F* savedV = sState.mergeVerts + mergeOffset;
   Point2F* savedT = sState.mergeTVerts + mergeOffset;
   for (U32 i = 0; i < r; i++)
   {
      savedV[i] = v[tail + i];
      if (tv)
         savedT[i] = tv[tail + i];
   }
   for (U32 i = 0; i < r; i++)
   {
      const U32 target = mergeIndices[i];
      const Point3F ov = target >= tail ? savedV[target - tail] : v[target];
      // With intraDetail 0.25, a vertex at x = 4 whose target is at x = 8 moves to 1 + 6 = 7. At 0
      // it coincides with its target.
      v[tail + i] = savedV[i] * t + ov * (1.0f - t);
      if (tv)
      {
         const Point2F ot = target >= tail ? savedT[target - tail] : tv[target];
         tv[tail + i] = savedT[i] * t + ot * (1.0f - t);
      }
   }
}

void KQMesh::restoreMergeVerts(S32 frame, S32 matFrame)
{
   // The same tests as in morphMergeVerts, so nothing is restored where nothing was saved,
   // provided the scratch pointers in the render state have not changed in between.
   const U32 r = mergeIndices.size();
   if (!r || !frameInRange(frame, matFrame) || !sState.mergeVerts || !sState.mergeTVerts)
      return;
   Point3F* v = verts.address() + frame * vertsPerFrame;
   const bool hasT = hasTexCoordFrame(matFrame);
   const U32 tail = U32(vertsPerFrame) - r;
   for (U32 i = 0; i < r; i++)
   {
      v[tail + i] = sState.mergeVerts[mergeOffset + i];
      if (hasT)
         tverts[matFrame * vertsPerFrame + tail + i] = sState.mergeTVerts[mergeOffset + i];
   }
}

void KQMesh::drawPrimitives(KQMaterialList* materials, S32 first, S32 end)
{
   for (S32 i = first; i < end; i++)
   {
      const KQPrimitive& prim = primitives[i];
      // The kind bits are masked out, so a list 0x00000002 followed by a strip 0x40000002 keeps
      // its material without another setMaterial call.
      if ((prim.material ^ sCurrentMaterial) & KQPrimitive::MaterialCompare)
         setMaterial(prim.material, materials);
      // Kind 0 gives mode 4, GL_TRIANGLES, and kind 1 gives 5, GL_TRIANGLE_STRIP.
      glDrawElements(prim.drawMode(), prim.count, GL_UNSIGNED_SHORT, indices.address() + prim.start);
   }
}

void KQMesh::render(S32 frame, S32 matFrame, KQMaterialList* materials)
{
   if (vertsPerFrame < 1 || !frameInRange(frame, matFrame))
      return;
   const bool billboard = (typeAndFlags & Billboard) != 0;
   if (billboard)
   {
      glPushMatrix();
      applyBillboard();
   }
   sSavedNormals.setSize(mergeIndices.size());
   // morphNormals works from the start of the normal array, which is frame 0, so other frames are
   // drawn with their normals unblended. Positions are not morphed here; that is up to the caller
   // through morphMergeVerts.
   const bool morph = mergeIndices.size() && frame == 0;
   if (morph)
      morphNormals(sSavedNormals.address());

   glVertexPointer(3, GL_FLOAT, 0, verts.address() + frame * vertsPerFrame);
   glNormalPointer(GL_FLOAT, 0, norms.address() + frame * vertsPerFrame);
   // Without coordinates the array is switched off so that GL does not read past the data, and it
   // is switched on again after drawing because beginRender leaves it on for the next mesh.
   const bool hasTexCoords = hasTexCoordFrame(matFrame);
   if (hasTexCoords)
      glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + matFrame * vertsPerFrame);
   else
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   if (detailUnitMethod() && hasTexCoords)
   {
      glClientActiveTextureARB(GL_TEXTURE1_ARB);
      glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + matFrame * vertsPerFrame);
      glClientActiveTextureARB(GL_TEXTURE0_ARB);
   }
   // Locking promises GL that the arrays do not change and that indices stay below vertsPerFrame
   // until the unlock.
   const bool lock = gGLCaps.compiledVertexArray;
   if (lock)
      glLockArraysEXT(0, vertsPerFrame);
   drawPrimitives(materials, 0, S32(primitives.size()));
   if (lock)
      glUnlockArraysEXT();
   if (!hasTexCoords)
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // Comes after the draw and the unlock, because GL reads these normals from client memory until
   // then.
   if (morph)
      restoreNormals(sSavedNormals.address());
   if (billboard)
      glPopMatrix();
}

void KQMesh::renderFrameArray(S32 vertexBuffer, S32 frame, S32 matFrame, KQMaterialList* materials)
{
   renderFrameRange(vertexBuffer, vertsPerFrame, frame, matFrame, materials);
}

void KQMesh::renderFrameRange(S32 vertexBuffer, S32 count, S32 frame, S32 matFrame, KQMaterialList* materials)
{
   // Only with the vertex-buffer extension, which most drivers lack.
   if (!gGLCaps.vertexBuffer || vertexBuffer < 0 || vertsPerFrame < 1 || count < 0 || count > vertsPerFrame ||
       !frameInRange(frame, matFrame) || !hasTexCoordFrame(matFrame))
      return;
   // The range is the end of the frame: with 100 vertices and a count of 30 it starts at 70. The
   // pointers already include this offset, so the fill below starts at 0.
   const S32 first = vertsPerFrame - count;
   glVertexPointer(3, GL_FLOAT, 0, verts.address() + frame * vertsPerFrame + first);
   glNormalPointer(GL_FLOAT, 0, norms.address() + frame * vertsPerFrame + first);
   glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + matFrame * vertsPerFrame + first);
   // Only the first primitive's material is set here; renderVB goes through the materials of all
   // primitives when it draws.
   if (primitives.size() && ((primitives[0].material ^ sCurrentMaterial) & KQPrimitive::MaterialCompare))
      setMaterial(primitives[0].material, materials);
   glFillVertexBufferEXT(vertexBuffer, 0, count);
}

// Sets no array pointers and does not use frame or matFrame: the vertices come from whatever the
// caller has bound, which must hold the frame the indices refer to.
void KQMesh::renderVB(S32 frame, S32 matFrame, KQMaterialList* materials)
{
   if (!gGLCaps.vertexBuffer || vertsPerFrame < 1)
      return;
   const bool billboard = (typeAndFlags & Billboard) != 0;
   if (billboard)
   {
      glPushMatrix();
      applyBillboard();
   }
   const bool lock = gGLCaps.compiledVertexArray;
   if (lock)
      glLockArraysEXT(0, vertsPerFrame);
   for (U32 i = 0; i < primitives.size(); i++)
   {
      const KQPrimitive& prim = primitives[i];
      {
         // The inner block ends this scope before the draw, so material changes and draw calls are
         // timed separately.
         PROFILE_SCOPE(KQShapeInstanceVBMat);
         if ((prim.material ^ sCurrentMaterial) & KQPrimitive::MaterialCompare)
            setMaterial(prim.material, materials);
      }
      PROFILE_SCOPE(KQShapeInstanceDE);
      glDrawElements(prim.drawMode(), prim.count, GL_UNSIGNED_SHORT, indices.address() + prim.start);
   }
   if (lock)
      glUnlockArraysEXT();
   if (billboard)
      glPopMatrix();
}

// ---- Sorted drawing -----------------------------------------------------------------------------

void KQSortedMesh::render(S32 frame, S32 matFrame, KQMaterialList* materials)
{
   if (vertsPerFrame < 1 || frame < 0 || frame >= frameCount || U32(frame) >= clusterStart.size())
      return;
   // Material frame 0 means the coordinates that belong to the geometry frame: frame 3 with
   // matFrame 0 uses set 3, with matFrame 2 set 2.
   const S32 texFrame = matFrame ? matFrame : frame;
   if (texFrame < 0 || U32(texFrame) >= frameFirstTexCoord.size())
      return;
   const bool billboard = (typeAndFlags & Billboard) != 0;
   if (billboard)
   {
      glPushMatrix();
      applyBillboard();
   }
   // The camera in mesh space: the inverse of the model-view matrix.
   F32 gl[16];
   // Read after applyBillboard, so the camera is found in the space the mesh is actually drawn in.
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   MatrixF modelView;
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         modelView(r, c) = gl[c * 4 + r];
   modelView.inverse();
   const Point3F camera = modelView.getPosition();

   // Frames of a sorted mesh can differ in vertex count, so their starts come from tables and not
   // from frame x vertsPerFrame.
   glVertexPointer(3, GL_FLOAT, 0, verts.address() + frameFirstVertex[frame]);
   glNormalPointer(GL_FLOAT, 0, norms.address() + frameFirstVertex[frame]);
   glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + frameFirstTexCoord[texFrame]);
   const bool lock = gGLCaps.compiledVertexArray;
   if (lock)
      glLockArraysEXT(0, frameVertexCount[frame]);
   if (writesDepth)
      glDepthMask(GL_TRUE);
   S32 cluster = clusterStart[frame];
   // Clusters form no cycle (checked at load); the step bound is a second guard.
   for (U32 steps = 0; cluster >= 0 && steps < clusters.size(); steps++)
   {
      const Cluster& c = clusters[cluster];
      for (S32 i = c.startPrimitive; i < c.endPrimitive; i++)
      {
         const KQPrimitive& prim = primitives[i];
         if ((prim.material ^ sCurrentMaterial) & KQPrimitive::MaterialCompare)
         {
            setMaterial(prim.material, materials);
            // setMaterial may just have turned depth writes off for a translucent material, so
            // they are turned on again after each change.
            if (writesDepth)
               glDepthMask(GL_TRUE);
         }
         glDrawElements(prim.drawMode(), prim.count, GL_UNSIGNED_SHORT, indices.address() + prim.start);
      }
      // Each cluster holds a plane that picks the next cluster to draw from the camera's side of
      // it. With normal (0, 0, 1) and k = 2, a camera at z = 5 goes to frontCluster; at z = 2 or
      // less it goes to backCluster. A negative index ends the walk, and equal children need no
      // test.
      if (c.frontCluster == c.backCluster)
         cluster = c.frontCluster;
      else
         cluster = Math::dot(c.normal, camera) > c.k ? c.frontCluster : c.backCluster;
   }
   // The cached flags say depth writes are off for a translucent material, so GL is brought back
   // in line with them; otherwise the next translucent material would see no change and leave
   // writes on.
   if (writesDepth && (sCachedFlags & KQMaterialList::Translucent))
      glDepthMask(GL_FALSE);
   if (lock)
      glUnlockArraysEXT();
   if (billboard)
      glPopMatrix();
}

// Counts along the front links from cluster 0 only, so the figure is for one path and does not
// depend on the camera or frame. Primitives are counted as strips.
S32 KQSortedMesh::getNumPolys()
{
   S32 polys = 0;
   S32 cluster = clusters.empty() ? -1 : 0;
   for (U32 steps = 0; cluster >= 0 && steps < clusters.size(); steps++)
   {
      const Cluster& c = clusters[cluster];
      for (S32 i = c.startPrimitive; i < c.endPrimitive; i++)
         polys += S32(primitives[i].count) - 2;
      cluster = c.frontCluster;
   }
   return polys;
}

// ---- Skinned meshes -----------------------------------------------------------------------------

void KQSkinMesh::updateSkin()
{
   sSkinVerts.setSize(initialVerts.size());
   sSkinNorms.setSize(initialNorms.size());
   // Bone transforms: node transform times the bone's initial transform.
   Vector<MatrixF> bones;
   const U32 boneCount = initialTransforms.size() < nodeIndex.size() ? initialTransforms.size() : nodeIndex.size();
   bones.setSize(boneCount);
   for (U32 i = 0; i < boneCount; i++)
   {
      // A negative node index becomes a huge unsigned value and fails the range test together with
      // those past the end; such bones use their initial transform alone.
      const U32 node = U32(nodeIndex[i]);
      if (sState.nodeTransforms && node < sState.nodeTransformCount)
         bones[i].mul(sState.nodeTransforms[node], initialTransforms[i]);
      else
         bones[i] = initialTransforms[i];
   }
   S32 previous = -1;
   for (U32 w = 0; w < weights.size(); w++)
   {
      const S32 v = vertexIndex[w];
      // The sums are cleared whenever the vertex index changes, so all weights of a vertex must
      // stand together: 0, 0, 1 works, but in 0, 1, 0 the last entry would wipe the first. A
      // vertex needs at least one entry, because nothing else sets its scratch value.
      if (v != previous)
      {
         sSkinVerts[v] = Point3F();
         sSkinNorms[v] = Point3F();
         previous = v;
      }
      const MatrixF& bone = bones[boneIndex[w]];
      sSkinVerts[v] += bone.mulPoint(initialVerts[v]) * weights[w];
      sSkinNorms[v] += bone.mulVector(initialNorms[v]) * weights[w];
   }
   for (U32 i = 0; i < sSkinNorms.size(); i++)
   {
      // The limit is on the squared length, so normals of length 0.1 or less, as when opposing
      // bones cancel out, are left as they are instead of being blown up.
      const F32 len2 = sSkinNorms[i].lenSquared();
      if (len2 > 0.01f)
         sSkinNorms[i] *= fastInverseSqrt(len2);
   }
   verts.set(sSkinVerts.address(), sSkinVerts.size());
   norms.set(sSkinNorms.address(), sSkinNorms.size());
}

// Skinning happens anew for each draw from the current node transforms, so these must be in the
// render state before the call. After the update the mesh is drawn like a plain one.
void KQSkinMesh::render(S32 frame, S32 matFrame, KQMaterialList* materials)
{
   updateSkin();
   KQMesh::render(frame, matFrame, materials);
   releaseSkin();
}

void KQSkinMesh::renderShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, KQMaterialList* materials)
{
   updateSkin();
   KQMesh::renderShadow(frame, transform, dim, bits, materials);
   releaseSkin();
}

void KQSkinMesh::releaseSkin()
{
   // The scratch moves with the next update of any skinned mesh: never keep it.
   verts = initialVerts;
   norms = initialNorms;
}

// Measures the initial pose over all its vertices, whatever frame is asked for, and leaves out the
// node transforms, so the box does not follow the animation. verts is swapped for the base
// method's sake and put back.
void KQSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32, Point3F* centerOut, F32* radiusOut)
{
   const KQBlockArray<Point3F> saved = verts;
   verts = initialVerts;
   KQMesh::computeBounds(transform, box, -1, centerOut, radiusOut);
   verts = saved;
}

// ---- Bounds and counts --------------------------------------------------------------------------

void KQMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut, F32* radiusOut)
{
   U32 first = 0, count = verts.size();
   if (frame >= 0)
   {
      first = U32(frame) * U32(vertsPerFrame);
      // A frame that does not fit the array whole counts as empty and gives a zero box, centre and
      // radius, not an error.
      count = first + U32(vertsPerFrame) <= verts.size() ? U32(vertsPerFrame) : 0;
   }
   if (count == 0)
   {
      box = Box3F();
      if (centerOut)
         *centerOut = Point3F();
      if (radiusOut)
         *radiusOut = 0.0f;
      return;
   }
   Point3F lo = transform.mulPoint(verts[first]);
   Point3F hi = lo;
   for (U32 i = 1; i < count; i++)
   {
      const Point3F p = transform.mulPoint(verts[first + i]);
      for (U32 k = 0; k < 3; k++)
      {
         lo[k] = p[k] < lo[k] ? p[k] : lo[k];
         hi[k] = p[k] > hi[k] ? p[k] : hi[k];
      }
   }
   box = Box3F(lo, hi);
   // The centre is the middle of the box and not the average of the vertices.
   const Point3F mid = (lo + hi) * 0.5f;
   if (centerOut)
      *centerOut = mid;
   if (radiusOut)
   {
      F32 best = 0.0f;
      // Needs a second pass because the centre is known only once the box is complete. The radius
      // reaches the farthest vertex, which can be less than half the box diagonal.
      for (U32 i = 0; i < count; i++)
      {
         const F32 d = (transform.mulPoint(verts[first + i]) - mid).len();
         best = d > best ? d : best;
      }
      *radiusOut = best;
   }
}

S32 KQMesh::getNumPolys()
{
   S32 polys = 0;
   for (U32 i = 0; i < primitives.size(); i++)
   {
      const KQPrimitive& prim = primitives[i];
      // Twelve indices make 4 triangles as a list and 10 as a strip; strip triangles without area
      // are counted too.
      polys += prim.isList() ? S32(prim.count) / 3 : S32(prim.count) - 2;
   }
   return polys;
}

// ---- Shadow ---------------------------------------------------------------------------------------

void KQMesh::renderShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, KQMaterialList* materials)
{
   // Mask rows are whole 32-bit words, hence the multiple of 32. The frame's end is computed in 64
   // bits so that it cannot wrap.
   if (vertsPerFrame == 0 || primitives.empty() || dim < 32 || (dim & 31) || !bits || frame < 0 ||
       U64(frame + 1) * U64(vertsPerFrame) > verts.size())
      return;
   const KQPrimitive& first = primitives[0];
   // The first primitive speaks for the whole mesh: if its material is translucent, no shadow is
   // drawn. A word without a material is not looked up and casts one.
   if (!(first.material & KQPrimitive::NoMaterial) && materials &&
       (materials->getFlags(first.material & KQPrimitive::MaterialMask) & KQMaterialList::Translucent))
      return;
   sShadowPoints.setSize(U32(vertsPerFrame));
   const Point3F* v = verts.address() + frame * vertsPerFrame;
   auto clampTo = [dim](F32 value) {
      // Written as a negated test so that a NaN also gives 0. The limits are tested before the
      // cast, since converting an out-of-range float to an integer is undefined. With dim 64, -3
      // gives 0, 12.7 gives 12 and 70 gives 63.
      if (!(value > 0.0f))
         return 0;
      if (value >= F32(dim - 1))
         return dim - 1;
      return S32(value);
   };
   for (S32 i = 0; i < vertsPerFrame; i++)
   {
      // transform must deliver mask pixels: x becomes the column and z the row, while y, the
      // direction of projection, is dropped.
      const Point3F p = transform.mulPoint(v[i]);
      sShadowPoints[i].x = clampTo(p.x);
      sShadowPoints[i].y = clampTo(p.z);
   }
   // Every primitive and every index must lie within the arrays handed over.
   for (U32 i = 0; i < primitives.size(); i++)
   {
      // All primitives are checked before any is filled, so a bad one leaves the mask untouched.
      // The sum is taken in 32 bits, since two 16-bit values could wrap.
      const KQPrimitive& prim = primitives[i];
      if (U32(prim.start) + prim.count > indices.size())
         return;
      for (U32 k = prim.start; k < U32(prim.start) + prim.count; k++)
         if (indices[k] >= U32(vertsPerFrame))
            return;
   }
   // The kind of the first primitive decides how all of them are filled, so a mesh should not mix
   // kinds here. Kinds 2 and 3 add nothing to the mask.
   if (first.kind() == 1)
      rasterizeShadowStrips(primitives.size(), primitives.address(), indices.address(), sShadowPoints.address(), dim,
                            bits);
   else if (first.kind() == 0)
      rasterizeShadowTriangles(primitives.size(), primitives.address(), indices.address(), sShadowPoints.address(),
                               dim, bits);
}
