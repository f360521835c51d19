// The 3D shape scene object: shape and skin loading, playback, turning, the
// trigger callbacks, drawing into the object's screen rectangle and the "2DS3" block.
#include "ZYP/shape3D/zypShape3D.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "kq/kqMaterialList.h"
#include "kq/kqShape.h"
#include "kq/kqShapeInstance.h"
#include "kq/kqThread.h"
#include "math/mathMatrix.h"
#include "math/mathTypes.h"
#include "platform/glEntryPoints.h"
#include "platform/platformFile.h"
#include "platform/profiler.h"
#include "ygl/dgl.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(zypShape3D);

namespace {

const F32 RadiansPerDegree = 0.017453292f;
const F32 DegreesPerRadian = 57.29578f;
/// The smallest scale component: smaller ones read back as 0.
const F32 MinShapeScale = 0.000001f;

// A component counts once its magnitude exceeds 0.01 radians: 0.005 squares to 0.000025 and is
// treated as no turning.
bool angularActive(const Point3F& v)
{
   return v.x * v.x > 0.0001f || v.y * v.y > 0.0001f || v.z * v.z > 0.0001f;
}

}  // namespace

zypShape3D::zypShape3D()
   : mShapeFile(StringTable->insert("")), mAnimationName(StringTable->insert("")),
     mShape3DTag(zypStreamTag('2', 'D', 'S', '3'))
{
   // When a default datablock exists, each construction writes these field values into it,
   // replacing what the fields held.
   if (zypSceneObjectDatablock* reference = zypSceneObjectDatablock::getDefault())
   {
      reference->setDataField(StringTable->insert("detailLevel"), nullptr, "0");
      reference->setDataField(StringTable->insert("intraDetailLevel"), nullptr, "1");
      reference->setDataField(StringTable->insert("shapeAngularVelocity"), nullptr, "0 0 0");
      reference->setDataField(StringTable->insert("shapeOffset"), nullptr, "0 0 0");
      reference->setDataField(StringTable->insert("shapeRotation"), nullptr, "0 0 0");
      reference->setDataField(StringTable->insert("shapeScale"), nullptr, "1 1 1");
   }
}

zypShape3D::~zypShape3D()
{
   dropInstance();
}

void zypShape3D::onRemove()
{
   dropInstance();
   Parent::onRemove();
}

// Runs from setShape, onRemove and the destructor. Clearing both pointers makes a repeated call
// harmless, and the thread is destroyed first because the instance that added it has to do so.
void zypShape3D::dropInstance()
{
   if (mInstance)
   {
      mInstance->destroyThread(mThread);
      delete mInstance;
   }
   mThread = nullptr;
   mInstance = nullptr;
}

// ---- Shape ----

bool zypShape3D::setShape(const char* fileName)
{
   if (!fileName)
   {
      Con::warnf("zypShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   // The old instance goes before the new file is tried, so a failed load leaves the object
   // without a shape while mShapeFile keeps the earlier name.
   dropInstance();
   char buffer[256];
   const char* path = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   ResourceHandle handle(ResourceManager->load(path));
   // The resource manager can return a resource of another type, so the cast confirms a shape
   // before an instance is built on it.
   if (!handle || !dynamic_cast<KQShape*>(handle.getInstance()))
   {
      Con::warnf("zypShape3D::setShape() - Could not load shape '%s'.", path);
      return false;
   }
   mShapeFile = StringTable->insert(path);
   mInstance = new KQShapeInstance(handle);
   mInstance->setCurrentDetail(0, 1.0f);
   // The playback methods take a null thread to mean a shape without animations.
   mThread = mInstance->addThread();
   mInstance->triggerStates = 0;
   return true;
}

bool zypShape3D::setSkin(const char* skinSet, const char* skinName)
{
   if (!mInstance)
   {
      Con::warnf("zypShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet,
                 skinName);
      return false;
   }
   const std::string dir = std::string(mInstance->getShapeDirectory()) + "/" + skinSet;
   mInstance->makeOwnMaterialList();
   KQMaterialList* list = mInstance->materialList;
   // Every texture of the skin is loaded before any material changes: a skin with none
   // of them is refused, and a material whose texture the skin lacks keeps its own.
   std::vector<TextureHandle> loaded(list ? list->size() : 0);
   bool found = false;
   for (U32 i = 0; list && i < list->size(); i++)
   {
      const char* name = list->getMaterialName(i);
      if (!name || !*name)
         continue;
      // Only the part of the material name from its last dot is used: with skin set "red" and skin
      // name "a", material "base.head" looks for "red/red.a.head" under the shape directory.
      const char* dot = std::strrchr(name, '.');
      std::string texture = dot ? dir + "/" + skinSet + "." + skinName + dot : dir + "/" + skinSet;
      // Paths are bounded as every other engine path.
      if (texture.size() > 1023)
         texture.resize(1023);
      loaded[i] = TextureHandle(texture.c_str(), TextureType(4));
      found = found || loaded[i].getObject();
   }
   if (!found)
   {
      Con::warnf("zypShape3D::setSkin() - No texture of skin '%s' / '%s' was found under '%s'!", skinSet, skinName,
                 dir.c_str());
      return false;
   }
   // The list cannot be null here: without one nothing is loaded, found stays false and the method
   // has already returned.
   for (U32 i = 0; i < loaded.size(); i++)
      if (loaded[i].getObject() && loaded[i] != list->getMaterial(i))
         list->getMaterial(i) = loaded[i];
   return true;
}

// Returns tab-separated names: first the file of each material that has a texture, with its
// extension where one is found on disk, then the IFL materials under the shape directory. Without
// a shape the result is empty.
const char* zypShape3D::getTextureFileList()
{
   if (!mInstance)
      return "";
   mInstance->makeOwnMaterialList();
   std::string result;
   auto add = [&result](const char* name) {
      if (!result.empty())
         result += '\t';
      result += StringTable->insert(name);
   };
   KQMaterialList* list = mInstance->materialList;
   static const char* const Extensions[] = {".jpg", ".png", ".gif", ".bmp", ".bm8", ""};
   for (U32 i = 0; list && i < list->size(); i++)
   {
      const TextureObject* texture = list->getMaterial(i).getObject();
      const char* file = texture ? texture->texFileName : nullptr;
      if (!file || !*file)
         continue;
      std::string found = file;
      // The first extension that exists wins: with both skin.jpg and skin.png on disk, "skin" is
      // listed as skin.jpg. When nothing matches, the bare name is listed.
      for (const char* extension : Extensions)
      {
         const std::string candidate = std::string(file) + extension;
         // Names from shape files come in any letter case.
         char resolved[1024];
         if (Platform::resolvePath(candidate.c_str(), resolved, sizeof(resolved)) && Platform::fileExists(resolved))
         {
            // The candidate keeps the spelling of the texture name; the resolved path serves only
            // the existence test.
            found = candidate;
            break;
         }
      }
      add(found.c_str());
   }
   const KQShape* shape = mInstance->shape;
   for (U32 i = 0; shape && i < mInstance->iflMaterialInstances.size(); i++)
   {
      const KQShape::IflMaterial* ifl = mInstance->iflMaterialInstances[i].ifl;
      if (ifl)
         add((std::string(mInstance->getShapeDirectory()) + "/" + shape->getName(ifl->nameIndex)).c_str());
   }
   // The extra byte holds the terminating zero that memcpy copies along.
   char* buffer = Con::getReturnBuffer(U32(result.size() + 1));
   std::memcpy(buffer, result.c_str(), result.size() + 1);
   return buffer;
}

// ---- Animation ----

bool zypShape3D::playAnimation(const char* name, F32 start, F32 transition)
{
   if (!mInstance)
   {
      Con::printf("zypShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printf("zypShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   const KQShape& shape = *mInstance->shape;
   // Sequences store a name index rather than text, so the name is looked up once and then
   // compared as a number. An unknown name gives a negative index, which skips the loop and ends
   // in the warning below; among equal names the first sequence wins.
   const S32 nameIndex = shape.findName(name);
   S32 index = -1;
   for (U32 i = 0; nameIndex >= 0 && i < shape.sequences.size(); i++)
      if (shape.sequences[i].nameIndex == nameIndex)
      {
         index = S32(i);
         break;
      }
   if (index < 0)
   {
      Con::warnf("zypShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name);
      return false;
   }
   if (!startSequence(index, start, transition))
      return false;
   // Stored only once the sequence has started, so a refused start keeps the previous name.
   mAnimationName = StringTable->insert(name);
   return true;
}

bool zypShape3D::playAnimationSequence(S32 index, F32 start, F32 transition)
{
   if (!mInstance)
   {
      Con::printf("zypShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printf("zypShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   const S32 count = S32(mInstance->shape->sequences.size());
   if (index < 0 || index >= count)
   {
      Con::warnf("zypShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d "
                 "animation sequences!",
                 index, count);
      return false;
   }
   return startSequence(index, start, transition);
}

// Both play methods end here. They have already checked the instance, the thread and the index
// range, which this method relies on.
bool zypShape3D::startSequence(S32 index, F32 start, F32 transition)
{
   const KQShape::Sequence& seq = mInstance->shape->sequences[U32(index)];
   // The upper limit applies to cyclic sequences alone, whose end is their beginning again; others
   // may start at 1.
   if (seq.isCyclic() && start > 0.9999f)
   {
      Con::printf("zypShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      return false;
   }
   if (start < 0.0f)
   {
      Con::printf("zypShape3D::playAnimation() - Cannot set start-time to <0!");
      return false;
   }
   if (transition < 0.0f)
   {
      Con::printf("zypShape3D::playAnimation() - Cannot set transition-time to <0!");
      return false;
   }
   // Clears trigger bits left by the previous sequence, which would otherwise be reported during
   // the new one. This comes after the checks, so a refused start leaves the running sequence and
   // its triggers alone.
   mInstance->triggerStates = 0;
   if (transition > 0.0f)
      mInstance->transitionToSequence(mThread, index, start, transition);
   else
      mInstance->setSequence(mThread, index, start);
   return true;
}

bool zypShape3D::setTimeScale(F32 scale)
{
   if (!mInstance)
   {
      Con::printf("zypShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printf("zypShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   mThread->timeScale = scale;
   return true;
}

bool zypShape3D::setTriggerActive(bool active)
{
   if (!mInstance)
   {
      Con::printf("zypShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   mTriggerActive = active;
   // Bits gathered while callbacks were off are dropped, so switching them on does not report old
   // triggers.
   mInstance->triggerStates = 0;
   return true;
}

bool zypShape3D::setDetailLevel(S32 level, F32 intra)
{
   if (!mInstance)
   {
      Con::printf("zypShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const U32 count = mInstance->shape->details.size();
   // The cast turns a negative level into a huge number, so one comparison refuses both ends: -1
   // becomes 4294967295.
   if (U32(level) >= count)
   {
      Con::printf("zypShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", level,
                  S32(count) - 1);
      return false;
   }
   if (intra < 0.0f || intra > 1.0f)
   {
      Con::printf("zypShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                  intra);
      return false;
   }
   // The values are only stored here; drawShape hands them to the instance at each draw.
   mDetailLevel = level;
   mIntraDetail = intra;
   return true;
}

// ---- Orientation ----

void zypShape3D::setShapeRotation(const Point3F& euler)
{
   mRotationEuler = euler;
   mRotation.setFromEuler(euler);
}

Point3F zypShape3D::getShapeRotation()
{
   // integrateObject turns mRotation without touching the Euler copy, so the angles are derived
   // afresh. They can differ from the ones last set and still describe the same orientation.
   mRotationEuler = quatToEuler(mRotation);
   return mRotationEuler;
}

Point3F zypShape3D::quatToEuler(const QuatF& q)
{
   // The quaternion's matrix is the transpose of the Euler composition.
   MatrixF m;
   q.setMatrix(&m);
   // m[9] = sin x, m[8] = -cos x sin y, m[10] = cos x cos y, m[1] = -cos x sin z, m[5] = cos x cos z.
   const F32 cx = std::sqrt(m[8] * m[8] + m[10] * m[10]);
   // cx is never negative, so x comes out between -pi/2 and pi/2: a sine of 0.5 with cx 0.866
   // gives about 0.524.
   Point3F e(std::atan2(m[9], cx), 0.0f, 0.0f);
   // With cos x near 0, the y and z turns share one axis and cannot be told apart, so y stays 0
   // and z takes the whole turn. Otherwise the common factor cos x cancels inside atan2.
   if (cx > 1.0e-6f)
   {
      e.y = std::atan2(-m[8], m[10]);
      e.z = std::atan2(-m[1], m[5]);
   }
   else
      e.z = std::atan2(m[4], m[0]);
   return e;
}

void zypShape3D::setShapeAngularVelocity(const Point3F& velocity)
{
   mAngularVelocity = velocity;
   // Remembered so that the step can skip the quaternion work; mAngularVelocity keeps the exact
   // value, which is also what gets saved.
   mAngularActive = angularActive(velocity);
}

bool zypShape3D::setShapeScale(const Point3F& scale)
{
   // Must come before the range tests: NaN compares false with every limit and would pass them
   // both.
   if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
   {
      Con::warnf("zypShape3D::setShapeScale() - Invalid value '%g %g %g'!", scale.x, scale.y, scale.z);
      return false;
   }
   if (scale.x < 0.0f || scale.y < 0.0f || scale.z < 0.0f)
   {
      Con::warnf("zypShape3D::setShapeScale() - Scale components cannot be negative!");
      return false;
   }
   // A component too small to read back (the getter writes six decimals) is as 0.
   if (scale.x < MinShapeScale || scale.y < MinShapeScale || scale.z < MinShapeScale)
   {
      Con::warnf("zypShape3D::setShapeScale() - Scale components must be above 0 (at least 0.000001)!");
      return false;
   }
   mScale = scale;
   return true;
}

// ---- Step ----

void zypShape3D::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypShape3D_integrateObject);
   Parent::integrateObject(sceneTime, elapsed, stats);
   // The flat rotation is put back to 0 after each parent step, so the object turns only through
   // mRotation.
   getPhysics().setRotation(0.0f);
   if (mInstance && mThread)
   {
      // The order matters: the thread moves on first, the animation is updated for its new
      // position, and the trigger bits are read last.
      mThread->advanceTime(elapsed);
      mInstance->updateAnimation(mInstance->currentDetail);
      if (mTriggerActive)
         dispatchTriggers();
   }
   // The instance is tested again because a trigger callback may have dropped it.
   if (mInstance && mAngularActive)
   {
      QuatF turn;
      // Velocity times elapsed time gives the angles of this step: 3.0 over 0.1 is a turn of 0.3
      // radians.
      turn.setFromEuler(mAngularVelocity * elapsed);
      mRotation.multiply(turn);
      // Rounding makes repeated products drift from unit length, which would distort the matrix
      // built from the quaternion.
      mRotation.normalize();
   }
}

// Calls onAnimationTrigger once per set bit, lowest first, numbering bits from 1: a triggerStates
// value of 5 reports 1 and then 3.
void zypShape3D::dispatchTriggers()
{
   // Scripts run inside the loop, so removed() is asked before any member is read again. The local
   // instance pointer remembers the shape the loop began with, which is how a replacement is
   // noticed.
   Hold self(this);
   KQShapeInstance* const instance = mInstance;
   for (S32 n = 1; n <= 32; n++)
   {
      const U32 bit = 1u << (n - 1);
      if (!(instance->triggerStates & bit))
         continue;
      // Cleared before the call, so a bit that is set again during the callback is not wiped
      // afterwards.
      instance->triggerStates &= ~bit;
      char text[16];
      std::snprintf(text, sizeof(text), "%d", n);
      Con::executef(this, 2, "onAnimationTrigger", text);
      // The callback may have deleted the object or replaced its shape.
      if (self.removed() || !isProperlyAdded() || getDeleteRequested() || mInstance != instance)
         return;
   }
}

// ---- Drawing ----

bool zypShape3D::getScreenRect(const zypPixelGrid& pixels, RectI& rect) const
{
   // The view's projection maps world to the drawing viewport.
   const RectI& viewport = getDrawViewport();
   // Device y runs up and canvas y runs down, hence 1 - ny: in a viewport 100 high, ny = 1 is its
   // top edge and ny = -1 lies 100 below.
   auto toCanvas = [&](F32 x, F32 y) {
      const F32 nx = pixels.deviceX(x);
      const F32 ny = pixels.deviceY(y);
      return Point2F(F32(viewport.point.x) + (nx + 1.0f) * 0.5f * F32(viewport.extent.x),
                     F32(viewport.point.y) + (1.0f - ny) * 0.5f * F32(viewport.extent.y));
   };
   const Point2F a = toCanvas(getWorldMinX(), getWorldMinY());
   const Point2F b = toCanvas(getWorldMaxX(), getWorldMaxY());
   // The projection may flip either axis, so the minimum corner need not be the left or top one.
   const F32 left = std::fmin(a.x, b.x), right = std::fmax(a.x, b.x);
   const F32 top = std::fmin(a.y, b.y), bottom = std::fmax(a.y, b.y);
   // Checked before the casts below, because converting a float outside the S32 range is
   // undefined.
   if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom) ||
       std::fabs(left) > 1.0e6f || std::fabs(right) > 1.0e6f || std::fabs(top) > 1.0e6f || std::fabs(bottom) > 1.0e6f)
      return false;
   // Each edge is truncated before subtracting, so objects that share an edge also share its
   // pixel: 10.6 to 20.4 gives 10 with width 10, where truncating the width 9.8 would give 9.
   rect.set(S32(left), S32(top), S32(right) - S32(left), S32(bottom) - S32(top));
   return rect.isValidRect();
}

void zypShape3D::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   const char* device = Con::getVariable("$pref::Video::displayDevice");
   // Both early returns still run the parent's drawing, so only the shape itself is left out.
   if (!mInstance || (device && strcasecmp(device, "D3D") == 0))
   {
      Parent::renderObject(render, visible);
      return;
   }
   PROFILE_SCOPE(ZYP_zypShape3D_renderObject);
   // Quads queued before the shape are drawn with the view's viewport and projection.
   zypQuadBatch::flushAll();
   // Held as a copy because setDrawViewport below changes the current viewport.
   const RectI saved = getDrawViewport();
   // With the view's pixels known the shape is drawn inside its own rectangle.
   if (render.pixels.isValid())
   {
      RectI rect;
      // Has to run before setDrawViewport, since getScreenRect maps through the viewport in force.
      if (!getScreenRect(render.pixels, rect))
      {
         Parent::renderObject(render, visible);
         return;
      }
      setDrawViewport(rect);
      // The object's rectangle may reach past the view, so the scissor keeps only the shared part.
      // Without overlap it is empty and nothing of the shape is drawn.
      RectI clip = rect;
      if (!clip.intersect(saved))
         clip.set(0, 0, 0, 0);
      glEnable(GL_SCISSOR_TEST);
      // GL counts the scissor from the bottom of the screen: with a height of 600, a clip at y 100
      // that is 50 high starts at 450.
      glScissor(clip.point.x, getDrawScreenHeight() - clip.point.y - clip.extent.y, clip.extent.x, clip.extent.y);
   }
   drawShape();
   // Restored before the parent draws, which expects the view's viewport and not the shape's
   // rectangle.
   setDrawViewport(saved);
   glDisable(GL_SCISSOR_TEST);
   Parent::renderObject(render, visible);
}

// Fills whatever viewport is current, so renderObject sets that first, and mInstance must not be
// null. A fan that writes only depth goes first, then the shape with its own projection and model
// matrix; both matrix stacks are popped at the end.
void zypShape3D::drawShape()
{
   // Only depth is written over the rectangle, so the shape sorts against itself.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glEnable(GL_DEPTH_TEST);
   glDepthMask(GL_TRUE);
   // The fan must replace any depth already there, whether nearer or farther.
   glDepthFunc(GL_ALWAYS);
   glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
   glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
   glBegin(GL_TRIANGLE_FAN);
   glVertex3f(-1.0f, -1.0f, 0.0f);
   glVertex3f(-1.0f, 1.0f, 0.0f);
   glVertex3f(1.0f, 1.0f, 0.0f);
   glVertex3f(1.0f, -1.0f, 0.0f);
   glEnd();
   glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

   const KQShape& shape = *mInstance->shape;
   // The projection is sized from the unscaled bounds, so mScale decides how much of the rectangle
   // is filled: an unrotated shape spans its full width at 1 and half of it at 0.5.
   const F32 hw = (shape.bounds.maxCorner.x - shape.bounds.minCorner.x) * 0.5f;
   const F32 hh = (shape.bounds.maxCorner.y - shape.bounds.minCorner.y) * 0.5f;
   // The largest scale component keeps a stretched shape within the depth range. Reaching v on
   // either side of its centre, it takes device depths from -1 to about -0.64, in front of the fan
   // at 0.
   const F32 v = shape.radius * std::fmax(mScale.x, std::fmax(mScale.y, mScale.z));
   setOrthoProjection(-hw, hw, -hh, hh, -v, 10.0f * v);

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   // GL applies the last of these calls to the vertices first: the shape's centre moves to the
   // origin, then it is scaled, then rotated, so without an offset it turns about its centre.
   glLoadIdentity();
   MatrixF rotation;
   mRotation.setMatrix(&rotation);
   multiplyGLMatrix(rotation);
   glScalef(mScale.x, mScale.y, mScale.z);
   const Point2F& size = getSize();
   // A size of 0 counts as 1 to avoid dividing by zero. With a width of 20, an x offset of 10
   // shifts the shape by 0.5 of its own units.
   const F32 w = size.x != 0.0f ? size.x : 1.0f;
   const F32 h = size.y != 0.0f ? size.y : 1.0f;
   glTranslatef(-shape.center.x - mOffset.x / w, -shape.center.y - mOffset.y, -shape.center.z - mOffset.z / h);

   // From here on nearer parts hide farther ones; GL_ALWAYS was meant for the fan alone.
   glDepthFunc(GL_LEQUAL);
   mInstance->setCurrentDetail(mDetailLevel, mIntraDetail);
   mInstance->setFadeAlpha(getBlendColor().alpha);
   mInstance->render();

   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   // Leaves the model matrix selected after the projection has been popped.
   glMatrixMode(GL_MODELVIEW);
   glDisable(GL_DEPTH_TEST);
}

// ---- Stream block ----

struct zypShape3DStream
{
   /// Screen order (x, y up, z depth) of a shape-order vector, and back.
   static Point3F swap(const Point3F& v) { return Point3F(v.x, v.z, v.y); }

   static bool load(zypShape3D& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypShape3D");
      char name[256];
      U8 trigger;
      S32 detail;
      F32 intra;
      F32 q[4];
      Point3F angular, offset, scale;
      // The reads follow the order in which save writes. Everything goes into locals first, so a
      // block that ends early leaves the object unchanged.
      if (!in.readString(name) || !in.read(trigger) || !in.read(detail) || !in.read(intra) || !in.read(q[0]) ||
          !in.read(q[1]) || !in.read(q[2]) || !in.read(q[3]) || !readPoint(in, angular) || !readPoint(in, offset) ||
          !readPoint(in, scale))
         return false;
      // The shape comes first because setTriggerActive refuses to work without one. A shape that
      // cannot be loaded does not fail the block.
      s.setShape(name);
      s.setTriggerActive(trigger != 0);
      // Assigned directly, so the stored detail values are kept even when no shape was loaded.
      s.mDetailLevel = detail;
      s.mIntraDetail = intra;
      // save writes the components multiplied by DegreesPerRadian, so a stored 57.29578 reads back
      // as 1.
      s.mRotation.set(q[0] / DegreesPerRadian, q[1] / DegreesPerRadian, q[2] / DegreesPerRadian,
                      q[3] / DegreesPerRadian);
      // swap exchanges y and z and undoes itself: a stored 0 90 0 becomes about 0 0 1.57. Going
      // through the setter also updates mAngularActive.
      s.setShapeAngularVelocity(swap(angular) * RadiansPerDegree);
      s.mOffset = swap(offset);
      // A stored scale that the setter refuses leaves the current scale in place.
      s.setShapeScale(swap(scale));
      return true;
   }
   static bool readPoint(zypBlockReader& in, Point3F& p) { return in.read(p.x) && in.read(p.y) && in.read(p.z); }
   static bool writePoint(Stream& stream, const Point3F& p)
   {
      return stream.write(p.x) && stream.write(p.y) && stream.write(p.z);
   }
   static bool save(zypShape3D& s, Stream& stream, U32, U32)
   {
      const QuatF& q = s.mRotation;
      // The chain stops at the first failed write and reports it.
      return stream.writeString(s.mShapeFile) && stream.write(U8(s.mTriggerActive ? 1 : 0)) &&
             stream.write(s.mDetailLevel) && stream.write(s.mIntraDetail) && stream.write(q.x * DegreesPerRadian) &&
             stream.write(q.y * DegreesPerRadian) && stream.write(q.z * DegreesPerRadian) &&
             stream.write(q.w * DegreesPerRadian) && writePoint(stream, swap(s.mAngularVelocity) * DegreesPerRadian) &&
             writePoint(stream, swap(s.mOffset)) && writePoint(stream, swap(s.mScale));
   }
};

namespace {

const char* const Who = "zypShape3D";
const U32 Shape3DVersion = 1;
const zypStreamVersionEntry<zypShape3D> Shape3DVersions[] = {
   {1, false, &zypShape3DStream::load, &zypShape3DStream::save},
};

}  // namespace

bool zypShape3D::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // A repeated call with the same key writes nothing and counts as success, so the object appears
   // once per save.
   if (saveKey == mShape3DLastSaveKey)
      return true;
   // Recorded before anything is written, so a save that leads back to this object stops at the
   // test above.
   mShape3DLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   // This block follows the parent's data, and loadStream reads the two in the same order.
   return zypStreamBlock::save(*this, stream, Who, mShape3DTag, Shape3DVersions, Shape3DVersion, saveKey, serial);
}

bool zypShape3D::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mShape3DTag, Shape3DVersions, graph, loaded, copyMode);
}
