/*
 * Keeps the settings of one particle emitter and the rules that hold them together. An emitter is
 * usable only after initialise has given it a parent effect, its graph names and bounds, and
 * default settings; loading or script then changes them. Setters that derive data, such as the
 * force direction or the quad corners, update it at once so that readers need not compute it.
 * Image setters check their input before changing state, so a refused call leaves the old image.
 * Changes of map, visibility or single-particle mode also free the live particles.
 */
#include "ZYP/content/zypParticleEmitter.h"

#include "console/console.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cmath>

IMPLEMENT_CONOBJECT(zypParticleEmitter);

namespace {

// Rows must follow the Graph enum, because getGraphName and the graph array use the same index:
// row 6 is "sizex_life" and SizeXLife is 6. The array size does not reveal a swapped or missing
// row.
const zypGraphHost::GraphRow GraphRows[zypParticleEmitter::GraphCount] = {
   {"particlelife_base", 1000.0f, 0.0f, 1000.0f, 2.0f},
   {"particlelife_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"quantity_base", 1000.0f, 0.0f, 1000.0f, 10.0f},
   {"quantity_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"sizex_base", 1000.0f, 0.0f, 1000.0f, 2.0f},
   {"sizex_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"sizex_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"sizey_base", 1000.0f, 0.0f, 1000.0f, 2.0f},
   {"sizey_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"sizey_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"speed_base", 1000.0f, 0.0f, 1000.0f, 10.0f},
   {"speed_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"speed_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"spin_base", 1000.0f, -3600.0f, 3600.0f, 0.0f},
   {"spin_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"spin_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"fixedforce_base", 1000.0f, -1000.0f, 1000.0f, 0.0f},
   {"fixedforce_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"fixedforce_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"randommotion_base", 1000.0f, 0.0f, 1000.0f, 0.0f},
   {"randommotion_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"randommotion_life", 1.0f, -100.0f, 100.0f, 1.0f},
   {"emissionforce_base", 1000.0f, -1000.0f, 1000.0f, 5.0f},
   {"emissionforce_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"emissionangle_base", 1000.0f, -3600.0f, 3600.0f, 0.0f},
   {"emissionangle_var", 1000.0f, 0.0f, 720.0f, 0.0f},
   {"emissionarc_base", 1000.0f, 0.0f, 360.0f, 360.0f},
   {"emissionarc_var", 1000.0f, 0.0f, 720.0f, 0.0f},
   {"red_life", 1.0f, 0.0f, 1.0f, 1.0f},
   {"green_life", 1.0f, 0.0f, 1.0f, 1.0f},
   {"blue_life", 1.0f, 0.0f, 1.0f, 1.0f},
   {"visibility_life", 1.0f, 0.0f, 1.0f, 1.0f},
};

// Indexed by EmitterType, as the next table is by OrientationMode, so a new enum value needs its
// name at the same position.
const char* const EmitterTypeNames[zypParticleEmitter::EmitterTypeCount] = {"POINT", "LINEX", "LINEY", "AREA"};
const char* const OrientationNames[zypParticleEmitter::OrientationModeCount] = {"ALIGNED", "FIXED", "RANDOM"};

template <U32 N>
S32 findName(const char* const (&names)[N], const char* name)
{
   // Case is ignored, so "area" finds index 3 among the emitter types. A null name is compared as
   // "", which matches no entry and ends in -1.
   for (U32 i = 0; i < N; i++)
      if (strEqualsNoCase(names[i], name ? name : ""))
         return S32(i);
   return -1;
}

}  // namespace

zypParticleEmitter::zypParticleEmitter()
   : mEmitterName(StringTable->insert("")), mGraphHost("zypParticleEmitter", "setDataKeyValue"),
     mFixedForceDirection(0.0f, -1.0f), mImageMapName(StringTable->insert("")),
     mAnimationName(StringTable->insert("")), mPivotPoint(0.5f, 0.5f), mSrcBlendFactor(GL_SRC_ALPHA),
     mDstBlendFactor(GL_ONE_MINUS_SRC_ALPHA), mStreamTag(zypStreamTag('2', 'D', 'P', 'E'))
{
   // The initializer sets only the pivot; this call fills the four corner offsets that go with it.
   setPivotPoint(mPivotPoint);
}

zypParticleEmitter::~zypParticleEmitter()
{
   freeAllParticles();
   // The map reference is counted, so it has to be given back through assignImageMapRef and not
   // just dropped.
   zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
}

// ---- Effect ----

void zypParticleEmitter::initialise(zypParticleEffect* effect)
{
   mParentEffect = effect;
   // The graphs are registered by name and given their bounds before any setting is touched. An
   // emitter that was only constructed has neither.
   mGraphHost.addGraphs(GraphRows, mGraphs, GraphCount);
   zypGraphHost::setBounds(GraphRows, mGraphs, GraphCount);
   setDefaults();
}

// Leaves the name, visibility, collision status and live particles alone, so an emitter
// initialised again keeps those.
void zypParticleEmitter::setDefaults()
{
   mFixedAspect = true;
   // Goes through the setter so that the direction becomes (0, -1) along with the angle.
   setFixedForceAngle(0.0f);
   mOrientationMode = FIXED;
   mAlignAngleOffset = 0.0f;
   mAlignKeepAligned = false;
   mRandomAngleOffset = 0.0f;
   mRandomArc = 360.0f;
   mFixedAngleOffset = 0.0f;
   mEmitterType = POINT;
   mFrame = 0;
   mImageMapName = StringTable->insert("");
   mAnimationName = StringTable->insert("");
   mUsingAnimation = false;
   setPivotPoint(Point2F(0.5f, 0.5f));
   mUseEffectEmission = true;
   mLinkEmissionRotation = false;
   mIntenseParticles = false;
   mSingleParticle = false;
   mAttachPositionToEmitter = false;
   mAttachRotationToEmitter = false;
   mFirstInFrontOrder = false;
   mBlending = true;
   mSrcBlendFactor = GL_SRC_ALPHA;
   mDstBlendFactor = GL_ONE_MINUS_SRC_ALPHA;
   // Releases the map so that the held pointer agrees with the image name cleared above.
   zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
}

zypParticleEffect* zypParticleEmitter::getParentEffect() const
{
   return mParentEffect;
}

void zypParticleEmitter::setParentEffect(zypParticleEffect* effect)
{
   mParentEffect = effect;
}

// ---- Particles and stepping ----

void zypParticleEmitter::resetForPlay(bool freeParticles)
{
   // With freeParticles false, only emission starts over and the particles already alive carry on.
   mEmissionTimer = 0.0f;
   mEmissionStopped = false;
   if (freeParticles)
      freeAllParticles();
}

void zypParticleEmitter::stopEmission()
{
   // Live particles of an ordinary emitter are kept, which gives the effect something to wait for.
   mEmissionStopped = true;
   if (mSingleParticle)
      freeAllParticles();
}

// ---- Settings ----

void zypParticleEmitter::setVisible(bool visible)
{
   mVisible = visible;
   // Showing the emitter again does not bring these back.
   if (!visible)
      freeAllParticles();
}

void zypParticleEmitter::setEmitterName(const char* name)
{
   // Null is stored as "", so the name can be read without a null check. An emitter saved with an
   // empty name is given one when its effect is loaded.
   mEmitterName = StringTable->insert(name ? name : "");
}

void zypParticleEmitter::setFixedForceAngle(F32 degrees)
{
   mFixedForceAngle = degrees;
   const F32 radians = degrees * F32(M_PI / 180.0);
   // 0 degrees gives (0, -1), 90 gives about (1, 0) and 180 about (0, 1). The angle itself is
   // stored unwrapped: 450 stays 450 but points the same way as 90.
   mFixedForceDirection.set(std::sin(radians), -std::cos(radians));
}

bool zypParticleEmitter::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name));
   // The cast gives null both for a missing object and for one of another class, so both end in
   // this warning.
   if (!map || !map->isValid())
   {
      Con::warnf("zypParticleEmitter::setImageMap() - zypImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from 0: a map with 4 frames accepts 0 to 3. This is the last check; everything
   // below changes state.
   if (frame >= map->getFrameCount())
   {
      Con::warnf("zypParticleEmitter::setImageMap() - Invalid Frame #%d for zypImageMapDatablock Datablock! (%s)",
                 S32(frame), name);
      return false;
   }
   // mAnimationName keeps its old value, so mUsingAnimation is what tells whether the map or the
   // animation is in use.
   mUsingAnimation = false;
   mImageMapName = StringTable->insert(name);
   zypImageMapDatablock::assignImageMapRef(map, &mImageMap);
   mFrame = frame;
   freeAllParticles();
   return true;
}

bool zypParticleEmitter::setAnimationName(const char* name)
{
   // The controller is asked first and the fields change only if it accepts. The image map stays
   // referenced, though no longer the one in use.
   const bool played = mAnimationController.playAnimation(name, false, -1, false);
   if (played)
   {
      mUsingAnimation = true;
      mAnimationName = StringTable->insert(name);
   }
   return played;
}

void zypParticleEmitter::setPivotPoint(const Point2F& pivot)
{
   mPivotPoint = pivot;
   // Corners run around the quad in order. Pivot (0.5, 0.5) gives offsets from -0.5 to 0.5 on both
   // axes; pivot (0, 0) gives 0 to 1, with the particle's position at the first corner. Values
   // outside 0 to 1 are not clamped and put the position outside the quad.
   mCornerOffsets[0].set(-pivot.x, -pivot.y);
   mCornerOffsets[1].set(1.0f - pivot.x, -pivot.y);
   mCornerOffsets[2].set(1.0f - pivot.x, 1.0f - pivot.y);
   mCornerOffsets[3].set(-pivot.x, 1.0f - pivot.y);
}

void zypParticleEmitter::setSingleParticle(bool on)
{
   mSingleParticle = on;
   // Happens even when the value does not change, so setting the same mode again also clears the
   // particles.
   freeAllParticles();
}

void zypParticleEmitter::setBlending(bool enabled, const char* srcName, const char* dstName)
{
   // Signed because the lookup answers -1 for an unknown name.
   S32 source = GL_SRC_ALPHA;
   if (srcName)
   {
      source = zypSceneObject::getSrcBlendFactorEnum(srcName);
      if (source == -1)
      {
         Con::warnf("zypParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                    srcName);
         source = GL_SRC_ALPHA;
      }
   }
   S32 destination = GL_ONE_MINUS_SRC_ALPHA;
   if (dstName)
   {
      destination = zypSceneObject::getDstBlendFactorEnum(dstName);
      if (destination == -1)
      {
         Con::warnf(
            "zypParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
            dstName);
         destination = GL_ONE_MINUS_SRC_ALPHA;
      }
   }
   // The factors are stored even when blending is being turned off, so a call with false and two
   // null names also resets them to the defaults.
   mSrcBlendFactor = source;
   mDstBlendFactor = destination;
   mBlending = enabled;
}

// ---- Names of settings ----

zypParticleEmitter::EmitterType zypParticleEmitter::getEmitterTypeEnum(const char* name)
{
   const S32 index = findName(EmitterTypeNames, name);
   return index < 0 ? POINT : EmitterType(index);
}

zypParticleEmitter::OrientationMode zypParticleEmitter::getOrientationModeEnum(const char* name)
{
   const S32 index = findName(OrientationNames, name);
   return index < 0 ? FIXED : OrientationMode(index);
}

const char* zypParticleEmitter::getEmitterTypeName(U32 type)
{
   // The parameter is unsigned, so a negative value arrives as a large number and gives "" as
   // well.
   return type < EmitterTypeCount ? EmitterTypeNames[type] : "";
}

const char* zypParticleEmitter::getOrientationModeName(U32 mode)
{
   return mode < OrientationModeCount ? OrientationNames[mode] : "";
}

const char* zypParticleEmitter::getGraphName(Graph graph)
{
   // There is no range check, unlike the two lookups above: graph must be below GraphCount.
   return GraphRows[graph].name;
}
