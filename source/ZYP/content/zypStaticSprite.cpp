/*
 * Draws one frame of an image map over the object's world corners. The map is held as a counted
 * reference that changes only through assignImageMapRef, and getImageMap hands it out only while
 * it is valid. Plain sprites are queued in one shared batch, while those with special blending, a
 * tint or debug overlays flush the batches and draw at once. Fields, script calls and loaded
 * streams set a map through setImageMap, which checks the map and the frame together before it
 * changes either.
 */
#include "ZYP/content/zypStaticSprite.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/glEntryPoints.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(zypStaticSprite);

zypStaticSprite::zypStaticSprite() : mImageMapName(StringTable->insert("")), mSpriteTag(zypStreamTag('2', 'D', 'S', 'S'))
{
}

zypStaticSprite::~zypStaticSprite()
{
   // The reference is given up through the same call that took it; otherwise the map would go on
   // counting a sprite that no longer exists.
   zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
}

// ---- Fields ----

struct zypStaticSpriteFields
{
   /// Nothing is stored directly: the setters decide.
   static bool setImageMap(ConsoleObject* obj, const char* data)
   {
      // Assigning the map by field always goes back to frame 0.
      static_cast<zypStaticSprite*>(obj)->setImageMap(data, 0);
      return false;
   }
   static bool setFrame(ConsoleObject* obj, const char* data)
   {
      // A negative number turns into a very large unsigned one, -1 into 4294967295, and is then
      // refused by the setter's range check.
      static_cast<zypStaticSprite*>(obj)->setFrame(U32(zypReadInt(data)));
      return false;
   }
};

void zypStaticSprite::initPersistFields()
{
   // When both fields are assigned, imageMap has to come before frame: setFrame refuses to work
   // without a map, and setting the map resets the frame.
   addProtectedField("imageMap", TypeString, FIELD_OFFSET(zypStaticSprite, mImageMapName),
                     &zypStaticSpriteFields::setImageMap, &defaultProtectedGetFn);
   addProtectedField("frame", TypeS32, FIELD_OFFSET(zypStaticSprite, mFrame), &zypStaticSpriteFields::setFrame,
                     &defaultProtectedGetFn);
   Parent::initPersistFields();
}

// ---- Image map and frame ----

bool zypStaticSprite::setImageMap(const char* name, U32 frame)
{
   // An empty name fails without a warning and keeps the current map; it does not clear it.
   if (!name || !*name)
      return false;
   // The cast gives null both for a name that is not found and for an object of another type, so
   // one test covers both.
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name));
   if (!map || !map->isValid())
   {
      Con::warnf("zypStaticSprite::setImageMap() - zypImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from 0, so a map with 4 frames takes 0 to 3, and a map without frames is always
   // refused.
   if (frame >= map->getFrameCount())
   {
      Con::warnf("zypStaticSprite::setImageMap() - Invalid Frame #%d for zypImageMapDatablock Datablock! (%s)",
                 S32(frame), name);
      return false;
   }
   // All checks are done by now, so the name, reference and frame change together or not at all.
   // The name is interned because the caller's text may be short-lived, such as the local buffer
   // in the stream load.
   mImageMapName = StringTable->insert(name);
   zypImageMapDatablock::assignImageMapRef(map, &mImageMap);
   mFrame = frame;
   return true;
}

bool zypStaticSprite::setFrame(U32 frame)
{
   zypImageMapDatablock* map = getImageMap();
   if (!map)
   {
      Con::warnf("zypStaticSprite::setFrame() - Cannot set Frame without existing zypImageMapDatablock Datablock!");
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::warnf("zypStaticSprite::setFrame() - Invalid Frame #%d for zypImageMapDatablock Datablock! (%s)", S32(frame),
                 mImageMapName);
      return false;
   }
   mFrame = frame;
   return true;
}

zypImageMapDatablock* zypStaticSprite::getImageMap() const
{
   // A map can stop being valid after it was set, so validity is tested on each call and not
   // remembered.
   return mImageMap && mImageMap->isValid() ? mImageMap : nullptr;
}

const char* zypStaticSprite::getImageMapName() const
{
   const zypImageMapDatablock* map = getImageMap();
   // An unnamed map also gives "", so callers never receive null.
   return map && map->getName() ? map->getName() : "";
}

// ---- Drawing ----

zypQuadBatch& zypStaticSprite::getBatch()
{
   // Lives as long as the process, so it is never destroyed while registered.
   static zypQuadBatch* const batch = [] {
      // This runs on the first call only, so the batch is registered once. Registration is what
      // lets flushAll reach it.
      zypQuadBatch* quads = new zypQuadBatch;
      zypQuadBatch::registerBatch(quads);
      return quads;
   }();
   return *batch;
}

// The batch is given only corners, map and frame for a quad, so a sprite qualifies only if it
// needs nothing else: standard alpha blending, an exactly white blend colour and no debug overlay.
bool zypStaticSprite::drawsBatched(const zypSceneObject& object)
{
   if (!object.getBlendingEnabled() || object.getSrcBlendFactor() != GL_SRC_ALPHA ||
       object.getDstBlendFactor() != GL_ONE_MINUS_SRC_ALPHA)
      return false;
   const ColorF& c = object.getBlendColor();
   if (c.red != 1.0f || c.green != 1.0f || c.blue != 1.0f || c.alpha != 1.0f)
      return false;
   // Debug mode 0 (statistics) draws nothing over objects.
   const zypSceneGraph* graph = object.getSceneGraph();
   // A sprite outside a scene counts only its own mask. A combined mask of 1 still allows
   // batching, while 2 or 3 leaves a bit set after the statistics bit is removed and does not.
   const U32 mask = (graph ? graph->getDebugMask() : 0u) | object.getDebugMask();
   return (mask & ~1u) == 0;
}

void zypStaticSprite::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   const zypImageMapDatablock* map = getImageMap();
   // A count of 0 must stop here, because the count - 1 used for the clamp below would wrap round
   // to a huge frame number.
   if (!map || map->getFrameCount() == 0)
      return;
   // The parent's drawing can be skipped on this path because drawsBatched has already ruled out
   // debug overlays.
   if (drawsBatched())
   {
      getBatch().addQuad(getWorldCorners(), map, mFrame);
      return;
   }
   // Sprites queued earlier must be drawn first, or they would end up over this one.
   zypQuadBatch::flushAll();
   // The map may have fewer frames now than when the frame was set. With frame 5 and 4 frames
   // left, frame 3 is drawn and mFrame stays 5.
   drawQuad(std::min(mFrame, map->getFrameCount() - 1));
   Parent::renderObject(render, visible);
}

// Uses mImageMap without a check, so the caller must already have a valid map and a frame within
// its count.
void zypStaticSprite::drawQuad(U32 frame)
{
   glEnable(GL_TEXTURE_2D);
   mImageMap->bindFrameTexture(frame);
   // Modulate multiplies the texture by the current colour, which is how a tint reaches the
   // picture.
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();
   drawCornerQuad(getWorldCorners(), mImageMap->getFrame(frame).texCoords);
   // Texturing is switched off again so that untextured drawing afterwards, such as the overlays,
   // does not pick up this frame.
   glDisable(GL_TEXTURE_2D);
}

// The corners must run round the quad, starting at the one that takes (uMin, vMin). Swapping two
// neighbours would twist the picture.
void zypStaticSprite::drawCornerQuad(const Point2F c[4], const zypFrameTexCoords& uv)
{
   glBegin(GL_QUADS);
   glTexCoord2f(uv.uMin, uv.vMin);
   glVertex2f(c[0].x, c[0].y);
   glTexCoord2f(uv.uMax, uv.vMin);
   glVertex2f(c[1].x, c[1].y);
   glTexCoord2f(uv.uMax, uv.vMax);
   glVertex2f(c[2].x, c[2].y);
   glTexCoord2f(uv.uMin, uv.vMax);
   glVertex2f(c[3].x, c[3].y);
   glEnd();
}

// ---- Stream block ----

struct zypStaticSpriteStream
{
   static bool load(zypStaticSprite& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypStaticSprite");
      U8 hasMap;
      if (!in.read(hasMap))
         return false;
      if (hasMap == 0)
      {
         // A copy of a sprite without a map leaves none behind.
         zypImageMapDatablock::assignImageMapRef(nullptr, &s.mImageMap);
         return true;
      }
      char name[256];
      U32 frame;
      // Name and frame are both read before the setter runs, so a failed read leaves the old map
      // in place.
      if (!in.readString(name) || !in.read(frame))
         return false;
      // A map that cannot be set is only the setter's warning.
      s.setImageMap(name, frame);
      // The block's bytes have been read in full even if the map was refused, so loading can carry
      // on with what follows.
      return true;
   }
   static bool save(zypStaticSprite& s, Stream& stream, U32, U32)
   {
      const zypImageMapDatablock* map = s.getImageMap();
      // A map that is held but no longer valid is saved as no map.
      if (!map)
         return stream.write(U8(0));
      return stream.write(U8(1)) && stream.writeString(s.getImageMapName()) && stream.write(s.mFrame);
   }
};

namespace {

const char* const Who = "zypStaticSprite";
const U32 SpriteVersion = 3;
const zypStreamVersionEntry<zypStaticSprite> SpriteVersions[] = {
   {3, false, &zypStaticSpriteStream::load, &zypStaticSpriteStream::save},
};

}  // namespace

bool zypStaticSprite::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // The key marks the sprite as written in this pass, so a second visit adds nothing. It is
   // stored before writing starts, and a pass must not use 0, the usual empty mark.
   if (saveKey == mSpriteLastSaveKey)
      return true;
   mSpriteLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mSpriteTag, SpriteVersions, SpriteVersion, saveKey, serial);
}

bool zypStaticSprite::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mSpriteTag, SpriteVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

ConsoleMethod(zypStaticSprite, setImageMap, bool, 3, 4, "(imageMapName$, [int frame]) - Sets imageMap/Frame.")
{
   // Without a frame argument the sprite goes to frame 0, even if the same map was showing another
   // one.
   return object->setImageMap(argv[2], argc > 3 ? U32(zypReadInt(argv[3])) : 0u);
}

ConsoleMethod(zypStaticSprite, setFrame, bool, 3, 3, "(frame) - Sets imageMap frame.")
{
   return object->setFrame(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypStaticSprite, getImageMap, const char*, 2, 2, "Gets current imageMap name.")
{
   return object->getImageMapName();
}

ConsoleMethod(zypStaticSprite, getFrame, S32, 2, 2, "Gets current imageMap Frame.")
{
   return S32(object->getFrame());
}
