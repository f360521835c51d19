/*
 * Remembers the chosen image by name, not by pointer, and gives it to every sprite it constructs.
 * The name is checked when it is set and looked up again when a default size is needed, so a
 * datablock that has since gone leads to the fallback size.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderChunkedSpriteTool.h"
#include "ZYP/content/zypChunkedImageDatablock.h"
#include "ZYP/content/zypChunkedSprite.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderChunkedSpriteTool);

LevelBuilderChunkedSpriteTool::LevelBuilderChunkedSpriteTool() : mImageMap(StringTable->insert(""))
{
   mToolName = StringTable->insert("Chunked Sprite Tool");
}

bool LevelBuilderChunkedSpriteTool::setImageMap(const char* name)
{
   // The cast yields null both for an unknown name and for an object of another type, so one test
   // covers both.
   if (!dynamic_cast<zypChunkedImageDatablock*>(Sim::findObject(name)))
   {
      Con::warnf("LevelBuilderChunkedSpriteTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   mImageMap = StringTable->insert(name);
   return true;
}

zypSceneObject* LevelBuilderChunkedSpriteTool::constructObject()
{
   zypChunkedSprite* sprite = LevelBuilderCreateSupport::construct<zypChunkedSprite>("zypChunkedSprite");
   // A failed construction is passed on to the caller as null.
   if (sprite)
      sprite->setChunkedImage(mImageMap);
   return sprite;
}

void LevelBuilderChunkedSpriteTool::showObject()
{
   if (!mObject.isNull())
      mObject->setVisible(true);
}

Point2F LevelBuilderChunkedSpriteTool::getDefaultSize(LevelBuilderSceneWindow*)
{
   const Point2F fallback(10.0f, 10.0f);
   if (!dynamic_cast<zypChunkedSprite*>(static_cast<zypSceneObject*>(mObject)))
      return fallback;
   zypChunkedImageDatablock* image = dynamic_cast<zypChunkedImageDatablock*>(Sim::findObject(mImageMap));
   ChunkedTexture* texture = image ? image->getChunkedTexture() : nullptr;
   if (!texture)
      return fallback;
   // A 256 by 128 pixel image gives 25.6 by 12.8 world units.
   return Point2F(F32(texture->width) * 0.1f, F32(texture->height) * 0.1f);
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderChunkedSpriteTool, setImageMap, void, 3, 3,
              "Sets the image map for the created chunked sprites.")
{
   // The result is dropped: a script learns of a refused name only through the warning.
   object->setImageMap(argv[2]);
}
