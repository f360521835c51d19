/*
 * Answers two questions for the creation tools without changing anything: whether a text names an
 * existing plain file, and how large an image frame is in pixels.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "platform/platformFile.h"

#include <cstring>

namespace LevelBuilderCreateSupport {

bool namesPlainFile(const char* text)
{
   if (!text || !*text || std::strpbrk(text, "*?"))
      return false;
   // fileExists reads '\' as '/', resolves letter case and accepts regular files only.
   return Platform::fileExists(text);
}

Point2I framePixelSize(const zypImageMapDatablock* map, S32 frame, const Point2I& fallback)
{
   if (!map || !map->isValid() || map->getFrameCount() == 0)
      return fallback;
   const U32 last = map->getFrameCount() - 1;
   // With 4 frames, -3 gives index 0 and 9 gives 3. The sign is tested first because U32(-3) would
   // be a huge number.
   const U32 index = frame < 0 ? 0 : (U32(frame) > last ? last : U32(frame));
   const zypImageMapDatablock::cFrameRecord& record = map->getFrame(index);
   return Point2I(record.width, record.height);
}

}  // namespace LevelBuilderCreateSupport
