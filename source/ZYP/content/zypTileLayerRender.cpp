// zypTileLayer drawing: the visible tiles with their flips, icons, cursor, grid lines
// and collision outlines, and the "onTileScript" call of each tile's script.
#include "ZYP/content/zypTileGrid.h"
#include "ZYP/content/zypTileMap.h"

#include "console/consoleExecute.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "ZYP/content/zypActiveTile.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"
#include "ZYP/zypGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// The batch tile quads are queued into; lives as long as the process.
zypQuadBatch& tileBatch()
{
   static zypQuadBatch* const batch = [] {
      zypQuadBatch* quads = new zypQuadBatch;
      zypQuadBatch::registerBatch(quads);
      return quads;
   }();
   return *batch;
}

Point2F middle(const Point2F& a, const Point2F& b)
{
   return Point2F((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

/// A valid image map or null.
const zypImageMapDatablock* validMap(const zypImageMapDatablock* map)
{
   return map && map->isValid() && map->getFrameCount() > 0 ? map : nullptr;
}

}  // namespace

/// One drawing of a layer: how quads are drawn and what each tile adds.
struct zypTileLayer::Drawing
{
   zypTileLayer& layer;
   /// Default blending: quads go through the batch, which draws them the same way.
   bool batched;
   bool outlines;
   /// Icons, scripts and outlines (drawing through a scene window).
   bool full;
   /// What renderObject was given, handed on to active tiles.
   RectF view, visible;

   Drawing(zypTileLayer& owner, bool fullDrawing, const RectF& viewRect, const RectF& visibleRect)
      : layer(owner), full(fullDrawing), view(viewRect), visible(visibleRect)
   {
      const ColorF& c = layer.getBlendColor();
      batched = layer.getBlendingEnabled() && layer.getSrcBlendFactor() == GL_SRC_ALPHA &&
                layer.getDstBlendFactor() == GL_ONE_MINUS_SRC_ALPHA && c.red == 1.0f && c.green == 1.0f &&
                c.blue == 1.0f && c.alpha == 1.0f;
      const zypSceneGraph* graph = layer.getSceneGraph();
      outlines = full && (((graph ? graph->getDebugMask() : 0u) | layer.getDebugMask()) & 0x20u) != 0;
      zypQuadBatch::flushAll();
   }

   /// A frame over the corners (top-left, top-right, bottom-right, bottom-left of the
   /// unflipped tile); a flip swaps the corners that get the left and right u (top and
   /// bottom v).
   void quad(const Point2F c[4], const zypImageMapFrames* map, U32 frame, bool flipX, bool flipY)
   {
      static const U32 order[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
      const U32* o = order[(flipX ? 1 : 0) + (flipY ? 2 : 0)];
      const Point2F corners[4] = {c[o[0]], c[o[1]], c[o[2]], c[o[3]]};
      if (batched)
      {
         tileBatch().addQuad(corners, map, frame);
         return;
      }
      const U32 count = map->getFrameCount();
      if (count == 0)
         return;
      frame = std::min(frame, count - 1);
      TextureObject* texture = map->getPageTexture(map->getFramePage(frame));
      if (!texture)
         return;
      const zypFrameTexCoords& uv = map->getFrameTexCoords(frame);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(texture));
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      layer.setBlendOptions();
      glBegin(GL_QUADS);
      glTexCoord2f(uv.uMin, uv.vMin);
      glVertex2f(corners[0].x, corners[0].y);
      glTexCoord2f(uv.uMax, uv.vMin);
      glVertex2f(corners[1].x, corners[1].y);
      glTexCoord2f(uv.uMax, uv.vMax);
      glVertex2f(corners[2].x, corners[2].y);
      glTexCoord2f(uv.uMin, uv.vMax);
      glVertex2f(corners[3].x, corners[3].y);
      glEnd();
      glDisable(GL_TEXTURE_2D);
   }

   void flush()
   {
      if (batched)
         tileBatch().flush();
   }

   /// The tile's picture.
   void picture(const cTileObject& record, const Point2F c[4], const RectF& view, const RectF& visible)
   {
      const zypTileMap::cRootTileNode* node = record.node;
      if (!node)
         return;
      if (node->kind == zypTileMap::StaticNode)
      {
         const zypTileMap::cStaticTileNode* still = static_cast<const zypTileMap::cStaticTileNode*>(node);
         if (const zypImageMapDatablock* map = validMap(still->imageMap))
            quad(c, map, still->frame, record.flipX, record.flipY);
      }
      else if (node->kind == zypTileMap::AnimationNode)
      {
         const zypAnimationController* controller =
            static_cast<const zypTileMap::cAnimationTileNode*>(node)->controller;
         if (const zypImageMapDatablock* map = validMap(controller ? controller->getImageMap() : nullptr))
            quad(c, map, controller->getImageFrame(), record.flipX, record.flipY);
      }
      else if (node->kind == zypTileMap::ActiveNode)
      {
         // A deleted active tile draws nothing. It draws with its own GL state, so what
         // is queued goes first.
         zypActiveTile* active = static_cast<const zypTileMap::cActiveTileNode*>(node)->getTile();
         if (!active)
            return;
         flush();
         active->renderTile(view, visible, c);
      }
   }

   /// Per-tile drawing of a cell at its wrapped (column, row) and unwrapped (ux, uy)
   /// indices. False when a script call changed the layer's cells.
   bool tile(U32 column, U32 row, S64 ux, S64 uy, const Point2F c[4])
   {
      cTileObject* record = layer.mCells[column + size_t(row) * layer.mTileCountX];
      if (record)
      {
         picture(*record, c, view, visible);
         if (full && !tileExtras(record, column, row, c))
            return false;
      }
      if (full)
         cursor(ux, uy, c);
      return true;
   }

   bool tileExtras(cTileObject* record, U32 column, U32 row, const Point2F c[4])
   {
      const Point2F top = middle(c[0], c[1]), centre = middle(c[0], c[2]);
      if (*record->customData && layer.mCustomIconActive)
         if (const zypImageMapDatablock* icons = validMap(layer.mTileIconMap))
         {
            const Point2F quarter[4] = {top, c[1], middle(c[1], c[2]), centre};
            quad(quarter, icons, 0, false, false);
         }
      if (*record->script)
      {
         if (!record->scriptActioned && !callScript(record, column, row))
            return false;
         if (layer.mScriptIconActive)
            if (const zypImageMapDatablock* icons = validMap(layer.mTileIconMap))
            {
               const Point2F quarter[4] = {c[0], top, centre, middle(c[0], c[3])};
               quad(quarter, icons, 1, false, false);
            }
      }
      if (outlines && record->collisionActive)
      {
         record->physics->setPosition(centre);
         record->physics->setRotation(layer.getRotation());
         layer.mDebugPhysics.push_back(record->physics);
      }
      return true;
   }

   /// "onTileScript" on the owner map; false when the call changed the cells.
   bool callScript(cTileObject* record, U32 column, U32 row)
   {
      record->scriptActioned = true;
      zypTileMap* map = layer.getOwnerMap();
      if (!map)
         return true;
      // Queued quads may name image maps the script deletes.
      flush();
      const U32 generation = layer.mGeneration;
      char id[16], position[32];
      std::snprintf(id, sizeof(id), "%d", S32(layer.getId()));
      std::snprintf(position, sizeof(position), "%d %d", S32(column), S32(row));
      Con::executef(map, 4, "onTileScript", id, position, record->script);
      return layer.mGeneration == generation;
   }

   /// Draws the places of a walk; place(i, j, column, row, corners) gives a place's
   /// corners and whether its tile is drawn (else it gets only the cursor). A script
   /// that changed the grid ends the walk; one that changed tiles skips the rest of
   /// its tile.
   template <class Place>
   void walk(const zypTilePlaces& places, Place place)
   {
      const U32 countX = layer.mTileCountX, countY = layer.mTileCountY;
      for (S64 j = places.j0; j < places.j1; j++)
      {
         const U32 row = zypTileGrid::wrap(places.ky + j, countY);
         for (S64 i = places.i0; i < places.i1; i++)
         {
            const S64 ux = places.kx + i, uy = places.ky + j;
            const U32 column = zypTileGrid::wrap(ux, countX);
            Point2F corners[4];
            if (!place(i, j, column, row, corners))
               cursor(ux, uy, corners);
            else if (!tile(column, row, ux, uy, corners) &&
                     (!layer.mCells || layer.mTileCountX != countX || layer.mTileCountY != countY))
               return;
         }
      }
   }

   void cursor(S64 ux, S64 uy, const Point2F c[4])
   {
      if (!layer.mCursorIconActive || !layer.mCursorShown || ux != layer.mCursorPosition.x ||
          uy != layer.mCursorPosition.y)
         return;
      const zypImageMapDatablock* icons = validMap(layer.mTileIconMap);
      if (!icons)
         return;
      quad(c, icons, std::min(3u, icons->getFrameCount() - 1), false, false);
   }

   /// Collision outlines of the bodies the drawing placed.
   void drawOutlines()
   {
      if (outlines && !layer.mDebugPhysics.empty())
      {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
         for (const zypPhysics* physics : layer.mDebugPhysics)
            physics->renderCollisionBounds();
      }
      layer.mDebugPhysics.clear();
   }
};

// ---- Drawing ----

void zypTileLayer::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   PROFILE_SCOPE(ZYP_zypTileLayer_renderObject);
   zypSceneGraph* graph = getSceneGraph();
   if (!graph || !mCells)
      return;
   // Outside a scene window only an unrotated layer takes the plain pass.
   if (isNotZeroEpsilon(getRotation()))
      renderRotated(render, visible);
   else if (!render.throughWindow)
      renderSimple(render.view, visible);
   else
      renderAligned(render, visible);
}

void zypTileLayer::renderSimple(const RectF& view, const RectF& visible)
{
   Drawing drawing(*this, false, view, visible);
   const Point2F* c = mWorldCorners;
   const F32 width = (c[2].x - c[0].x) / F32(mTileCountX), height = (c[2].y - c[0].y) / F32(mTileCountY);
   for (U32 row = 0; row < mTileCountY; row++)
      for (U32 column = 0; column < mTileCountX; column++)
      {
         const Point2F at(c[0].x + F32(column) * width, c[0].y + F32(row) * height);
         const Point2F corners[4] = {at, Point2F(at.x + width, at.y), Point2F(at.x + width, at.y + height),
                                     Point2F(at.x, at.y + height)};
         drawing.tile(column, row, column, row, corners);
      }
   drawing.flush();
}

void zypTileLayer::renderAligned(const zypRenderArgs& render, const RectF& visible)
{
   // The visible rectangle on whole pixels of the view; the projection then shows
   // exactly the world rectangle of those pixels.
   zypPixelGrid::Snap snap;
   if (!render.pixels.snap(visible, snap))
      return;
   // Quads queued before the layer are drawn through the view's viewport.
   zypQuadBatch::flushAll();
   glViewport(snap.viewport.point.x, snap.viewport.point.y, snap.viewport.extent.x, snap.viewport.extent.y);
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glOrtho(snap.left, snap.right, snap.bottom, snap.top, 0.0, 32.0);
   glMatrixMode(GL_MODELVIEW);

   Drawing drawing(*this, true, render.view, visible);
   mDebugPhysics.clear();
   const zypTileWalk walk(visible.point.x, visible.point.y, visible.extent.x, visible.extent.y, mWorldCorners[0],
                          mPanPosition, mTileSizeX, mTileSizeY, mTileCountX, mTileCountY, mWrapX, mWrapY);
   const F64 startX = visible.point.x - walk.ox, startY = visible.point.y - walk.oy;
   drawing.walk(walk, [&](S64 i, S64 j, U32, U32, Point2F corners[4]) {
      const F32 x = F32(startX + F64(i) * mTileSizeX), x2 = F32(startX + F64(i + 1) * mTileSizeX);
      const F32 y = F32(startY + F64(j) * mTileSizeY), y2 = F32(startY + F64(j + 1) * mTileSizeY);
      corners[0] = Point2F(x, y);
      corners[1] = Point2F(x2, y);
      corners[2] = Point2F(x2, y2);
      corners[3] = Point2F(x, y2);
      return true;
   });
   drawing.flush();

   if (mGridActive)
   {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
      const F32 spanX = F32(F64(walk.nx) * mTileSizeX), spanY = F32(F64(walk.ny) * mTileSizeY);
      glBegin(GL_LINES);
      for (S64 i = 0; i < walk.nx; i++)
      {
         const F32 x = F32(startX + F64(i) * mTileSizeX);
         glVertex2f(x, F32(startY));
         glVertex2f(x, F32(startY) + spanY);
      }
      for (S64 j = 0; j < walk.ny; j++)
      {
         const F32 y = F32(startY + F64(j) * mTileSizeY);
         glVertex2f(F32(startX), y);
         glVertex2f(F32(startX) + spanX, y);
      }
      glEnd();
   }
   drawing.drawOutlines();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   const RectI& viewport = render.pixels.getViewport();
   glViewport(viewport.point.x, viewport.point.y, viewport.extent.x, viewport.extent.y);
   Parent::renderObject(render, visible);
}

void zypTileLayer::renderRotated(const zypRenderArgs& render, const RectF& visible)
{
   Drawing drawing(*this, true, render.view, visible);
   mDebugPhysics.clear();
   zypRotatedTiles tiles;
   tiles.set(mWorldCorners, mPanPosition, mTileSizeX, mTileSizeY, mTileCountX, mTileCountY);
   tiles.cover(tiles.nx, tiles.ny, mTileCountX, mTileCountY, mWrapX, mWrapY);
   const Point2F lo = render.view.point, hi = render.view.point + render.view.extent;
   // Empty cells and cells out of view get only the cursor.
   drawing.walk(tiles, [&](S64 i, S64 j, U32 column, U32 row, Point2F corners[4]) {
      tiles.corners(i, j, corners);
      return mCells[column + size_t(row) * mTileCountX] && zypTileTouchesRect(corners, lo, hi);
   });
   drawing.flush();

   if (mGridActive)
   {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
      glBegin(GL_LINES);
      const Point2F down = tiles.e2 * F32(tiles.ny), across = tiles.e1 * F32(tiles.nx);
      for (S64 i = 0; i < tiles.nx; i++)
      {
         const Point2F a = tiles.first + tiles.e1 * F32(i);
         glVertex2f(a.x, a.y);
         glVertex2f(a.x + down.x, a.y + down.y);
      }
      for (S64 j = 0; j < tiles.ny; j++)
      {
         const Point2F a = tiles.first + tiles.e2 * F32(j);
         glVertex2f(a.x, a.y);
         glVertex2f(a.x + across.x, a.y + across.y);
      }
      glEnd();
   }
   drawing.drawOutlines();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   Parent::renderObject(render, visible);
}
