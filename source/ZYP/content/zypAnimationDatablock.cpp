/*
 * Turns the text fields of an animation into the frame list and frame time that controllers play.
 * onAdd looks up the image map by name, lets calculateAnimation build the list, and registers with
 * the parent only if that succeeded. The registered flag carries the result between the two and is
 * what isValid reports to controllers.
 */
#include "ZYP/content/zypAnimationDatablock.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/objects/simBase.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CONOBJECT(zypAnimationDatablock);

zypAnimationDatablock::zypAnimationDatablock()
   : mImageMapName(StringTable->insert("")), mAnimationFrames(StringTable->insert(""))
{
}

zypAnimationDatablock::~zypAnimationDatablock() = default;

namespace {

/// Script numbers read decimal-only; a time not finite in F32 is refused with a warning.
bool setAnimationTimeField(ConsoleObject* obj, const char* data)
{
   // An infinite or NaN time would spread into the controllers' frame time and frame index. The
   // setter stores a good value itself, hence the false on both paths.
   const F32 value = zypReadFloat(data);
   if (std::isfinite(value))
      static_cast<zypAnimationDatablock*>(obj)->setAnimationTime(value);
   else
      Con::warnf("zypAnimationDatablock::animationTime - Invalid value '%s'!", data ? data : "");
   return false;
}

}  // namespace

void zypAnimationDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageMap", TypeString, FIELD_OFFSET(zypAnimationDatablock, mImageMapName));
   addField("animationFrames", TypeString, FIELD_OFFSET(zypAnimationDatablock, mAnimationFrames));
   addProtectedField("animationTime", TypeF32, FIELD_OFFSET(zypAnimationDatablock, mAnimationTime), &setAnimationTimeField,
                     &defaultProtectedGetFn);
   addField("animationCycle", TypeBool, FIELD_OFFSET(zypAnimationDatablock, mAnimationCycle));
   addField("randomStart", TypeBool, FIELD_OFFSET(zypAnimationDatablock, mRandomStart));
   addField("startFrame", TypeS32, FIELD_OFFSET(zypAnimationDatablock, mStartFrame));
}

const char* zypAnimationDatablock::nameText() const
{
   // An unnamed object has a null name, which must not reach a "%s" in the messages.
   const char* name = getName();
   return name ? name : "";
}

// ---- Registration ----

bool zypAnimationDatablock::onAdd()
{
   mRegistered = false;
   // Null both when no object has this name and when the object found is of another class.
   mImageMap = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(mImageMapName));
   if (!mImageMap || !mImageMap->isValid())
   {
      const char* mapName = mImageMap && mImageMap->getName() ? mImageMap->getName() : "UNKNOWN!";
      Con::warnf("zypAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                 mapName);
      mImageMap = nullptr;
      return false;
   }
   // Comes before the parent's onAdd, so a datablock without usable frames is never registered.
   calculateAnimation();
   if (!mRegistered)
      return false;
   return Parent::onAdd();
}

// ---- Frames ----

void zypAnimationDatablock::calculateAnimation()
{
   mFrames.clear();
   if (!mImageMap)
      return;
   const U32 mapFrames = mImageMap->getFrameCount();
   const char* mapName = mImageMap->getName() ? mImageMap->getName() : "";
   const char* delimiters = " \t\n";
   const char* text = mAnimationFrames ? mAnimationFrames : "";
   // Text of blanks alone counts as empty and selects the whole map.
   const bool hasWords = text[std::strspn(text, delimiters)] != '\0';
   if (hasWords)
   {
      for (const char* at = text + std::strspn(text, delimiters); *at; at += std::strspn(at, delimiters))
      {
         const size_t length = std::strcspn(at, delimiters);
         char word[64] = {};
         // Copies at most 63 characters, and the zeroed buffer ends the word. The position still
         // moves by the full length, so the rest of a long word isn't read as another frame.
         std::strncpy(word, at, length < sizeof(word) - 1 ? length : sizeof(word) - 1);
         at += length;
         const S32 value = zypReadInt(word);
         // The unsigned comparison also rejects negatives. With a 4 frame map, "0 2 9 -1" gives 0
         // and 2. Order and repeats are kept, so "0 1 1 2" shows frame 1 twice as long.
         if (U32(value) < mapFrames)
         {
            mFrames.push_back(U32(value));
            continue;
         }
         Con::printf("zypAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                     "using imageMap (%s) which only has frame(s) #0 to #%d!",
                     value, nameText(), mapName, S32(mapFrames) - 1);
      }
      if (mFrames.empty())
      {
         Con::warnf("zypAnimationController::calculateAnimation() - Invalid zypAnimationDatablock datablock (%s) - "
                    "Animation has no valid frames!",
                    nameText());
         return;
      }
   }
   else
   {
      // Without words, the map's frames play in their own order.
      for (U32 frame = 0; frame < mapFrames; frame++)
         mFrames.push_back(frame);
   }
   mRegistered = true;
   // A map without frames gives an empty list here, hence the guard against dividing by zero. Four
   // frames over 1 second give 0.25.
   mFrameTime = mFrames.empty() ? 0.0f : mAnimationTime / F32(mFrames.size());
}
