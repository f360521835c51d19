#pragma once
// Datablocks the content benchmarks make: a CELL image map of 16 x 16 cells over a
// sheet and an animation over it, registered under a name.
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "platform/stringTable.h"

#include <utility>
#include <vector>

/// Sets the fields, names and registers the block; null (and the block deleted) when
/// it does not register.
typedef std::vector<std::pair<const char*, const char*>> BlockFields;

template <class Block>
Block* registerBlock(Block* block, const char* name, const BlockFields& fields)
{
   for (const auto& [field, value] : fields)
      block->setDataField(StringTable->insert(field), nullptr, value);
   block->assignName(name);
   if (block->registerObject())
      return block;
   delete block;
   return nullptr;
}

/// A CELL image map of 16 x 16 cells over the sheet file.
inline zypImageMapDatablock* makeCellMap(const char* name, const char* sheetFile, bool filter = true)
{
   zypImageMapDatablock* map = new zypImageMapDatablock;
   map->setImageName(sheetFile);
   map->setImageMode(zypImageMapDatablock::CELL);
   if (!filter)
      map->setFilterMode(zypImageMapDatablock::FILTER_NONE);
   return registerBlock(map, name, {{"cellWidth", "16"}, {"cellHeight", "16"}});
}

/// An animation of the map's frames over 0.8 s, with the extra fields given.
inline zypAnimationDatablock* makeAnimation(const char* name, const char* mapName, BlockFields extra = {})
{
   extra.insert(extra.begin(), {{"imageMap", mapName}, {"animationTime", "0.8"}});
   return registerBlock(new zypAnimationDatablock, name, extra);
}
