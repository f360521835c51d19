// LevelBuilderTileMapEditTool: the overlay drawn over the edited layer: tile-data
// icons, the selection, the strips the grid leaves uncovered and the drag rectangle.
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapEditTool.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

namespace {

// The alpha values below 255 only show through where GL_BLEND is on, so the drawing code enables
// blending before it uses the shade and fill colours.
const ColorI OutlineColour(255, 255, 255, 200);
const ColorI ShadeColour(155, 100, 100, 128);
const ColorI DragFillColour(128, 128, 128, 200);

// Null and "" both count as no text, so a tile with either gets no icon.
bool hasText(StringTableEntry text)
{
   return text && text[0];
}

}  // namespace

// The grid (tile counts times tile sizes) and the area (the layer's size) are converted from the
// same upper left world corner, so they can differ only towards the right and bottom. With 3 by 3
// tiles of size 3 in a layer of 10 by 10, the grid is 9 by 9 and a strip 1 wide stays uncovered on
// two sides.
void LevelBuilderTileMapEditTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!isEditingOn(window))
      return;
   // A layer that has left its scene graph cannot be drawn, so the edit ends here and the scene
   // edit goes back to its default tool.
   if (!mLayer->getSceneGraph())
   {
      // Finishing runs callbacks that may delete this tool or the window.
      Hold self(this), heldWindow(window);
      finishEdit();
      if (self.removed() || heldWindow.removed())
         return;
      if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
         sceneEdit->activateDefaultTool();
      return;
   }
   const Point2F size = mLayer->getSize();
   const Point2F upperLeft = mLayer->getPosition() - size * 0.5f;
   const Point2F extent(F32(mLayer->getTileCountX()) * mLayer->getTileSizeX(),
                        F32(mLayer->getTileCountY()) * mLayer->getTileSizeY());
   const RectI grid = window->worldRectToCanvas(RectF(upperLeft, extent));
   const RectI area = window->worldRectToCanvas(RectF(upperLeft, size));
   if (mIconTexture)
      drawTileOverlays(window, grid, area);
   shadeUncovered(grid, area);
   if (mRectDragActive && mDragRect.extent.x > 0 && mDragRect.extent.y > 0)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_TEXTURE_2D);
      drawRectOutline(mDragRect, OutlineColour);
      drawFilledRect(mDragRect, DragFillColour);
   }
}

// Steps over the grid in canvas pixels, column by column.
void LevelBuilderTileMapEditTool::drawTileOverlays(LevelBuilderSceneWindow*, const RectI& grid, const RectI& area)
{
   const U32 countX = mLayer->getTileCountX(), countY = mLayer->getTileCountY();
   // Returning here keeps the divisions below from dividing by zero.
   if (countX == 0 || countY == 0)
      return;
   // Tile sizes stay fractional and are cut to whole pixels per tile, so the error does not add
   // up: 100 pixels over 3 columns start at 0, 33 and 66, with icons 11 wide.
   const F32 tileW = F32(grid.extent.x) / F32(countX);
   const F32 tileH = F32(grid.extent.y) / F32(countY);
   const S32 iconW = S32(tileW * 0.33333334f), iconH = S32(tileH * 0.33333334f);
   setBitmapModulation(ColorI(255, 255, 255, 255));
   F32 x = F32(grid.point.x);
   for (U32 column = 0; column < countX; column++, x += tileW)
   {
      F32 y = F32(grid.point.y);
      for (U32 row = 0; row < countY; row++, y += tileH)
      {
         const RectI tile{S32(x), S32(y), S32(tileW), S32(tileH)};
         RectI visible = tile;
         if (!visible.intersect(grid))
            continue;
         // Starts as null so that a tile for which getTile sets no record is drawn without icons.
         zypTileLayer::cTileObject* record = nullptr;
         mLayer->getTile(column, row, record);
         if (record && hasText(record->customData))
            drawBitmapRegionScaled(mIconTexture, RectI(tile.point.x, tile.point.y, iconW, iconH), RectI(0, 0, 32, 32));
         // The script icon sits against the tile's right edge, the custom data icon against its
         // left, so a tile with both shows both.
         if (record && hasText(record->script))
            drawBitmapRegionScaled(mIconTexture,
                                   RectI(tile.point.x + tile.extent.x - iconW, tile.point.y, iconW, iconH),
                                   RectI(32, 0, 32, 32));
         if (mToolMode == SelectMode && isSelected(S32(column), S32(row)))
         {
            RectI clipped = tile;
            // The grid can be larger than the layer, so the outline is cut to the layer's area.
            if (clipped.intersect(area) && clipped.extent.x > 0 && clipped.extent.y > 0)
            {
               glDisable(GL_TEXTURE_2D);
               drawRectOutline(clipped, OutlineColour);
            }
         }
      }
   }
}

// Fills an L of two strips that do not overlap, since a doubly blended corner would come out
// darker. For a grid of 90 by 90 in an area of 100 by 100, the right strip covers x 90 to 100 over
// the full height and the bottom one x 0 to 90 below the grid.
void LevelBuilderTileMapEditTool::shadeUncovered(const RectI& grid, const RectI& area)
{
   const S32 extraW = area.extent.x - grid.extent.x;
   const S32 extraH = area.extent.y - grid.extent.y;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   const S32 gridRight = grid.point.x + grid.extent.x;
   const S32 gridBottom = grid.point.y + grid.extent.y;
   if (extraW > 0 && area.extent.y > 0)
      drawFilledRectFromCorners(Point2I(gridRight, grid.point.y), ShadeColour,
                                Point2I(gridRight + extraW, grid.point.y + area.extent.y));
   if (grid.extent.x > 0 && extraH > 0)
      drawFilledRectFromCorners(Point2I(grid.point.x, gridBottom), ShadeColour,
                                Point2I(gridRight, gridBottom + extraH));
}
