/*
 * Draws one frame of an image map as a textured quad, turned by an angle taken from the position
 * of a scene object. Script calls fill two object slots through hold, which registers each slot
 * with the object it points at, and renderTile reads both slots again on every draw, skipping the
 * tile while either is null. Saving and loading handle the parent's data first, then a tagged
 * block whose version 1 body is empty, so picture and target must be set again after a load.
 */
#include "ZYP/content/zypGunTurret.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(zypGunTurret);

namespace {

constexpr U32 TurretTag = zypStreamTag('2', 'D', 'A', 'T');

// Reads nothing and leaves the fields alone, matching saveV1. Bytes added to one have to be added
// to the other, or the stream position drifts.
bool loadV1(zypGunTurret&, Stream&, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
{
   return true;
}

bool saveV1(zypGunTurret&, Stream&, U32, U32)
{
   return true;
}

const zypStreamVersionEntry<zypGunTurret> TurretVersions[] = {
   {1, false, &loadV1, &saveV1},
};

}  // namespace

zypGunTurret::~zypGunTurret()
{
   // The slots are members, so their registrations must end before this memory goes; otherwise a
   // later deletion of the map or target would write null into a freed tile.
   hold(&mImageMap, nullptr);
   hold(&mTrackObject, nullptr);
}

void zypGunTurret::initPersistFields()
{
   Parent::initPersistFields();
}

void zypGunTurret::hold(SimObject** slot, SimObject* object)
{
   // Setting the same object again keeps the single registration the slot already has.
   if (*slot == object)
      return;
   if (*slot)
      (*slot)->unregisterReference(slot);
   *slot = object;
   if (*slot)
      (*slot)->registerReference(slot);
}

// ---- Picture and target ----

zypImageMapDatablock* zypGunTurret::getImageMap() const
{
   // The plain cast holds because setImageMap stores only what its dynamic_cast accepted.
   return static_cast<zypImageMapDatablock*>(mImageMap);
}

zypSceneObject* zypGunTurret::getTrackObject() const
{
   return static_cast<zypSceneObject*>(mTrackObject);
}

bool zypGunTurret::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name));
   if (!map || !map->isValid())
   {
      Con::warnf("zypGunTurret::setImageMap() - zypImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // A map without frames refuses even frame 0. A script's -1 cast to U32 is 4294967295, which
   // fails here too, and the S32 cast prints it as -1.
   if (frame >= map->getFrameCount())
   {
      Con::warnf("zypGunTurret::setImageMap() - Invalid Frame #%d for zypImageMapDatablock Datablock! (%s)", S32(frame),
                 name);
      return false;
   }
   hold(&mImageMap, map);
   mFrame = frame;
   return true;
}

bool zypGunTurret::setFrame(U32 frame)
{
   zypImageMapDatablock* map = getImageMap();
   if (!map)
   {
      Con::warnf("zypGunTurret::setFrame() - Cannot set Frame without existing zypImageMapDatablock Datablock!");
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::warnf("zypGunTurret::setFrame() - Invalid Frame #%d for zypImageMapDatablock Datablock! (%s)", S32(frame),
                 getIdString());
      return false;
   }
   mFrame = frame;
   return true;
}

bool zypGunTurret::setTrackObject(const char* name)
{
   zypSceneObject* object = dynamic_cast<zypSceneObject*>(Sim::findObject(name ? name : ""));
   if (!object)
   {
      Con::warnf("zypGunTurret::setTrackObject() - Track Object is invalid! (%s)", name ? name : "");
      return false;
   }
   hold(&mTrackObject, object);
   return true;
}

// ---- Drawing ----

void zypGunTurret::turnCorners(const Point2F corners[4], const Point2F& target, Point2F turned[4])
{
   const Point2F c((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
   // A target exactly on the centre gives atan2(0, 0) = 0, so the corners stay as they are.
   const F32 a = std::atan2(target.x - c.x, c.y - target.y);
   const F32 ca = std::cos(a), sa = std::sin(a);
   for (U32 i = 0; i < 4; i++)
   {
      const F32 dx = corners[i].x - c.x, dy = corners[i].y - c.y;
      turned[i].set(c.x + dx * ca + dy * sa, c.y - dx * sa + dy * ca);
   }
}

void zypGunTurret::renderTile(const RectF&, const RectF&, const Point2F corners[4])
{
   zypImageMapDatablock* map = getImageMap();
   zypSceneObject* target = getTrackObject();
   if (!map || !target || map->getFrameCount() == 0)
      return;
   // The map may have been recompiled with fewer frames since mFrame was checked: with 4 frames
   // left, frame 6 draws as 3. The zero test above keeps the subtraction from wrapping.
   const U32 frame = std::min(mFrame, map->getFrameCount() - 1);
   glEnable(GL_TEXTURE_2D);
   map->bindFrameTexture(frame);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   Point2F p[4];
   turnCorners(corners, target->getPosition(), p);
   const zypFrameTexCoords& uv = map->getFrame(frame).texCoords;
   glBegin(GL_QUADS);
   glTexCoord2f(uv.uMin, uv.vMin);
   glVertex2f(p[0].x, p[0].y);
   glTexCoord2f(uv.uMax, uv.vMin);
   glVertex2f(p[1].x, p[1].y);
   glTexCoord2f(uv.uMax, uv.vMax);
   glVertex2f(p[2].x, p[2].y);
   glTexCoord2f(uv.uMin, uv.vMax);
   glVertex2f(p[3].x, p[3].y);
   glEnd();
   // Texturing stays on for the layer's next tiles.
}

// ---- Stream block ----

bool zypGunTurret::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // The parent's data precedes the block, as in saveStream; if it fails, the block is not read.
   return Parent::loadStream(stream, graph, loaded, copyMode) &&
          zypStreamBlock::load(*this, stream, "zypGunTurret", TurretTag, TurretVersions, graph, loaded, copyMode);
}

bool zypGunTurret::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   // A second call with the same key adds no second block. The field starts at 0, so save keys
   // need to be nonzero.
   if (saveKey == mTurretSaveKey)
      return true;
   mTurretSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, "zypGunTurret", TurretTag, TurretVersions, 1, saveKey, serial);
}

// ---- Script methods ----

ConsoleMethod(zypGunTurret, setImageMap, bool, 3, 4, "(imageMapName$, [int frame]) - Sets imageMap/Frame.")
{
   return object->setImageMap(argv[2], argc > 3 ? U32(zypReadInt(argv[3])) : 0);
}

ConsoleMethod(zypGunTurret, setFrame, bool, 3, 3, "(frame) - Sets imageMap frame.")
{
   return object->setFrame(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypGunTurret, setTrackObject, bool, 3, 3, "(zypSceneObject) - Sets Object to Track.")
{
   return object->setTrackObject(argv[2]);
}
