/*
 * Pulls new text objects out at a fixed text scale. constructObject locks the scale,
 * getDefaultSize sizes the object from its line height, and onObjectCreated lifts the lock once
 * the object is in place.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderTextObjectTool.h"
#include "ZYP/content/zypTextObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderTextObjectTool);

namespace {

zypTextObject* textObject(zypSceneObject* object)
{
   return dynamic_cast<zypTextObject*>(object);
}

}  // namespace

LevelBuilderTextObjectTool::LevelBuilderTextObjectTool()
{
   mToolName = StringTable->insert("Text Object Tool");
}

zypSceneObject* LevelBuilderTextObjectTool::constructObject()
{
   zypTextObject* text = LevelBuilderCreateSupport::construct<zypTextObject>("zypTextObject");
   if (text)
      text->setScaleLock(true);
   return text;
}

void LevelBuilderTextObjectTool::showObject()
{
   if (!mObject.isNull())
      mObject->setVisible(true);
}

Point2F LevelBuilderTextObjectTool::getDefaultSize(LevelBuilderSceneWindow* window)
{
   zypTextObject* text = textObject(mObject);
   // A null or differently typed mObject fails the cast, and the parent's size serves instead.
   if (!text)
      return Parent::getDefaultSize(window);
   return Point2F(1.0f, text->getLineHeight());
}

void LevelBuilderTextObjectTool::onObjectCreated()
{
   // The lock goes before the parent's callback, so whatever that callback runs already meets a
   // text object that scales again.
   if (zypTextObject* text = textObject(mObject))
      text->setScaleLock(false);
   Parent::onObjectCreated();
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderTextObjectTool, setFontDB, void, 3, 3, "Sets font Datablock for the Text Object.")
{
}
