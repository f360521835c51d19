/*
 * Creates static sprites from a chosen image map and frame. setImageMap checks and stores the
 * choice, constructObject applies it to a new sprite, and getPixelSize measures the frame for the
 * created object. The map is kept by name and looked up again at each use, so both methods allow
 * for it having gone since it was set.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderStaticSpriteTool.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderStaticSpriteTool);

LevelBuilderStaticSpriteTool::LevelBuilderStaticSpriteTool() : mImageMap(StringTable->insert(""))
{
   mToolName = StringTable->insert("Static Sprite Tool");
}

bool LevelBuilderStaticSpriteTool::setImageMap(const char* name, S32 frame)
{
   if (!dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name)))
   {
      Con::warnf("LevelBuilderStaticSpriteTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   mImageMap = StringTable->insert(name);
   // Keeping the frame at 0 or more matters to constructObject, which casts it to U32: -1 would
   // become 4294967295.
   mFrame = frame < 0 ? 0 : frame;
   return true;
}

zypSceneObject* LevelBuilderStaticSpriteTool::constructObject()
{
   zypStaticSprite* sprite = LevelBuilderCreateSupport::construct<zypStaticSprite>("zypStaticSprite");
   if (!sprite)
      return nullptr;
   sprite->setImageMap(mImageMap, U32(mFrame));
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(mImageMap));
   // The map's own configuration comes after the image map and frame are set, and an empty one is
   // skipped.
   if (map && map->getDefaultConfig()[0])
      zypSceneObjectDatablock::configure(sprite, map->getDefaultConfig());
   return sprite;
}

Point2I LevelBuilderStaticSpriteTool::getPixelSize()
{
   const Point2I fallback(128, 128);
   zypStaticSprite* sprite = dynamic_cast<zypStaticSprite*>(static_cast<zypSceneObject*>(mObject));
   if (!sprite)
      return fallback;
   // The sprite refuses a frame past the map's end: the tool's map then gives the size.
   const zypImageMapDatablock* map = sprite->getImageMap();
   if (!map)
      map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(mImageMap));
   return LevelBuilderCreateSupport::framePixelSize(map, mFrame, fallback);
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderStaticSpriteTool, setImageMap, void, 3, 4,
              "Sets the image map for the created static sprites.")
{
   // argc counts the method name and the object too, so 3 means that no frame was given, and the
   // tool goes back to frame 0.
   object->setImageMap(argv[2], argc > 3 ? zypReadInt(argv[3]) : 0);
}
