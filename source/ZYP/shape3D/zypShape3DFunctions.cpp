// Script surface of the 3D shape scene object: persistent fields and methods.
#include "ZYP/shape3D/zypShape3D.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "core/stringWords.h"
#include "kq/kqShape.h"
#include "kq/kqShapeInstance.h"
#include "math/mathTypes.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

const F32 RadiansPerDegree = 0.017453292f;

/// A number of a method's argument; false after the "Invalid value" warning for
/// a value that is not finite, however it is written.
bool readNumber(const char* method, const char* text, F32& value)
{
   char who[96];
   std::snprintf(who, sizeof(who), "zypShape3D::%s()", method);
   // The text itself is tested before a number is read from it, so a word naming infinity or
   // not-a-number is refused here; readFinite then deals with the parsed value.
   if (namesNonFinite(text))
   {
      Con::warnf("%s - Invalid value '%s'!", who, text);
      return false;
   }
   return zypSceneObject::readFinite(who, text, value);
}

/// A whole number of a method's argument (a detail level, a sequence index); false
/// after readNumber's warning for a word that names no finite value.
bool readWhole(const char* method, const char* text, S32& value)
{
   // The float only decides whether the text is refused; the result comes from scriptWholeNumber
   // on the text itself, not from a conversion of the float.
   F32 checked;
   if (!readNumber(method, text, checked))
      return false;
   value = scriptWholeNumber(text);
   return true;
}

/// Three numbers as one argument of three words or three arguments; a one-word
/// argument gives (x, x, x) when allowed. False (warned) for any other form.
bool readVector(const char* method, S32 argc, const char** argv, bool allowOne, Point3F& v)
{
   // text may point into words, so these buffers have to stay alive until the three readNumber
   // calls at the end are done.
   char words[3][256];
   const char* text[3];
   // argv[0] and argv[1] are the method name and the object, so one argument means argc 3 and
   // three mean argc 5. Two arguments (argc 4) pass the console's 3 to 5 check and end in the
   // warning below.
   if (argc == 3 && countWords(argv[2]) == 3)
   {
      for (U32 i = 0; i < 3; i++)
         text[i] = getStringElement(argv[2], i, words[i], sizeof(words[i]));
   }
   else if (argc == 5)
   {
      for (U32 i = 0; i < 3; i++)
         text[i] = argv[2 + i];
   }
   else if (allowOne && argc == 3 && countWords(argv[2]) == 1)
      text[0] = text[1] = text[2] = argv[2];
   else
   {
      Con::warnf("zypShape3D::%s() - Invalid number of parameters!", method);
      return false;
   }
   // Stops at the first refused component with v possibly half written, so callers must not use v
   // after false.
   return readNumber(method, text[0], v.x) && readNumber(method, text[1], v.y) && readNumber(method, text[2], v.z);
}

/// Screen order (x, y up, z depth) into shape order.
Point3F toShape(const Point3F& v)
{
   // (1, 2, 3) becomes (1, 3, 2); applying the swap twice gives the first order back.
   return Point3F(v.x, v.z, v.y);
}

const char* formatVector(const Point3F& v)
{
   // The components are written in the order they are held, with no swap back to screen order.
   // snprintf cuts a text longer than 96 bytes instead of running over the return buffer.
   char* buffer = Con::getReturnBuffer(96);
   std::snprintf(buffer, 96, "%f %f %f", v.x, v.y, v.z);
   return buffer;
}

bool parseFlag(const char* text)
{
   return strcasecmp(text, "true") == 0 || zypReadFloat(text) != 0.0f;
}

}  // namespace

// ---- Fields ----

struct zypShape3DFields
{
   // The unchecked cast holds because these setters are registered on zypShape3D's own fields, so
   // obj is a zypShape3D.
   static zypShape3D* self(ConsoleObject* obj) { return static_cast<zypShape3D*>(obj); }
   // Reads a field's three words as they are held: shape order, and radians for angles, without
   // the swap and degree conversion of the script methods.
   static bool vector(const char* method, const char* data, Point3F& v)
   {
      v = getStringElementVector3D(data);
      char who[96];
      std::snprintf(who, sizeof(who), "zypShape3D::%s()", method);
      char word[256];
      // NaN goes into x whichever word is bad, because x is checked first and && stops there: "1
      // inf 2" is refused at the first check.
      for (U32 i = 0; i < 3; i++)
         if (namesNonFinite(getStringElement(data, i, word, sizeof(word))))
            v.x = F32(NAN);   // refused below with the whole text
      return zypSceneObject::checkFinite(who, data, v.x) && zypSceneObject::checkFinite(who, data, v.y) &&
             zypSceneObject::checkFinite(who, data, v.z);
   }
   // The field setters return false whether or not the value was taken, which tells the console
   // not to write the member itself; the object's own method has done the storing, and for the
   // shape the loading too.
   static bool setShape(ConsoleObject* obj, const char* data)
   {
      self(obj)->setShape(data);
      return false;
   }
   static bool setAnimation(ConsoleObject* obj, const char* data)
   {
      self(obj)->playAnimation(data, 0.0f, 0.0f);
      return false;
   }
   static bool setDetailLevel(ConsoleObject* obj, const char* data)
   {
      S32 level;
      // The field form passes an intra detail of 1.0, while the script method setDetailLevel uses
      // 0.0 when its second argument is left out.
      if (readWhole("setDetailLevel", data, level))
         self(obj)->setDetailLevel(level, 1.0f);
      return false;
   }
   static bool setIntraDetailLevel(ConsoleObject* obj, const char* data)
   {
      F32 intra;
      if (!zypSceneObject::readFinite("zypShape3D::setDetailLevel()", data, intra))
         return false;
      // Only the intra part changes: the level is the one the instance has now. Without a shape
      // the message is printed and setDetailLevel still gets the call, with level 0.
      S32 level = 0;
      if (KQShapeInstance* instance = self(obj)->getInstance())
         level = instance->currentDetail;
      else
         Con::printf("zypShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      self(obj)->setDetailLevel(level, intra);
      return false;
   }
   static bool setAngularVelocity(ConsoleObject* obj, const char* data)
   {
      Point3F v;
      if (vector("setShapeAngularVelocity", data, v))
         self(obj)->setShapeAngularVelocity(v);
      return false;
   }
   static bool setOffset(ConsoleObject* obj, const char* data)
   {
      Point3F v;
      if (vector("setShapeOffset", data, v))
         self(obj)->setShapeOffset(v);
      return false;
   }
   static bool setRotation(ConsoleObject* obj, const char* data)
   {
      Point3F v;
      if (vector("setShapeRotation", data, v))
         self(obj)->setShapeRotation(v);
      return false;
   }
   static bool setScale(ConsoleObject* obj, const char* data)
   {
      Point3F v;
      if (vector("setShapeScale", data, v))
         self(obj)->setShapeScale(v);
      return false;
   }
};

// Reads take the member at the given offset through defaultProtectedGetFn, while writes go through
// the setters above, so a type named here has to match the member's declaration.
void zypShape3D::initPersistFields()
{
   addProtectedField("shape", TypeString, FIELD_OFFSET(zypShape3D, mShapeFile), &zypShape3DFields::setShape,
                     &defaultProtectedGetFn);
   addProtectedField("animation", TypeString, FIELD_OFFSET(zypShape3D, mAnimationName),
                     &zypShape3DFields::setAnimation, &defaultProtectedGetFn);
   addProtectedField("detailLevel", TypeS32, FIELD_OFFSET(zypShape3D, mDetailLevel), &zypShape3DFields::setDetailLevel,
                     &defaultProtectedGetFn);
   addProtectedField("intraDetailLevel", TypeF32, FIELD_OFFSET(zypShape3D, mIntraDetail),
                     &zypShape3DFields::setIntraDetailLevel, &defaultProtectedGetFn);
   addProtectedField("shapeAngularVelocity", TypePoint3F, FIELD_OFFSET(zypShape3D, mAngularVelocity),
                     &zypShape3DFields::setAngularVelocity, &defaultProtectedGetFn);
   addProtectedField("shapeOffset", TypePoint3F, FIELD_OFFSET(zypShape3D, mOffset), &zypShape3DFields::setOffset,
                     &defaultProtectedGetFn);
   // Reading gives the stored mRotationEuler, not angles worked out from the quaternion.
   addProtectedField("shapeRotation", TypePoint3F, FIELD_OFFSET(zypShape3D, mRotationEuler),
                     &zypShape3DFields::setRotation, &defaultProtectedGetFn);
   addProtectedField("shapeScale", TypePoint3F, FIELD_OFFSET(zypShape3D, mScale), &zypShape3DFields::setScale,
                     &defaultProtectedGetFn);
   Parent::initPersistFields();
}

// ---- Methods ----

ConsoleMethod(zypShape3D, setShape, bool, 3, 3, "( shapeFile$ ) - Loads a shape into the object.")
{
   return object->setShape(argv[2]);
}

ConsoleMethod(zypShape3D, setSkin, bool, 4, 4, "( skinSet$, skinName$ ) - Changes the skin to the specified texture")
{
   return object->setSkin(argv[2], argv[3]);
}

ConsoleMethod(zypShape3D, getTextureFileList, const char*, 2, 2,
              "() - Retrieves a tab separated list of all textures used by this shape.")
{
   return object->getTextureFileList();
}

ConsoleMethod(zypShape3D, playAnimation, bool, 3, 5,
              "( animationName, [startTime], [transitionTime] ) - Plays an Animation by Sequence Name.")
{
   F32 start = 0.0f, transition = 0.0f;
   // The argc test comes first in each pair because argv[3] and argv[4] are there only when they
   // were passed; a refused number returns before the playing sequence is touched.
   if ((argc > 3 && !readNumber("playAnimation", argv[3], start)) ||
       (argc > 4 && !readNumber("playAnimation", argv[4], transition)))
      return false;
   return object->playAnimation(argv[2], start, transition);
}

ConsoleMethod(zypShape3D, playAnimationSequence, bool, 3, 5,
              "( sequence, [startTime], [transitionTime]  ) - Plays an Animation by Sequence Index.")
{
   F32 start = 0.0f, transition = 0.0f;
   if ((argc > 3 && !readNumber("playAnimationSequence", argv[3], start)) ||
       (argc > 4 && !readNumber("playAnimationSequence", argv[4], transition)))
      return false;
   return object->playAnimationSequence(scriptWholeNumber(argv[2]), start, transition);
}

ConsoleMethod(zypShape3D, setTimeScale, bool, 3, 3, "( timeScale ) - Set the animation time-scale.")
{
   F32 scale;
   if (!readNumber("setTimeScale", argv[2], scale))
      return false;
   return object->setTimeScale(scale);
}

ConsoleMethod(zypShape3D, setShapeRotation, bool, 3, 5, "(x / y / z) - Sets Shape Rotation")
{
   Point3F v;
   if (!readVector("setShapeRotation", argc, argv, false, v))
      return false;
   // Degrees in screen order become radians in shape order: "0 0 90" swaps to (0, 90, 0) and is
   // passed on as about (0, 1.5708, 0).
   object->setShapeRotation(toShape(v) * RadiansPerDegree);
   return true;
}

ConsoleMethod(zypShape3D, setShapeAngularVelocity, bool, 3, 5, "(x / y / z) - Sets Shape Angular Velocity.")
{
   Point3F v;
   if (!readVector("setShapeAngularVelocity", argc, argv, false, v))
      return false;
   object->setShapeAngularVelocity(toShape(v) * RadiansPerDegree);
   return true;
}

ConsoleMethod(zypShape3D, setShapeOffset, bool, 3, 5, "(x / y / z) - Sets Shape Offset.")
{
   Point3F v;
   if (!readVector("setShapeOffset", argc, argv, false, v))
      return false;
   // Offsets are swapped but not scaled: the degree factor is for angles only.
   object->setShapeOffset(toShape(v));
   return true;
}

ConsoleMethod(zypShape3D, setShapeScale, bool, 3, 5, "(x [/ y / z]) - Sets Shape Offset.")
{
   Point3F v;
   if (!readVector("setShapeScale", argc, argv, true, v))
      return false;
   // "2" is read as (2, 2, 2) and scales evenly, while "1 2 3" becomes (1, 3, 2). The result is
   // setShapeScale's, so a component that is not above 0 gives false here.
   return object->setShapeScale(toShape(v));
}

ConsoleMethod(zypShape3D, setTriggerActive, bool, 3, 3, "(status) - Sets Trigger Status.")
{
   return object->setTriggerActive(parseFlag(argv[2]));
}

ConsoleMethod(zypShape3D, setDetailLevel, bool, 3, 4, "(detailLevel, [intraDetail] ) - Sets Current Detail Level.")
{
   S32 level;
   F32 intra = 0.0f;
   if (!readWhole("setDetailLevel", argv[2], level) || (argc > 3 && !readNumber("setDetailLevel", argv[3], intra)))
      return false;
   return object->setDetailLevel(level, intra);
}

ConsoleMethod(zypShape3D, getDetailLevelCount, S32, 2, 2, "Get Detail Level Count.")
{
   if (!object->getInstance())
   {
      Con::printf("zypShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return S32(object->getInstance()->shape->details.size());
}

ConsoleMethod(zypShape3D, getCurrentDetailLevel, S32, 2, 2, "Get Detail Level.")
{
   if (!object->getInstance())
   {
      Con::printf("zypShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      return 0;
   }
   // Reads the instance's currentDetail, not the object's mDetailLevel.
   return object->getInstance()->currentDetail;
}

ConsoleMethod(zypShape3D, getCurrentIntraDetailLevel, F32, 2, 2, "Get Intra-Detail-Level.")
{
   if (!object->getInstance())
   {
      Con::printf("zypShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0.0f;
   }
   return object->getInstance()->intraDetail;
}

ConsoleMethod(zypShape3D, getShapeAngularVelocity, const char*, 2, 2, "()")
{
   return formatVector(object->getShapeAngularVelocity());
}

ConsoleMethod(zypShape3D, getShapeRotation, const char*, 2, 2, "()")
{
   // Not a plain read: getShapeRotation works the angles out from the current rotation and stores
   // them as the object's angles. They come back as radians in shape order, not in the degrees and
   // screen order that the setter takes.
   return formatVector(object->getShapeRotation());
}

ConsoleMethod(zypShape3D, getShapeOffset, const char*, 2, 2, "()")
{
   // The text is in shape order: after setShapeOffset with "1 2 3" this gives "1.000000 3.000000
   // 2.000000".
   return formatVector(object->getShapeOffset());
}

ConsoleMethod(zypShape3D, getShapeScale, const char*, 2, 2, "()")
{
   return formatVector(object->getShapeScale());
}
