// Script methods of LevelBuilderPolyTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

#include <cstring>

// Gives scripts access to the polygon tool. Arguments arrive as strings, with the method's own
// starting at argv[2], and are turned into an object, a point list or a number before the tool is
// called. Results go back as a bool, a number or text in a console return buffer. The methods keep
// no state of their own; the edit lives in the tool.
ConsoleMethod(LevelBuilderPolyTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   // Null covers a failed lookup as well as an object of another class; either way the tool's
   // current edit stays as it is.
   if (!target)
   {
      Con::warnf("Invalid object past to LevelBuilderPolyTool::editObject");
      return;
   }
   object->editObject(target);
}

ConsoleMethod(LevelBuilderPolyTool, cancelEdit, void, 2, 2, "Cancels editing of an object.")
{
   object->cancelEdit();
}

ConsoleMethod(LevelBuilderPolyTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

ConsoleMethod(LevelBuilderPolyTool, checkConvexPoly, bool, 3, 3, "")
{
   // Vertex k is words 2k and 2k + 1; a lone last word is no vertex.
   const U32 count = countWords(argv[2]) / 2;
   Vector<Point2F> points;
   // "0 0 4 0 4" has five words, so count is 2 and the points are (0, 0) and (4, 0).
   for (U32 k = 0; k < count; k++)
      points.push_back(Point2F(getStringElementNumber(argv[2], 2 * k), getStringElementNumber(argv[2], 2 * k + 1)));
   return LevelBuilderPolyTool::checkConvexPoly(points.address(), points.size());
}

ConsoleMethod(LevelBuilderPolyTool, getVertexCount, S32, 2, 2, "tool.getVertexCount()")
{
   return S32(object->getVertexCount());
}

ConsoleMethod(LevelBuilderPolyTool, getScript, const char*, 2, 2, "tool.getScript()")
{
   const std::string text = object->getScript();
   // The text is a local that dies on return, so it is copied out, with one byte more for the
   // terminator.
   char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

ConsoleMethod(LevelBuilderPolyTool, setPolyPrimitive, void, 3, 3, "setPolyPrimitive(%numEdges)")
{
   object->setPolyPrimitive(zypReadInt(argv[2]));
}

ConsoleMethod(LevelBuilderPolyTool, getLocalMousePosition, const char*, 2, 2, "")
{
   const Point2F& position = object->getLocalMousePosition();
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%g %g", position.x, position.y);
   return buffer;
}
