/*
 * Creates scrollers that show a chosen image map. Script sets the map by name first; construction
 * then hands that name to each new scroller, and the pixel size is read from the map found under
 * it.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderScrollerTool.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypScroller.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderScrollerTool);

LevelBuilderScrollerTool::LevelBuilderScrollerTool() : mImageMap(StringTable->insert(""))
{
   mToolName = StringTable->insert("Scroller Tool");
}

bool LevelBuilderScrollerTool::setImageMap(const char* name)
{
   // The check runs before the member changes, so a bad name cannot replace a good one.
   if (!dynamic_cast<zypImageMapDatablock*>(Sim::findObject(name)))
   {
      Con::warnf("LevelBuilderScrollerTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   mImageMap = StringTable->insert(name);
   return true;
}

zypSceneObject* LevelBuilderScrollerTool::constructObject()
{
   zypScroller* scroller = LevelBuilderCreateSupport::construct<zypScroller>("zypScroller");
   // A failed construction gives null, which is passed on to the caller.
   if (scroller)
      scroller->setImageMap(mImageMap);
   return scroller;
}

Point2I LevelBuilderScrollerTool::getPixelSize()
{
   const Point2I fallback(128, 128);
   if (!dynamic_cast<zypScroller*>(static_cast<zypSceneObject*>(mObject)))
      return fallback;
   // The map is looked up again by name each time, so no pointer to it is kept between calls.
   return LevelBuilderCreateSupport::framePixelSize(dynamic_cast<zypImageMapDatablock*>(Sim::findObject(mImageMap)),
                                                    0, fallback);
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderScrollerTool, setImageMap, void, 3, 3, "Sets the image map for the created scrollers.")
{
   object->setImageMap(argv[2]);
}
