// Script methods of zypSceneObject for blending and debug modes. Argument counts
// include the method name and the object.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"

#include <cstdio>

namespace {

// These two are the factors setBlending() falls back on, with the numeric values OpenGL gives
// GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. They must stay in the same numbering as the results of
// the factor lookups, because setBlending() passes either kind to the same setters.
const S32 SrcAlpha = 770;
const S32 OneMinusSrcAlpha = 771;

/// The bits of the debug modes the arguments name (one argument: its words; more:
/// one mode per argument); modes outside 0 to 7 are warned about and skipped.
/// False (warned) when the first argument's element count is outside 1 to maxElements.
bool readDebugModes(const char* who, S32 argc, const char** argv, U32 maxElements, U32& bits)
{
   // Only the first argument is counted. Zero words fail as well as too many, so an accepted call
   // has at least one mode to read.
   const U32 elements = countWords(argv[2]);
   if (elements < 1 || elements > maxElements)
   {
      Con::warnf("zypSceneObject::%s() - Invalid number of parameters!", who);
      return false;
   }
   // An argc of 3 means the method name, the object and one argument. So "1 4" as one string and
   // 1, 4 as two arguments both give a count of 2 and the bits 2 | 16 = 18.
   const bool words = argc == 3;
   const U32 count = words ? elements : U32(argc - 2);
   bits = 0;
   for (U32 i = 0; i < count; i++)
   {
      const S32 mode = words ? getStringElementWhole(argv[2], i) : zypReadInt(argv[2 + i]);
      // The test must come before the shift below, which is undefined for negative or too large
      // counts. A bad mode drops only itself, so the valid ones beside it still take effect.
      if (mode < 0 || mode > 7)
      {
         Con::warnf("zypSceneObject::%s() - Invalid debug mode specified (%d); skipped!", who, mode);
         continue;
      }
      bits |= 1u << U32(mode);
   }
   return true;
}

/// The blend colour of the arguments: one "r g b [a]" or three or four numbers.
bool readBlendColour(S32 argc, const char** argv, ColorF& colour)
{
   static const char* const who = "zypSceneObject::setBlendColour()";
   // Alpha starts at 1, so a colour given with three components is opaque.
   F32 c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   const U32 elements = countWords(argv[2]);
   // The two layouts are told apart by argc: 3 for a single string, 5 or 6 for three or four
   // separate numbers. An argc of 4 matches neither and is refused.
   if (argc == 3 && (elements == 3 || elements == 4))
   {
      for (U32 i = 0; i < elements; i++)
         c[i] = getStringElementNumber(argv[2], i);
   }
   else if (argc == 5 || argc == 6)
   {
      for (S32 i = 0; i < argc - 2; i++)
         c[i] = zypReadFloat(argv[2 + i]);
   }
   else
   {
      Con::warnf("zypSceneObject::setBlendColour() - Invalid Number of parameters!");
      return false;
   }
   // All four components are tested before the output is written, so the caller's colour is
   // untouched on failure. A warning quotes the first argument, whichever component failed.
   for (F32 value : c)
      if (!zypSceneObject::checkFinite(who, argv[2], value))
         return false;
   colour = ColorF(c[0], c[1], c[2], c[3]);
   return true;
}

}  // namespace

// ---- Blending ----

ConsoleMethod(zypSceneObject, setBlendingStatus, void, 3, 3, "(blendStatus) - Enables blending.")
{
   object->setBlendingEnabled(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, setSrcBlendFactor, void, 3, 3, "(srcBlend)")
{
   // The lookup's result goes straight to the object. No default replaces the -1 of an unknown
   // name here, as setBlending() does.
   object->setSrcBlendFactor(zypSceneObject::getSrcBlendFactorEnum(argv[2]));
}

ConsoleMethod(zypSceneObject, setDstBlendFactor, void, 3, 3, "(dstBlend)")
{
   object->setDstBlendFactor(zypSceneObject::getDstBlendFactorEnum(argv[2]));
}

ConsoleMethod(zypSceneObject, getBlendingStatus, bool, 2, 2, "() - Returns the blending status.")
{
   return object->getBlendingEnabled();
}

ConsoleMethod(zypSceneObject, getSrcBlendFactor, const char*, 2, 2, "() - Returns the src blend factor.")
{
   return zypSceneObject::getSrcBlendFactorDescription(object->getSrcBlendFactor());
}

ConsoleMethod(zypSceneObject, getDstBlendFactor, const char*, 2, 2, "() - Returns the dst blend factor.")
{
   return zypSceneObject::getDstBlendFactorDescription(object->getDstBlendFactor());
}

ConsoleMethod(zypSceneObject, setBlending, void, 3, 5,
              "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options.")
{
   // An omitted factor is reset to its default and does not keep the object's current value. An
   // unknown name gets the same default, but with a warning, and the call still goes through.
   S32 source = SrcAlpha;
   if (argc > 3)
   {
      source = zypSceneObject::getSrcBlendFactorEnum(argv[3]);
      if (source == -1)
      {
         Con::warnf("zypSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
         source = SrcAlpha;
      }
   }
   S32 destination = OneMinusSrcAlpha;
   if (argc > 4)
   {
      destination = zypSceneObject::getDstBlendFactorEnum(argv[4]);
      if (destination == -1)
      {
         Con::warnf("zypSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to "
                    "ONE_MINUS_SRC_ALPHA!",
                    argv[4]);
         destination = OneMinusSrcAlpha;
      }
   }
   object->setBlendingEnabled(zypReadBool(argv[2]));
   object->setSrcBlendFactor(source);
   object->setDstBlendFactor(destination);
}

ConsoleMethod(zypSceneObject, getBlending, const char*, 2, 2, "Gets the Rendering Blend Options.")
{
   const char* source = zypSceneObject::getSrcBlendFactorDescription(object->getSrcBlendFactor());
   const char* destination = zypSceneObject::getDstBlendFactorDescription(object->getDstBlendFactor());
   const U32 size = 64;
   char* buffer = Con::getReturnBuffer(size);
   // A typical result is "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", 31 characters. Longer text would be
   // cut at the buffer's size, still terminated.
   std::snprintf(buffer, size, "%d %s %s", object->getBlendingEnabled() ? 1 : 0, source, destination);
   return buffer;
}

ConsoleMethod(zypSceneObject, setBlendColour, void, 3, 6,
              "(blend R / G / B / [A]) - Sets the Rendering Blend Colour.")
{
   ColorF colour;
   // The whole colour is replaced, alpha included, so three components undo an earlier
   // setBlendAlpha().
   if (readBlendColour(argc, argv, colour))
      object->setBlendColor(colour);
}

ConsoleMethod(zypSceneObject, setBlendColor, void, 3, 6, "(blend R / G / B / [A]) - Sets the Rendering Blend Color.")
{
   ColorF colour;
   if (readBlendColour(argc, argv, colour))
      object->setBlendColor(colour);
}

ConsoleMethod(zypSceneObject, setBlendAlpha, void, 3, 3, "(alpha) - Sets the Rendering Alpha (transparency).")
{
   F32 alpha = 0.0f;
   if (!zypSceneObject::readFinite("zypSceneObject::setBlendAlpha()", argv[2], alpha))
      return;
   // The colour is read, changed in its alpha alone and written back through the same setter,
   // which keeps red, green and blue.
   ColorF colour = object->getBlendColor();
   colour.alpha = alpha;
   object->setBlendColor(colour);
}

namespace {

const char* formatBlendColour(const ColorF& c)
{
   const U32 size = 128;
   char* buffer = Con::getReturnBuffer(size);
   std::snprintf(buffer, size, "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
   return buffer;
}

}  // namespace

ConsoleMethod(zypSceneObject, getBlendColour, const char*, 2, 2, "Gets the Rendering Blend Colour.")
{
   return formatBlendColour(object->getBlendColor());
}

ConsoleMethod(zypSceneObject, getBlendColor, const char*, 2, 2, "Gets the Rendering Blend Colour.")
{
   return formatBlendColour(object->getBlendColor());
}

ConsoleMethod(zypSceneObject, getBlendAlpha, F32, 2, 2, "Gets the Rendering Alpha (transparency).")
{
   return object->getBlendColor().alpha;
}

// ---- Debug modes ----

ConsoleMethod(zypSceneObject, setDebugOn, void, 3, 10, "(debugMode) - Sets Debug On Mode(s).")
{
   U32 bits = 0;
   // New modes are added to those already on. With mask 1, the argument "3" gives 1 | 8 = 9. If
   // every mode was skipped, bits is 0 and the mask stays as it was.
   if (readDebugModes("setDebugOn", argc, argv, 8, bits))
      object->setDebugMask(object->getDebugMask() | bits);
}

ConsoleMethod(zypSceneObject, setDebugOff, void, 3, 10, "(debugMask) - Sets Debug Off Mask.")
{
   U32 bits = 0;
   // The word limit is lifted here, so a string may repeat modes freely; clearing a bit twice
   // changes nothing. Modes not named keep their state.
   if (readDebugModes("setDebugOff", argc, argv, ~0u, bits))
      object->setDebugMask(object->getDebugMask() & ~bits);
}
