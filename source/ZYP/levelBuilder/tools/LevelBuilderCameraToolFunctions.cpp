// Script methods of LevelBuilderCameraTool.
#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

#include <cmath>

namespace {

/// Words 0 and 1 of the text (0 for a missing word); false with the warning when not finite.
bool readPair(const char* method, const char* text, Point2F& value)
{
   // Written before the check, so after false the caller must not use the value.
   value.set(getStringElementNumber(text, 0), getStringElementNumber(text, 1));
   if (std::isfinite(value.x) && std::isfinite(value.y))
      return true;
   Con::warnf("LevelBuilderCameraTool::%s() - Invalid value '%s'!", method, text);
   return false;
}

const char* formatPair(const Point2F& value)
{
   // The text goes into the console's return buffer because a local array would be gone once the
   // method returns.
   char* buffer = Con::getReturnBuffer(96);
   strFormat(buffer, 96, "%f %f", value.x, value.y);
   return buffer;
}

}  // namespace

// A single word counts as x with y at 0, so "5" gives the position (5, 0).
ConsoleMethod(LevelBuilderCameraTool, setCameraPosition, void, 3, 3, "")
{
   Point2F position;
   if (readPair("setCameraPosition", argv[2], position))
      object->setCameraPosition(position);
}

// Here "5" reads as 5 by 0, which passes readPair but is refused by the tool, hence the second
// warning; a non-finite text has already been reported and returns early.
ConsoleMethod(LevelBuilderCameraTool, setCameraSize, void, 3, 3, "")
{
   Point2F size;
   if (!readPair("setCameraSize", argv[2], size))
      return;
   if (!object->setCameraSize(size))
      Con::warnf("LevelBuilderCameraTool::setCameraSize() - Invalid value '%s'!", argv[2]);
}

ConsoleMethod(LevelBuilderCameraTool, getCameraPosition, const char*, 2, 2, "")
{
   return formatPair(object->getCameraPosition());
}

ConsoleMethod(LevelBuilderCameraTool, getCameraSize, const char*, 2, 2, "")
{
   return formatPair(object->getCameraSize());
}
