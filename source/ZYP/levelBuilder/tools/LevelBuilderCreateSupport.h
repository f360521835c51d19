#pragma once
// Helpers shared by the creation tools: objects made by class name, the check
// that a file setting names a plain file, and the pixel size of an image frame.
#include "console/objects/consoleObject.h"
#include "math/mathPoint.h"

class zypImageMapDatablock;

namespace LevelBuilderCreateSupport {

/// A new, unregistered object of the named class when it is a T; null otherwise.
template <class T> T* construct(const char* className)
{
   ConsoleObject* made = ConsoleObject::create(className);
   T* object = dynamic_cast<T*>(made);
   if (!object)
      delete made;
   return object;
}

/// Whether text names a regular file (links followed): '\' reads as '/', the name
/// resolves without regard to letter case, and '*' or '?' match nothing.
bool namesPlainFile(const char* text);

/// The pixel size of a frame of the map (clamped to its frames: below 0 is the
/// first, past the end the last); fallback when there is no map or no frame.
Point2I framePixelSize(const zypImageMapDatablock* map, S32 frame, const Point2I& fallback);

}  // namespace LevelBuilderCreateSupport
