/*
 * Creates 3D shape objects carrying the shape file last accepted by setShape, which scripts call
 * to choose it before objects are made.
 */
#include "ZYP/levelBuilder/tools/LevelBuilder3DShapeTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/shape3D/zypShape3D.h"

IMPLEMENT_CONOBJECT(LevelBuilder3DShapeTool);

LevelBuilder3DShapeTool::LevelBuilder3DShapeTool() : mShapeFile(StringTable->insert(""))
{
   mToolName = StringTable->insert("3D Shape Tool");
}

bool LevelBuilder3DShapeTool::setShape(const char* fileName)
{
   if (!LevelBuilderCreateSupport::namesPlainFile(fileName))
   {
      Con::warnf("LevelBuilder3DShapeTool::setShape - Invalid shape file: %s.", fileName);
      return false;
   }
   // The case-sensitive entry keeps the file name's capitals, which matter on some file systems.
   mShapeFile = StringTable->insert(fileName, true);
   return true;
}

zypSceneObject* LevelBuilder3DShapeTool::constructObject()
{
   zypShape3D* shape = LevelBuilderCreateSupport::construct<zypShape3D>("zypShape3D");
   // A failed construction passes on to the caller as null.
   if (shape)
      shape->setShape(mShapeFile);
   return shape;
}

// ---- Script methods ----

ConsoleMethod(LevelBuilder3DShapeTool, setShape, void, 3, 3, "Sets the shape for the created 3D shapes.")
{
   // The result is dropped, so scripts learn of a refusal through the warning.
   object->setShape(argv[2]);
}
