// Script methods of zypParticleEmitter. Argument counts include the method name
// and the object; flags are "true" in any case or a non-zero number.
#include "ZYP/content/zypParticleEmitter.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/content/zypGraphHostMethods.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"

#include <cstdio>

namespace {

/// An angle argument; not finite: a warning naming the method, and false.
bool readAngle(const char* method, const char* text, F32& value)
{
   // Holds the prefix, the method name and "()". The longest name passed in this file,
   // setRandomAngleOffset, makes 20 + 20 + 2 = 42 characters plus the terminator. snprintf would
   // cut a longer name rather than overrun the array.
   char who[96];
   std::snprintf(who, sizeof(who), "zypParticleEmitter::%s()", method);
   // The result goes straight back to the setters below, which call the object only on true. After
   // a rejected argument the emitter therefore keeps the angle it had.
   return zypSceneObject::readFinite(who, text, value);
}

}  // namespace

// ---- Graphs ----

ZYP_GRAPH_HOST_METHODS(zypParticleEmitter)

// ---- Effect, visibility and name ----

ConsoleMethod(zypParticleEmitter, getParentEffect, S32, 2, 2, "() - Id of the parent effect, 0 without one.")
{
   const zypParticleEffect* effect = object->getParentEffect();
   // Scripts refer to objects by id, so the pointer is never handed out. The null test must come
   // before getId(), since an emitter may have no parent effect.
   return effect ? S32(effect->getId()) : 0;
}

ConsoleMethod(zypParticleEmitter, setVisible, void, 3, 3, "(status) - Shows the emitter; hiding frees its particles.")
{
   // Flag setters in this file parse their argument with zypReadBool, so "TRUE" and "1" both turn
   // a flag on, while a word such as "yes" is neither "true" nor a number and counts as off.
   object->setVisible(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getVisible, bool, 2, 2, "() - Visibility.")
{
   return object->getVisible();
}

ConsoleMethod(zypParticleEmitter, setEmitterName, void, 3, 3, "(name) - Sets the emitter's name.")
{
   object->setEmitterName(argv[2]);
}

ConsoleMethod(zypParticleEmitter, getEmitterName, const char*, 2, 2, "() - The emitter's name.")
{
   // Returns the object's own pointer without going through a console return buffer, so the text
   // behind it has to outlive this call.
   return object->getEmitterName();
}

// ---- Particle shape and orientation ----

ConsoleMethod(zypParticleEmitter, setFixedAspect, void, 3, 3, "(status) - Particle height follows its width.")
{
   object->setFixedAspect(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getFixedAspect, bool, 2, 2, "() - Fixed aspect.")
{
   return object->getFixedAspect();
}

ConsoleMethod(zypParticleEmitter, setFixedForceAngle, void, 3, 3, "(angle) - Direction of the fixed force.")
{
   // Left unset on purpose: it is read only after readAngle has returned true. Keep the setter
   // call inside the if, or an indeterminate value could reach the emitter.
   F32 angle;
   if (readAngle("setFixedForceAngle", argv[2], angle))
      object->setFixedForceAngle(angle);
}

ConsoleMethod(zypParticleEmitter, getFixedForceAngle, F32, 2, 2, "() - Direction of the fixed force.")
{
   return object->getFixedForceAngle();
}

ConsoleMethod(zypParticleEmitter, setParticleOrientationMode, void, 3, 3, "(mode) - ALIGNED, FIXED or RANDOM.")
{
   // The script's word is turned into the enum here, and the getters turn the enum back into a
   // word. A new mode must be known to both conversions for a script to read back what it set.
   object->setOrientationMode(zypParticleEmitter::getOrientationModeEnum(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getParticleOrientation, const char*, 2, 2, "() - Orientation mode.")
{
   return zypParticleEmitter::getOrientationModeName(object->getOrientationMode());
}

// Gives the same result as getParticleOrientation. Both names are callable from scripts, so a
// change to one body belongs in the other as well.
ConsoleMethod(zypParticleEmitter, getParticleOrientationMode, const char*, 2, 2, "() - Orientation mode.")
{
   return zypParticleEmitter::getOrientationModeName(object->getOrientationMode());
}

ConsoleMethod(zypParticleEmitter, setAlignAngleOffset, void, 3, 3, "(angle) - Offset of aligned particles.")
{
   F32 angle;
   // The method name is typed by hand and serves only to label the warning. When copying this
   // pattern, change it along with the setter, or the warning points the script author to the
   // wrong method.
   if (readAngle("setAlignAngleOffset", argv[2], angle))
      object->setAlignAngleOffset(angle);
}

ConsoleMethod(zypParticleEmitter, getAlignAngleOffset, F32, 2, 2, "() - Offset of aligned particles.")
{
   return object->getAlignAngleOffset();
}

ConsoleMethod(zypParticleEmitter, setAlignKeepAligned, void, 3, 3, "(status) - Aligned particles follow their motion.")
{
   object->setAlignKeepAligned(zypReadBool(argv[2]));
}

// Declared F32, unlike the bool getters of the other flags, so the flag is converted explicitly to
// 1.0 or 0.0.
ConsoleMethod(zypParticleEmitter, getAlignKeepAligned, F32, 2, 2, "() - 1 or 0.")
{
   return object->getAlignKeepAligned() ? 1.0f : 0.0f;
}

ConsoleMethod(zypParticleEmitter, setRandomAngleOffset, void, 3, 3, "(angle) - Offset of randomly turned particles.")
{
   F32 angle;
   if (readAngle("setRandomAngleOffset", argv[2], angle))
      object->setRandomAngleOffset(angle);
}

ConsoleMethod(zypParticleEmitter, getRandomAngleOffset, F32, 2, 2, "() - Offset of randomly turned particles.")
{
   return object->getRandomAngleOffset();
}

ConsoleMethod(zypParticleEmitter, setRandomArc, void, 3, 3, "(arc) - Arc of randomly turned particles.")
{
   F32 arc;
   // The arc passes the same finite test as the angles. This method adds no range limit of its
   // own, so a negative or very large arc is passed on as given.
   if (readAngle("setRandomArc", argv[2], arc))
      object->setRandomArc(arc);
}

ConsoleMethod(zypParticleEmitter, getRandomArc, F32, 2, 2, "() - Arc of randomly turned particles.")
{
   return object->getRandomArc();
}

ConsoleMethod(zypParticleEmitter, setFixedAngleOffset, void, 3, 3, "(angle) - Angle of fixed particles.")
{
   F32 angle;
   if (readAngle("setFixedAngleOffset", argv[2], angle))
      object->setFixedAngleOffset(angle);
}

ConsoleMethod(zypParticleEmitter, getFixedAngleOffset, F32, 2, 2, "() - Angle of fixed particles.")
{
   return object->getFixedAngleOffset();
}

ConsoleMethod(zypParticleEmitter, setEmitterType, void, 3, 3, "(type) - POINT, LINEX, LINEY or AREA.")
{
   object->setEmitterType(zypParticleEmitter::getEmitterTypeEnum(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getEmitterType, const char*, 2, 2, "() - Emitter type.")
{
   // A static lookup on the class, applied to the object's current type, so the script receives a
   // word rather than the enum's number.
   return zypParticleEmitter::getEmitterTypeName(object->getEmitterType());
}

// ---- Image ----

ConsoleMethod(zypParticleEmitter, setImageMap, bool, 3, 4, "(imageMapName, [frame]) - Particle image.")
{
   // argc counts the method name and the object, so 3 means a name alone, which selects frame 0,
   // and 4 means a frame was given. argv[3] may be read only in the second case.
   return object->setImageMap(argv[2], argc > 3 ? U32(zypReadInt(argv[3])) : 0u);
}

ConsoleMethod(zypParticleEmitter, getImageMapNameFrame, const char*, 2, 2, "() - \"name frame\"; \"\" with an animation.")
{
   // Tested first, so that with an animation no image name or frame is read and no return buffer
   // is taken.
   if (object->getUsingAnimation())
      return "";
   // The text must outlive this call, so it is built in a console buffer and not in a local array.
   // The size requested here and the limit given to snprintf must stay equal.
   char* buffer = Con::getReturnBuffer(300);
   // The frame is cast to S32 to match %d. An image called "smoke" at frame 3 gives "smoke 3".
   std::snprintf(buffer, 300, "%s %d", object->getImageMapName(), S32(object->getFrame()));
   return buffer;
}

ConsoleMethod(zypParticleEmitter, setAnimationName, bool, 3, 3, "(animationName) - Particle animation.")
{
   return object->setAnimationName(argv[2]);
}

ConsoleMethod(zypParticleEmitter, getAnimationName, const char*, 2, 2, "() - Animation name, \"\" without one.")
{
   // Mirrors getImageMapNameFrame: that one is empty with an animation, this one is empty without,
   // so a script can tell from the pair which source is in use.
   return object->getUsingAnimation() ? object->getAnimationName() : "";
}

ConsoleMethod(zypParticleEmitter, getUsingAnimation, bool, 2, 2, "() - True with an animation.")
{
   return object->getUsingAnimation();
}

ConsoleMethod(zypParticleEmitter, setPivotPoint, void, 3, 4, "(\"x y\") or (x, y) - Pivot as fractions of the size.")
{
   Point2F pivot;
   // The word count separates the two forms. "0.5 0.25" as one argument has argc 3 and two words;
   // 0.5 and 0.25 as two arguments have argc 4 and one word in argv[2].
   if (argc == 3 && countWords(argv[2]) == 2)
      pivot = getStringElementVector(argv[2]);
   else if (argc == 4 && countWords(argv[2]) == 1)
      pivot.set(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
   else
   {
      // Also reached when the argument count is allowed but the words don't fit, such as a lone
      // "0.5" or "0 0" followed by 1. The early return leaves the pivot unchanged.
      Con::warnf("zypParticleEmitter::setPivotPoint() - Invalid number of parameters!");
      return;
   }
   // Both forms meet here, so one test covers the assembled point and the emitter is updated only
   // if it passes.
   if (zypSceneObject::checkFinite("zypParticleEmitter::setPivotPoint()", argv[2], pivot))
      object->setPivotPoint(pivot);
}

ConsoleMethod(zypParticleEmitter, getPivotPoint, const char*, 2, 2, "() - Pivot \"x y\".")
{
   return zypReturnPoint(object->getPivotPoint());
}

// ---- Flags ----

ConsoleMethod(zypParticleEmitter, setUseEffectEmission, void, 3, 3, "(status) - Emission from the effect's graphs.")
{
   object->setUseEffectEmission(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getUseEffectEmission, bool, 2, 2, "() - Emission from the effect's graphs.")
{
   return object->getUseEffectEmission();
}

ConsoleMethod(zypParticleEmitter, setLinkEmissionRotation, void, 3, 3, "(status) - Emission turns with the effect.")
{
   object->setLinkEmissionRotation(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getLinkEmissionRotation, bool, 2, 2, "() - Emission turns with the effect.")
{
   return object->getLinkEmissionRotation();
}

ConsoleMethod(zypParticleEmitter, setIntenseParticles, void, 3, 3, "(status) - Additive drawing.")
{
   // Sets its own flag and passes no blend factors; those are given separately through
   // setBlending.
   object->setIntenseParticles(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getIntenseParticles, bool, 2, 2, "() - Additive drawing.")
{
   return object->getIntenseParticles();
}

ConsoleMethod(zypParticleEmitter, setSingleParticle, void, 3, 3, "(status) - One particle only; frees the particles.")
{
   object->setSingleParticle(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getSingleParticle, bool, 2, 2, "() - One particle only.")
{
   return object->getSingleParticle();
}

ConsoleMethod(zypParticleEmitter, setAttachPositionToEmitter, void, 3, 3, "(status) - Particles move with the effect.")
{
   object->setAttachPositionToEmitter(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getAttachPositionToEmitter, bool, 2, 2, "() - Particles move with the effect.")
{
   return object->getAttachPositionToEmitter();
}

ConsoleMethod(zypParticleEmitter, setAttachRotationToEmitter, void, 3, 3, "(status) - Particles turn with the effect.")
{
   // Passes on the rotation flag alone. Position has its own setter, so a script that wants
   // particles to both move and turn with the effect calls the two methods.
   object->setAttachRotationToEmitter(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getAttachRotationToEmitter, bool, 2, 2, "() - Particles turn with the effect.")
{
   return object->getAttachRotationToEmitter();
}

ConsoleMethod(zypParticleEmitter, setFirstInFrontOrder, void, 3, 3, "(status) - The first particle drawn on top.")
{
   object->setFirstInFrontOrder(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEmitter, getFirstInFrontOrder, bool, 2, 2, "() - The first particle drawn on top.")
{
   return object->getFirstInFrontOrder();
}

// ---- Blending and collisions ----

ConsoleMethod(zypParticleEmitter, setBlending, void, 3, 5, "(blendStatus, [srcBlendFactor], [dstBlendFactor])")
{
   // Omitted factors are passed as nullptr, which keeps "not given" distinct from an empty string.
   // With argc 4 the source factor is set and the destination is null; setBlending must therefore
   // accept null for either.
   object->setBlending(zypReadBool(argv[2]), argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(zypParticleEmitter, getBlending, const char*, 2, 2, "() - \"status srcBlendFactor dstBlendFactor\".")
{
   char* buffer = Con::getReturnBuffer(96);
   // The words come in the order of setBlending's arguments, with the status as 1 or 0. The
   // factors are written even when blending is off, so a script can count on the same layout in
   // both cases.
   std::snprintf(buffer, 96, "%d %s %s", object->getBlendingEnabled() ? 1 : 0,
                 zypSceneObject::getSrcBlendFactorDescription(object->getSrcBlendFactor()),
                 zypSceneObject::getDstBlendFactorDescription(object->getDstBlendFactor()));
   return buffer;
}

ConsoleMethod(zypParticleEmitter, setEmitterCollisionStatus, void, 3, 3, "(status) - Particle collisions.")
{
   object->setCollisionStatus(zypReadBool(argv[2]));
}

// The counterpart of setEmitterCollisionStatus despite the different name: both work on the
// collision status of this emitter object, not on its parent effect.
ConsoleMethod(zypParticleEmitter, getEffectCollisionStatus, bool, 2, 2, "() - Particle collisions.")
{
   return object->getCollisionStatus();
}

ConsoleMethod(zypParticleEmitter, loadEmitter, bool, 3, 3, "(emitterFile) - Loads an emitter file.")
{
   return object->loadEmitter(argv[2]);
}

ConsoleMethod(zypParticleEmitter, saveEmitter, bool, 3, 3, "(emitterFile) - Saves the emitter (stopping its effect first).")
{
   // The result is returned to the script unchanged, and this method prints no message itself, so
   // callers should test it.
   return object->saveEmitter(argv[2]);
}
