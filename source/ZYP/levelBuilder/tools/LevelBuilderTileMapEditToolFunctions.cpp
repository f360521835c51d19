// Script methods of LevelBuilderTileMapEditTool.
#include "ZYP/content/zypTileMap.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapEditTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/zypStringElements.h"
#include "core/stringWords.h"
#include "platform/platformString.h"

#include <cmath>
#include <string>

ConsoleMethod(LevelBuilderTileMapEditTool, setIconBitmap, void, 3, 3, "(bitmapName)")
{
   object->setIconBitmap(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // An unknown object and one of another class both end up as null here and share the warning.
   zypTileLayer* layer = dynamic_cast<zypTileLayer*>(Sim::findObject(argv[2]));
   if (!layer)
   {
      Con::warnf("Invalid object passed to LevelBuilderTileMapEditTool::editObject");
      return;
   }
   object->editObject(layer);
}

ConsoleMethod(LevelBuilderTileMapEditTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

ConsoleMethod(LevelBuilderTileMapEditTool, setAutoPanSettings, void, 2, 2,
              "() - Egregious hack for getting layers to save auto pan correctly.")
{
   object->setAutoPanSettings();
}

ConsoleMethod(LevelBuilderTileMapEditTool, resetAutoPanSettings, void, 2, 2,
              "() - Egregious hack for getting layers to save auto pan correctly.")
{
   // Puts the saved pan on the layer without ending the edit; setAutoPanSettings zeroes it again
   // afterwards. Both do nothing while no layer is edited.
   object->resetAutoPanSettings();
}

ConsoleMethod(LevelBuilderTileMapEditTool, setImage, void, 3, 3, "")
{
   object->setImage(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFrame, void, 3, 3, "")
{
   // Any number is accepted here; paintImage falls back to frame 0 when the image map has no such
   // frame.
   object->setFrame(zypReadInt(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setTileScript, void, 3, 3, "")
{
   object->setTileScript(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCustomData, void, 3, 3, "")
{
   object->setCustomData(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipX, void, 3, 3, "")
{
   // The single argument is read twice: the sign of its integer says whether to apply, its boolean
   // what to apply. So "-1" turns applying off.
   object->setFlipX(zypReadInt(argv[2]), zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipY, void, 3, 3, "")
{
   object->setFlipY(zypReadInt(argv[2]), zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollision, void, 3, 3, "")
{
   object->setCollision(zypReadInt(argv[2]), zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollisionPoly, void, 3, 4, "")
{
   // An empty first argument only clears the apply flag; the brush keeps its points.
   if (!argv[2][0])
   {
      object->clearCollisionPoly();
      return;
   }
   const S32 count = zypReadInt(argv[2]);
   const char* points = argc > 3 ? argv[3] : nullptr;
   // Each point needs two words, so a count of 4 requires exactly 8. The product is taken in 64
   // bits because doubling a large count would overflow S32.
   if (!points || count < 0 || S64(countWords(points)) != 2 * S64(count))
   {
      Con::warnf("Invalid Polygon specified in LevelBuilderTileMapEditTool::setCollisionPoly().");
      return;
   }
   // Built apart from the brush, so a bad value halfway through leaves the previous polygon in
   // force.
   Vector<Point2F> polygon;
   for (S32 i = 0; i < count; i++)
   {
      // Point i takes words 2i and 2i + 1: in "0 0 1 0 1 1" point 1 is (1, 0).
      const Point2F point(zypReadFloat(getWordInBuffer(points, U32(2 * i)).c_str()),
                          zypReadFloat(getWordInBuffer(points, U32(2 * i + 1)).c_str()));
      if (!std::isfinite(point.x) || !std::isfinite(point.y))
      {
         Con::warnf("LevelBuilderTileMapEditTool::setCollisionPoly() - Invalid value '%s'!", points);
         return;
      }
      polygon.push_back(point);
   }
   object->setCollisionPoly(polygon);
}

ConsoleMethod(LevelBuilderTileMapEditTool, applyToSelection, void, 2, 2, "")
{
   object->applyToSelection();
}

ConsoleMethod(LevelBuilderTileMapEditTool, getTileSize, const char*, 2, 2, "")
{
   const zypTileLayer* layer = object->getEditedLayer();
   char* buffer = Con::getReturnBuffer(64);
   // With no layer being edited the answer is two zeros, not an empty string.
   strFormat(buffer, 64, "%f %f", layer ? layer->getTileSizeX() : 0.0f, layer ? layer->getTileSizeY() : 0.0f);
   return buffer;
}

ConsoleMethod(LevelBuilderTileMapEditTool, setSelectTool, void, 2, 2, "")
{
   // Only the mode changes: the selection survives a switch to another tool and back.
   object->setToolMode(LevelBuilderTileMapEditTool::SelectMode);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setPaintTool, void, 2, 2, "")
{
   object->setToolMode(LevelBuilderTileMapEditTool::PaintMode);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEyeTool, void, 2, 2, "")
{
   object->setToolMode(LevelBuilderTileMapEditTool::EyedropperMode);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFloodTool, void, 2, 2, "")
{
   object->setToolMode(LevelBuilderTileMapEditTool::FloodFillMode);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEraserTool, void, 2, 2, "")
{
   // onMouseUp reads the mode at release, so a rectangle begun in paint mode erases if this runs
   // before the button comes up.
   object->setToolMode(LevelBuilderTileMapEditTool::EraserMode);
}
