/*
 * Draws one full-image texture over an object's quad, repeated and shifted by an offset that moves
 * with time. Field writes, script methods and stream loading pass through the same setters, which
 * clamp repeats and turn distances into fractions of a texture. Each step adds speed to the stored
 * offset, and drawing adds that offset to the texture coordinates. Stepping and drawing both ask
 * getImageMap first and do nothing without a usable map. Saving and loading handle the parent's
 * data before the scroller's own block, and that order must stay the same on both sides.
 */
#include "ZYP/content/zypScroller.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "core/stringWords.h"
#include "platform/glEntryPoints.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(zypScroller);

namespace {

// Serves both as the smallest repeat setRepeat stores and as the tolerance within which the clamp
// tests treat a value as zero.
const F32 Epsilon = 0.0001f;

bool nearZero(F32 value)
{
   return std::fabs(value) < Epsilon;
}

}  // namespace

// Each new scroller writes the same reference strings into the shared default datablock, so
// repeating it changes nothing. The strings must match the starting values of a new scroller, or
// script writing would compare against the wrong defaults.
zypScroller::zypScroller() : mImageMapName(StringTable->insert("")), mScrollerTag(zypStreamTag('2', 'D', 'S', 'C'))
{
   // The default object datablock holds the reference values script writing compares with.
   if (zypSceneObjectDatablock* reference = zypSceneObjectDatablock::getDefault())
   {
      reference->setDataField(StringTable->insert("repeatX"), nullptr, "1");
      reference->setDataField(StringTable->insert("repeatY"), nullptr, "1");
      reference->setDataField(StringTable->insert("scrollX"), nullptr, "0");
      reference->setDataField(StringTable->insert("scrollY"), nullptr, "0");
      reference->setDataField(StringTable->insert("scrollPositionY"), nullptr, "0");
      reference->setDataField(StringTable->insert("scrollPositionX"), nullptr, "0");
   }
}

zypScroller::~zypScroller()
{
   // The reference is given up through the helper that setImageMap took it with, so mImageMap is
   // never changed behind that helper's back.
   zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
}

// ---- Fields ----

struct zypScrollerFields
{
   // The cast is unchecked: these callbacks are registered only by zypScroller::initPersistFields,
   // so the object is a zypScroller.
   static zypScroller* self(ConsoleObject* obj) { return static_cast<zypScroller*>(obj); }
   /// The field's number, or false after the non-finite warning.
   static bool number(const char* who, const char* data, F32& value)
   {
      return zypSceneObject::readFinite(who, data, value);
   }
   // Nothing is stored directly: the setters decide.
   static bool setImageMap(ConsoleObject* obj, const char* data)
   {
      self(obj)->setImageMap(data);
      return false;
   }
   // setRepeat takes both axes, so the other one is passed back at its current value; going
   // through it gives a field write the same lower limit as a script call.
   static bool setRepeatX(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setRepeatX()", data, v))
         self(obj)->setRepeat(v, self(obj)->mRepeatY);
      return false;
   }
   static bool setRepeatY(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setRepeatY()", data, v))
         self(obj)->setRepeat(self(obj)->mRepeatX, v);
      return false;
   }
   // Speed has no limit to enforce, and zero and negative values are valid, so the number is
   // stored as soon as it is known to be finite.
   static bool setScrollX(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setScrollX()", data, v))
         self(obj)->mScrollX = v;
      return false;
   }
   static bool setScrollY(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setScrollY()", data, v))
         self(obj)->mScrollY = v;
      return false;
   }
   // The text is a distance, but the member behind the field holds a fraction of a texture, so
   // reading the field back gives the converted number, not the one written.
   static bool setScrollPositionX(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setScrollPositionX()", data, v))
         self(obj)->setScrollPositionX(v);
      return false;
   }
   static bool setScrollPositionY(ConsoleObject* obj, const char* data)
   {
      F32 v;
      if (number("zypScroller::setScrollPositionY()", data, v))
         self(obj)->setScrollPositionY(v);
      return false;
   }
};

// The offsets serve reading through defaultProtectedGetFn; writes go to the callbacks, whose false
// result keeps the console from storing the raw value over what the setter decided.
void zypScroller::initPersistFields()
{
   addProtectedField("imageMap", TypeString, FIELD_OFFSET(zypScroller, mImageMapName), &zypScrollerFields::setImageMap,
                     &defaultProtectedGetFn);
   addProtectedField("repeatX", TypeF32, FIELD_OFFSET(zypScroller, mRepeatX), &zypScrollerFields::setRepeatX,
                     &defaultProtectedGetFn);
   addProtectedField("repeatY", TypeF32, FIELD_OFFSET(zypScroller, mRepeatY), &zypScrollerFields::setRepeatY,
                     &defaultProtectedGetFn);
   addProtectedField("scrollX", TypeF32, FIELD_OFFSET(zypScroller, mScrollX), &zypScrollerFields::setScrollX,
                     &defaultProtectedGetFn);
   addProtectedField("scrollY", TypeF32, FIELD_OFFSET(zypScroller, mScrollY), &zypScrollerFields::setScrollY,
                     &defaultProtectedGetFn);
   addProtectedField("scrollPositionX", TypeF32, FIELD_OFFSET(zypScroller, mScrollPositionX),
                     &zypScrollerFields::setScrollPositionX, &defaultProtectedGetFn);
   addProtectedField("scrollPositionY", TypeF32, FIELD_OFFSET(zypScroller, mScrollPositionY),
                     &zypScrollerFields::setScrollPositionY, &defaultProtectedGetFn);
   Parent::initPersistFields();
}

// ---- Image map ----

bool zypScroller::setImageMap(const char* name)
{
   // Every check comes before the assignment, so a refused name leaves the previous map and its
   // name in place.
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name));
   if (!map || !map->isValid())
   {
      Con::warnf("zypScroller::setImageMap() - Invalid zypImageMapDatablock datablock (%s)", name);
      return false;
   }
   // Repeating relies on texture coordinates running past the image's edge and wrapping round.
   // That works for a whole image; a cell inside a larger sheet would run on into its neighbours.
   if (map->getImageMode() != zypImageMapDatablock::FULL)
   {
      Con::warnf("zypScroller::setImageMap() - zypImageMapDatablock datablock *must* be in FULL mode! (%s)", name);
      return false;
   }
   zypImageMapDatablock::assignImageMapRef(map, &mImageMap);
   // The text is kept as it was passed, whereas getImageMapName reports the datablock's own name,
   // so the two can differ when the map was given by id.
   mImageMapName = StringTable->insert(name);
   return true;
}

zypImageMapDatablock* zypScroller::getImageMap() const
{
   // Validity is tested on each call and not just when the map is set, because a datablock can
   // change afterwards. At least one frame is required since drawing reads frame 0.
   return mImageMap && mImageMap->isValid() && mImageMap->getFrameCount() > 0 ? mImageMap : nullptr;
}

const char* zypScroller::getImageMapName() const
{
   const zypImageMapDatablock* map = getImageMap();
   return map && map->getName() ? map->getName() : "";
}

// ---- Repeat, speed and position ----

void zypScroller::setRepeat(F32 x, F32 y)
{
   // The warning does not stop the call: setRepeat(0, 2) warns and then stores 0.0001 and 2. A
   // positive repeat below 0.0001 is raised to it without a warning.
   if (!(x > 0.0f) || !(y > 0.0f))
      Con::warnf("zypScroller::setRepeat() - Repeats must be greater than zero!");
   mRepeatX = std::max(x, Epsilon);
   mRepeatY = std::max(y, Epsilon);
}

void zypScroller::setScrollPolar(F32 angle, F32 speed)
{
   // The angle is in degrees and is brought within one turn before conversion to radians, so 450
   // acts as 90. With speed 10, angle 0 gives (0, -10), 90 gives about (10, 0) and 180 about (0,
   // 10). Both axes are overwritten.
   const F32 a = std::fmod(angle, 360.0f) * 0.0174532925f;
   mScrollX = speed * std::sin(a);
   mScrollY = -(speed * std::cos(a));
}

void zypScroller::setScrollPositionX(F32 distance)
{
   // Repeats divided by width is the number of textures per world unit, so with repeat 2 and width
   // 100 a distance of 25 becomes 0.5 and 60 becomes 1.2, kept as 0.2. Size and repeat count as
   // they are now; changing them later does not convert the stored fraction again.
   mScrollPositionX = std::fmod(mRepeatX / getSize().x * distance, 1.0f);
}

void zypScroller::setScrollPositionY(F32 distance)
{
   mScrollPositionY = std::fmod(mRepeatY / getSize().y * distance, 1.0f);
}

// ---- Step and drawing ----

void zypScroller::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   // Without a usable map the parent's step is skipped as well, not just the scrolling.
   if (!getImageMap())
      return;
   const Point2F& size = getSize();
   // Speed is in world units, scaled to textures as in setScrollPositionX: repeat 2, width 100,
   // speed 25 and elapsed 0.1 add 0.005. fmod drops whole textures, which look the same when
   // wrapped, so the offset stays small and precise however long it runs. It keeps the sign, so
   // backward scrolling gives offsets between -1 and 0.
   mScrollPositionX = std::fmod(mScrollPositionX + mRepeatX / size.x * mScrollX * elapsed, 1.0f);
   mScrollPositionY = std::fmod(mScrollPositionY + mRepeatY / size.y * mScrollY * elapsed, 1.0f);
   Parent::integrateObject(sceneTime, elapsed, stats);
}

// Clamping is right only for a single copy that neither moves nor is shifted. There it keeps
// texture filtering from blending in the opposite edge; in the other cases coordinates leave the
// image and must wrap.
bool zypScroller::clampsX() const
{
   return nearZero(mRepeatX - 1.0f) && nearZero(mScrollX) && nearZero(mScrollPositionX);
}

bool zypScroller::clampsY() const
{
   return nearZero(mRepeatY - 1.0f) && nearZero(mScrollY) && nearZero(mScrollPositionY);
}

void zypScroller::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   zypImageMapDatablock* map = getImageMap();
   if (!map)
      return;
   // Quads still waiting in the batch are drawn first, since the direct GL calls below would
   // otherwise overtake them and change the state they are drawn with.
   zypQuadBatch::flushAll();
   glEnable(GL_TEXTURE_2D);
   map->bindFrameTexture(0);
   const zypFrameTexCoords& frame = map->getFrame(0).texCoords;
   zypFrameTexCoords uv;
   // The offset moves both ends equally and the repeat stretches only the far one. For a frame
   // from 0 to 1 with repeat 3 and offset 0.25, u runs from 0.25 to 3.25, which is three copies
   // starting a quarter in.
   uv.uMin = mScrollPositionX + frame.uMin;
   uv.vMin = mScrollPositionY + frame.vMin;
   uv.uMax = frame.uMax * mRepeatX + mScrollPositionX;
   uv.vMax = frame.vMax * mRepeatY + mScrollPositionY;
   setBlendOptions();
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   map->applyWrapMode(clampsX(), clampsY());
   // Bound again so that the quad uses frame 0 whatever applyWrapMode left bound.
   map->bindFrameTexture(0);
   zypStaticSprite::drawCornerQuad(getWorldCorners(), uv);
   glDisable(GL_TEXTURE_2D);
   // The wrap mode belongs to the texture, which other objects may share, so clamping is put back
   // once the quad is drawn.
   map->applyWrapMode(true, true);
   Parent::renderObject(render, visible);
}

// ---- Stream block ----

struct zypScrollerStream
{
   // All values are read into locals before any setter runs, so a short stream returns false with
   // the scroller's own settings untouched. The reads must follow the order of the writes in save.
   // The scroll position is not part of the block.
   static bool load(zypScroller& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypScroller");
      F32 repeatX, repeatY, scrollX, scrollY;
      U8 hasMap;
      if (!in.read(repeatX) || !in.read(repeatY) || !in.read(scrollX) || !in.read(scrollY) || !in.read(hasMap))
         return false;
      // The name follows only when the flag is 1, just as save writes it; reading it in other
      // cases would consume bytes that belong to whatever comes next.
      if (hasMap == 1)
      {
         char name[256];
         if (!in.readString(name))
            return false;
         // A map that cannot be set is only the setter's warning.
         s.setImageMap(name);
      }
      // The loaded repeats pass through the setter, so its lower limit holds for them too.
      s.setRepeat(repeatX, repeatY);
      s.setScroll(scrollX, scrollY);
      return true;
   }
   static bool save(zypScroller& s, Stream& stream, U32, U32)
   {
      // The flag comes from getImageMap, so a map that was set but is no longer usable is saved as
      // no map, and no name is written.
      const bool hasMap = s.getImageMap() != nullptr;
      if (!stream.write(s.mRepeatX) || !stream.write(s.mRepeatY) || !stream.write(s.mScrollX) ||
          !stream.write(s.mScrollY) || !stream.write(U8(hasMap ? 1 : 0)))
         return false;
      return !hasMap || stream.writeString(s.getImageMapName());
   }
};

namespace {

const char* const Who = "zypScroller";
// The version new blocks are written with; it has to match an entry in ScrollerVersions, which
// pairs the number with its load and save functions.
const U32 ScrollerVersion = 4;
const zypStreamVersionEntry<zypScroller> ScrollerVersions[] = {
   {4, false, &zypScrollerStream::load, &zypScrollerStream::save},
};

}  // namespace

bool zypScroller::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // One save pass uses one key, so an object reached twice in a pass is written once. The key is
   // stored before writing starts, so a nested call with the same key also returns at once.
   if (saveKey == mScrollerLastSaveKey)
      return true;
   mScrollerLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mScrollerTag, ScrollerVersions, ScrollerVersion, saveKey, serial);
}

bool zypScroller::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mScrollerTag, ScrollerVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

namespace {

/// A pair given as one argument of two words or as two arguments; false (with
/// the method's warning) for any other shape or a value that is not finite.
bool readPair(const char* method, S32 argc, const char** argv, F32& x, F32& y)
{
   const char* xText;
   const char* yText;
   char first[256], second[256];
   // The script's own arguments start at argv[2], so a count of 3 means one argument and 4 means
   // two. "2 3" and "2", "3" both give x = 2 and y = 3, while "1 2 3" as one argument is refused
   // with the warning.
   if (argc == 3 && countWords(argv[2]) == 2)
   {
      // Each word gets its own buffer, because both texts are still needed when the numbers are
      // read below.
      xText = getStringElement(argv[2], 0, first, sizeof(first));
      yText = getStringElement(argv[2], 1, second, sizeof(second));
   }
   else if (argc == 4)
   {
      xText = argv[2];
      yText = argv[3];
   }
   else
   {
      Con::warnf("zypScroller::%s() - Invalid number of parameters!", method);
      return false;
   }
   char who[64];
   std::snprintf(who, sizeof(who), "zypScroller::%s()", method);
   // x is read first and a failure there skips y, so after false the outputs may be unset and
   // callers must not use them.
   return zypSceneObject::readFinite(who, xText, x) && zypSceneObject::readFinite(who, yText, y);
}

}  // namespace

ConsoleMethod(zypScroller, setImageMap, void, 3, 3, "(imageMapName$) - Sets the imageMap Name.")
{
   // The result is dropped: a script learns of a refused map from the warning, or by asking
   // getImageMap for the name.
   object->setImageMap(argv[2]);
}

ConsoleMethod(zypScroller, getImageMap, const char*, 2, 2, "() - Returns the image map.")
{
   return object->getImageMapName();
}

ConsoleMethod(zypScroller, setRepeatX, void, 3, 3, "(repeatX)")
{
   F32 x;
   if (zypSceneObject::readFinite("zypScroller::setRepeatX()", argv[2], x))
      object->setRepeat(x, object->getRepeatY());
}

ConsoleMethod(zypScroller, setRepeatY, void, 3, 3, "(repeatY)")
{
   F32 y;
   if (zypSceneObject::readFinite("zypScroller::setRepeatY()", argv[2], y))
      object->setRepeat(object->getRepeatX(), y);
}

ConsoleMethod(zypScroller, getRepeatX, F32, 2, 2, "Returns repeat X")
{
   return object->getRepeatX();
}

ConsoleMethod(zypScroller, getRepeatY, F32, 2, 2, "Returns repeat Y")
{
   return object->getRepeatY();
}

ConsoleMethod(zypScroller, setScrollX, void, 3, 3, "(ScrollX)")
{
   F32 x;
   // setScroll takes both axes, so the vertical speed is passed back unchanged.
   if (zypSceneObject::readFinite("zypScroller::setScrollX()", argv[2], x))
      object->setScroll(x, object->getScrollY());
}

ConsoleMethod(zypScroller, setScrollY, void, 3, 3, "(ScrollY)")
{
   F32 y;
   if (zypSceneObject::readFinite("zypScroller::setScrollY()", argv[2], y))
      object->setScroll(object->getScrollX(), y);
}

ConsoleMethod(zypScroller, getScrollX, F32, 2, 2, "Returns Scroll X")
{
   return object->getScrollX();
}

ConsoleMethod(zypScroller, getScrollY, F32, 2, 2, "Returns Scroll Y")
{
   return object->getScrollY();
}

ConsoleMethod(zypScroller, setScrollPositionX, void, 3, 3, "(ScrollPositionX)")
{
   F32 x;
   if (zypSceneObject::readFinite("zypScroller::setScrollPositionX()", argv[2], x))
      object->setScrollPositionX(x);
}

ConsoleMethod(zypScroller, setScrollPositionY, void, 3, 3, "(ScrollPositionY)")
{
   F32 y;
   if (zypSceneObject::readFinite("zypScroller::setScrollPositionY()", argv[2], y))
      object->setScrollPositionY(y);
}

ConsoleMethod(zypScroller, getScrollPositionX, F32, 2, 2, "Returns ScrollPosition X")
{
   return object->getScrollPositionX();
}

ConsoleMethod(zypScroller, getScrollPositionY, F32, 2, 2, "Returns ScrollPosition Y")
{
   return object->getScrollPositionY();
}

ConsoleMethod(zypScroller, setRepeat, void, 3, 4, "(repeatX / repeatY) - Sets the Repeat X/Y repetition.")
{
   F32 x, y;
   if (readPair("setRepeat", argc, argv, x, y))
      object->setRepeat(x, y);
}

ConsoleMethod(zypScroller, setScroll, void, 3, 4, "(offsetX / offsetY) - Sets the Scroll speed.")
{
   F32 x, y;
   if (readPair("setScroll", argc, argv, x, y))
      object->setScroll(x, y);
}

ConsoleMethod(zypScroller, setScrollPolar, void, 4, 4, "(angle, scrollSpeed) - Sets Auto-Pan Polarwise.")
{
   F32 angle, speed;
   if (zypSceneObject::readFinite("zypScroller::setScrollPolar()", argv[2], angle) &&
       zypSceneObject::readFinite("zypScroller::setScrollPolar()", argv[3], speed))
      object->setScrollPolar(angle, speed);
}

ConsoleMethod(zypScroller, setScrollPosition, void, 3, 4, "(positionX / positionY) - Sets the Scroll position X/Y.")
{
   F32 x, y;
   if (!readPair("setScrollPosition", argc, argv, x, y))
      return;
   // Each axis is converted with its own repeat and size, so equal distances can give different
   // fractions. Both numbers were checked beforehand, so one bad value leaves both axes as they
   // were.
   object->setScrollPositionX(x);
   object->setScrollPositionY(y);
}
