// Tile map edit tool benchmark: an editor window (on no canvas) over a scene with an
// empty 100 x 100 tile layer, the tile map tool editing it with a static-tile brush.
// Each round flood-fills from the middle (the fill stops at 2,001 cells), hands the
// action to the scene edit's undo manager, then undoes it. The figures are the time
// of the fill with its recording and of the undo. Image maps need GL, so the
// benchmark opens a window; nothing is drawn.
#include "../contentBlocks.h"
#include "../sceneBenchWindow.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapEditTool.h"
#include "ZYP/levelBuilder/undo/UndoTileEditAction.h"
#include "platform/fileStream.h"

#include <chrono>

extern bool gRedrawEnabled;

namespace {

const char* const SheetFile = "tile_edit_bench.png";

/// A 64 x 16 strip of four 16 x 16 cells.
bool writeSheet()
{
   GBitmap bitmap(64, 16, false, GBitmap::RGBA);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 64; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         p[0] = p[1] = p[2] = U8(60 * (x / 16));
         p[3] = 255;
      }
   FileStream out;
   return out.open(SheetFile, File::Write) && GBitmap::writePNGDefault(out, bitmap) && out.close();
}

double msSince(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class T>
T* add(T* object)
{
   object->registerObject();
   return object;
}

int runAll(U32 rounds)
{
   zypSceneGraph* graph = add(new zypSceneGraph);
   LevelBuilderSceneEdit* sceneEdit = add(new LevelBuilderSceneEdit);
   LevelBuilderSceneWindow* window = add(new LevelBuilderSceneWindow);
   window->setSceneGraph(graph);
   window->setSceneEdit(sceneEdit);
   LevelBuilderTileMapEditTool* tool = add(new LevelBuilderTileMapEditTool);
   sceneEdit->addTool(tool);
   zypTileMap* map = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
   zypTileLayer* layer =
      map ? dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(100, 100, 2.0f, 2.0f))) : nullptr;
   if (!layer || !sceneEdit->setActiveTool(tool))
   {
      std::fprintf(stderr, "tile_edit: no layer or tool\n");
      return 1;
   }
   tool->editObject(layer);
   tool->setImage("BenchSheet");
   tool->setFrame(1);
   tool->setToolMode(LevelBuilderTileMapEditTool::FloodFillMode);

   std::vector<double> fills, undos;
   U32 cells = 0, records = 0;
   for (U32 round = 0; round < rounds + 5; round++)
   {
      auto start = std::chrono::steady_clock::now();
      tool->beginAction("Tile Edit");
      tool->floodFill(50, 50);
      records = tool->getCurrentAction() ? tool->getCurrentAction()->getRecordCount() : 0;
      tool->endAction(true);
      const double fill = msSince(start);
      cells = 0;
      for (S32 x = 0; x < 100; x++)
         for (S32 y = 0; y < 100; y++)
            cells += layer->getTileType(x, y).empty() ? 0 : 1;
      start = std::chrono::steady_clock::now();
      sceneEdit->undo();
      const double undo = msSince(start);
      // The first rounds warm the caches and the allocator.
      if (round >= 5)
      {
         fills.push_back(fill);
         undos.push_back(undo);
      }
   }
   U32 left = 0;
   for (S32 x = 0; x < 100; x++)
      for (S32 y = 0; y < 100; y++)
         left += layer->getTileType(x, y).empty() ? 0 : 1;
   // The base: the layer's own setter on the same cells, without the tool.
   std::vector<std::pair<S32, S32>> filled;
   tool->beginAction("Tile Edit");
   tool->floodFill(50, 50);
   tool->endAction(true);
   for (S32 x = 0; x < 100; x++)
      for (S32 y = 0; y < 100; y++)
         if (!layer->getTileType(x, y).empty())
            filled.push_back(std::make_pair(x, y));
   sceneEdit->undo();
   std::vector<double> sets;
   for (U32 round = 0; round < rounds + 5; round++)
   {
      const auto start = std::chrono::steady_clock::now();
      for (const auto& cell : filled)
         layer->setStaticTile(cell.first, cell.second, "BenchSheet", 1);
      const double set = msSince(start);
      for (const auto& cell : filled)
         layer->clearTile(U32(cell.first), U32(cell.second));
      if (round >= 5)
         sets.push_back(set);
   }
   const FrameTimes base = FrameTimes::of(sets);
   const FrameTimes fill = FrameTimes::of(fills), undo = FrameTimes::of(undos);
   std::printf("flood fill: %u cells painted, %u records; after undo %u tiles left\n", cells, records, left);
   std::printf("flood fill of 2,001 cells: %.3f ms (median %.3f, best %.3f); aim under 1 ms\n", fill.mean,
               fill.median, fill.best);
   std::printf("setStaticTile alone on the same cells: %.3f ms (median %.3f, best %.3f)\n", base.mean,
               base.median, base.best);
   std::printf("undo of that fill:        %.3f ms (median %.3f, best %.3f); aim under 1 ms\n", undo.mean,
               undo.median, undo.best);
   return 0;
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 rounds = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 200;
   SceneBenchWindow window;
   if (!window.open("tile_edit"))
      return 1;
   int status = 1;
   if (writeSheet() && makeCellMap("BenchSheet", SheetFile))
      status = runAll(rounds);
   else
      std::fprintf(stderr, "tile_edit: the image map did not register\n");
   window.close();
   return status;
}
