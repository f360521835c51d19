/*
 * Edits one zypTileLayer inside the level builder's scene window. editObject stages the layer and
 * saves the pan, alphas and grid visibility that finishEdit puts back; the mouse and key slots
 * refuse events until a layer is staged. A press opens an UndoTileEditAction, painting and erasing
 * bracket a cell's change with recordBefore and recordAfter, and the release passes the action on
 * through endAction. That step can run script which deletes the tool or the layer, which is why
 * several methods take a Hold and test it before using members again.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapEditTool.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoTileEditAction.h"
#include "console/consoleExecute.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(LevelBuilderTileMapEditTool);

namespace {

/// Debug mode 5: the tiles' collision outlines.
constexpr U32 CollisionOutlineBit = 0x20;

// Either of the two bits is enough: modifier 2 gives 2 & 3 = 2 and counts as held, modifier 4
// gives 0 and does not.
bool shiftHeld(const MouseStatus& status)
{
   return (status.modifier & 3) != 0;
}

bool controlHeld(const MouseStatus& status)
{
   return (status.modifier & 12) != 0;
}

}  // namespace

LevelBuilderTileMapEditTool::LevelBuilderTileMapEditTool()
   : mIconBitmapName(StringTable->insert("")), mBrushImage(StringTable->insert("")),
     mBrushScript(StringTable->insert("")), mBrushCustomData(StringTable->insert(""))
{
   setToolName("Tile Map Tool");
}

LevelBuilderTileMapEditTool::~LevelBuilderTileMapEditTool()
{
   // An action still open here was not handed to the undo manager, so the tool owns it and frees
   // it. Dropping the layer also withdraws the delete notification, which would otherwise reach a
   // destroyed tool.
   delete mCurrentAction;
   mCurrentAction = nullptr;
   setLayer(nullptr);
}

// ---- The edited layer ----

void LevelBuilderTileMapEditTool::setLayer(zypTileLayer* layer)
{
   // Returning early for the same layer keeps deleteNotify and clearNotify paired, with one
   // registration per edited layer.
   if (mLayer == layer)
      return;
   if (mLayer)
      mLayer->clearNotify(this);
   mLayer = layer;
   if (mLayer)
      mLayer->deleteNotify(this);
}

void LevelBuilderTileMapEditTool::onDeleteNotify(SimObject* object)
{
   if (object == mLayer)
   {
      // The pointer is dropped directly, not through setLayer, which would call clearNotify on the
      // layer that is being deleted.
      mLayer = nullptr;
      // The action lost its records with the layer: it goes.
      delete mCurrentAction;
      mCurrentAction = nullptr;
      resetGesture();
      restoreStaging();
   }
   Parent::onDeleteNotify(object);
}

bool LevelBuilderTileMapEditTool::isEditingOn(LevelBuilderSceneWindow* window) const
{
   // A true answer implies that mLayer is set, so the slots use it without a further test right
   // after this check.
   return mLayer && window && window == getToolWindow();
}

void LevelBuilderTileMapEditTool::editObject(zypTileLayer* layer)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!layer || !window || !window->getSceneEdit() || isRemoved())
      return;
   // Finishing the last edit may record a step whose callbacks delete this tool or the layer.
   Hold self(this), heldLayer(layer);
   finishEdit();
   // Fetched again because callbacks run by finishEdit may have changed the tool's window or its
   // scene edit.
   window = getToolWindow();
   if (self.removed() || heldLayer.removed() || !window || !window->getSceneEdit())
      return;
   setLayer(layer);
   // Must follow finishEdit. When the same layer is staged twice, its pan is zero until finishEdit
   // restores it, and saving earlier would lose the real values.
   mSavedAutoPan = layer->getAutoPan();
   mSavedPanPosition = layer->getPanPosition();
   layer->setAutoPan(Point2F(0.0f, 0.0f));
   layer->setPanPosition(Point2F(0.0f, 0.0f));
   layer->setGridActive(true);
   layer->setScriptIconActive(true);
   layer->setCustomIconActive(true);
   layer->setDebugMask(layer->getDebugMask() | CollisionOutlineBit);
   layer->setCursorPosition(1, 1);

   // Tile layers before the edited one fade to 0.25, those after it to 0.1.
   mSavedLayerAlphas.clear();
   F32 alpha = 0.25f;
   if (zypSceneGraph* graph = window->getSceneGraph())
      for (U32 i = 0; i < graph->getSceneObjectCount(); i++)
      {
         zypTileLayer* other = dynamic_cast<zypTileLayer*>(graph->getSceneObject(i));
         if (!other)
            continue;
         ColorF colour = other->getBlendColor();
         // Saved before the fade and by object id, not by pointer, so a layer deleted during the
         // edit is just not found later. The edited layer's alpha is saved too, although it is not
         // faded.
         mSavedLayerAlphas.push_back(std::make_pair(U32(other->getId()), colour.alpha));
         if (other == layer)
         {
            alpha = 0.1f;
            continue;
         }
         colour.alpha = alpha;
         other->setBlendColor(colour);
      }
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   mSavedGridVisible = sceneEdit->getGridVisibility();
   sceneEdit->setGridVisibility(false);
}

void LevelBuilderTileMapEditTool::finishEdit()
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!mLayer || !window || !window->getSceneEdit())
      return;
   // A gesture still open keeps what it changed; its callbacks may delete this tool or the layer.
   Hold self(this);
   endAction(true);
   // If the callback deleted the layer, onDeleteNotify has already reset the gesture and restored
   // the staging, so nothing remains to be done.
   if (self.removed() || !mLayer)
      return;
   resetGesture();
   mLayer->setDebugMask(mLayer->getDebugMask() & ~CollisionOutlineBit);
   mLayer->setGridActive(false);
   mLayer->setScriptIconActive(false);
   mLayer->setCustomIconActive(false);
   mLayer->setAutoPan(mSavedAutoPan);
   mLayer->setPanPosition(mSavedPanPosition);
   setLayer(nullptr);
   restoreStaging();
}

void LevelBuilderTileMapEditTool::restoreStaging()
{
   for (const std::pair<U32, F32>& saved : mSavedLayerAlphas)
      if (zypTileLayer* layer = dynamic_cast<zypTileLayer*>(Sim::findObject(saved.first)))
      {
         // The current colour is read back and only its alpha replaced, so red, green and blue
         // changed during the edit survive.
         ColorF colour = layer->getBlendColor();
         colour.alpha = saved.second;
         layer->setBlendColor(colour);
      }
   mSavedLayerAlphas.clear();
   LevelBuilderSceneWindow* window = getToolWindow();
   if (window && window->getSceneEdit())
      window->getSceneEdit()->setGridVisibility(mSavedGridVisible);
}

void LevelBuilderTileMapEditTool::setAutoPanSettings()
{
   if (!mLayer)
      return;
   mLayer->setAutoPan(Point2F(0.0f, 0.0f));
   mLayer->setPanPosition(Point2F(0.0f, 0.0f));
}

void LevelBuilderTileMapEditTool::resetAutoPanSettings()
{
   if (!mLayer)
      return;
   // Puts the saved pan back while the edit goes on; the saved values stay, so finishEdit can
   // write them once more.
   mLayer->setAutoPan(mSavedAutoPan);
   mLayer->setPanPosition(mSavedPanPosition);
}

// ---- Activation ----

bool LevelBuilderTileMapEditTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   // Activation alone edits nothing: editObject has to follow before the mouse slots respond.
   setLayer(nullptr);
   return true;
}

void LevelBuilderTileMapEditTool::onDeactivate()
{
   // A callback that deletes this tool deactivates it through its removal.
   Hold self(this);
   finishEdit();
   if (self.removed())
      return;
   // finishEdit returns early without a layer, a window or a scene edit, so whatever it left
   // behind is cleared here as well.
   delete mCurrentAction;
   mCurrentAction = nullptr;
   resetGesture();
   setLayer(nullptr);
   Parent::onDeactivate();
}

// ---- Brush ----

void LevelBuilderTileMapEditTool::setImage(const char* name)
{
   // "-" only drops the apply flag and leaves the stored name as it was. A name that finds neither
   // an image map nor an animation is accepted here and makes paintImage clear the cell.
   mApplyImage = std::strcmp(name, "-") != 0;
   if (mApplyImage)
      mBrushImage = StringTable->insert(name);
}

void LevelBuilderTileMapEditTool::setTileScript(const char* text)
{
   mApplyScript = std::strcmp(text, "-") != 0;
   if (mApplyScript)
      mBrushScript = StringTable->insert(text);
}

void LevelBuilderTileMapEditTool::setCustomData(const char* text)
{
   mApplyCustomData = std::strcmp(text, "-") != 0;
   if (mApplyCustomData)
      mBrushCustomData = StringTable->insert(text);
}

void LevelBuilderTileMapEditTool::setFlipX(S32 value, bool flip)
{
   // The value decides whether the flip is applied, the flag which way: (-1, true) turns applying
   // off and ignores true, while (0, false) applies "not flipped".
   mApplyFlipX = value >= 0;
   if (mApplyFlipX)
      mBrushFlipX = flip;
}

void LevelBuilderTileMapEditTool::setFlipY(S32 value, bool flip)
{
   mApplyFlipY = value >= 0;
   if (mApplyFlipY)
      mBrushFlipY = flip;
}

void LevelBuilderTileMapEditTool::setCollision(S32 value, bool active)
{
   mApplyCollisionActive = value >= 0;
   if (mApplyCollisionActive)
      mBrushCollisionActive = active;
}

void LevelBuilderTileMapEditTool::setCollisionPoly(const Vector<Point2F>& points)
{
   mApplyCollisionPoly = true;
   mBrushCollisionPoly = points;
}

void LevelBuilderTileMapEditTool::setIconBitmap(const char* name)
{
   mIconBitmapName = StringTable->insert(name ? name : "");
   mIconTexture = TextureHandle(mIconBitmapName, PlainTexture, true);
}

// ---- Cells ----

bool LevelBuilderTileMapEditTool::isInLayer(S32 column, S32 row) const
{
   // Negative cells are ruled out before the casts, since -1 would become 4294967295. Only
   // getTile's answer counts; the record it fills in is ignored.
   zypTileLayer::cTileObject* record;
   return mLayer && column >= 0 && row >= 0 && mLayer->getTile(U32(column), U32(row), record);
}

const void* LevelBuilderTileMapEditTool::tileNode(S32 column, S32 row) const
{
   zypTileLayer::cTileObject* record = nullptr;
   if (!mLayer || column < 0 || row < 0 || !mLayer->getTile(U32(column), U32(row), record) || !record)
      return nullptr;
   return record->node;
}

bool LevelBuilderTileMapEditTool::isEmptyCell(S32 column, S32 row) const
{
   // tileNode gives null both for an empty cell and for one outside the layer. The layer test
   // tells them apart and keeps floods from running past the edge.
   return isInLayer(column, row) && !tileNode(column, row);
}

// ---- Recording ----

void LevelBuilderTileMapEditTool::beginAction(const char* name)
{
   if (mCurrentAction)
   {
      Hold self(this);
      endAction(true);
      if (self.removed())
         return;
   }
   // Cleared after endAction, which reads this flag to decide whether the previous action is kept
   // or deleted.
   mActionHasRecords = false;
   if (mLayer)
      mCurrentAction = new UndoTileEditAction(name, mLayer);
}

void LevelBuilderTileMapEditTool::recordBefore(S32 column, S32 row)
{
   // A paint or erase outside a gesture opens its own action here, and it stays current until
   // endAction runs. Without a layer beginAction creates none, hence the second test.
   if (!mCurrentAction)
      beginAction("Tile Edit");
   if (!mCurrentAction)
      return;
   mCurrentAction->recordBefore(column, row);
   mActionHasRecords = true;
}

void LevelBuilderTileMapEditTool::recordAfter(S32 column, S32 row)
{
   if (!mCurrentAction)
      return;
   mCurrentAction->recordAfter(column, row);
   mActionHasRecords = true;
}

void LevelBuilderTileMapEditTool::endAction(bool notify)
{
   // Detached from the member first, so a callback that comes back into the tool finds no current
   // action and cannot hand over the same one twice.
   UndoTileEditAction* action = mCurrentAction;
   mCurrentAction = nullptr;
   if (!action)
      return;
   LevelBuilderSceneWindow* window = getToolWindow();
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!mActionHasRecords || !sceneEdit || !action->hasChanges())
   {
      delete action;
      return;
   }
   // The manager's callback may delete the layer.
   zypTileLayer* layer = action->getLayer();
   Hold heldLayer(layer);
   // The action is not touched after this call. Its layer was read out beforehand, and the Hold
   // tells whether that layer still exists for "onChanged".
   action->addToManager(&sceneEdit->getUndoManager());
   if (notify && layer && !heldLayer.removed())
      Con::executef(layer, 1, "onChanged");
}

// ---- Painting ----

bool LevelBuilderTileMapEditTool::paintImage(S32 column, S32 row)
{
   // The brush name decides the outcome: an image map sets a static tile, an animation sets an
   // animated one, and anything else clears the cell and returns false.
   SimObject* block = mBrushImage[0] ? mBrushLookup.find(mBrushImage) : nullptr;
   // An out-of-range frame is corrected in the brush itself: frame 7 on a map of 4 frames becomes
   // 0 and stays 0 for the tiles painted next.
   if (zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(block))
   {
      // Unsigned, so that negative frames are out of range too.
      if (U32(mBrushFrame) >= map->getFrameCount())
         mBrushFrame = 0;
      if (isInLayer(column, row))
         mLayer->setStaticTile(column, row, mBrushImage, U32(mBrushFrame));
      return true;
   }
   if (dynamic_cast<zypAnimationDatablock*>(block))
   {
      if (isInLayer(column, row))
         mLayer->setAnimatedTile(column, row, mBrushImage, false);
      return true;
   }
   if (isInLayer(column, row))
      mLayer->clearTile(U32(column), U32(row));
   // paintTile returns at once on false and skips its own recordAfter, so the cleared state is
   // recorded here.
   recordAfter(column, row);
   return false;
}

void LevelBuilderTileMapEditTool::paintFlipsAndCollision(S32 column, S32 row)
{
   bool flipX = false, flipY = false;
   mLayer->getTileFlipValues(column, row, flipX, flipY);
   // An axis that is not applied takes the tile's own flip, so setTileFlip writes it back
   // unchanged and the polygon below is mirrored to match. The value stays in the brush, and
   // getBrushFlipX then reports it.
   if (!mApplyFlipX)
      mBrushFlipX = flipX;
   if (!mApplyFlipY)
      mBrushFlipY = flipY;
   if (mApplyFlipX || mApplyFlipY)
      mLayer->setTileFlip(column, row, mBrushFlipX, mBrushFlipY);
   if (mApplyCollisionActive)
      mLayer->setTileCollisionActive(column, row, mBrushCollisionActive);
   if (mApplyCollisionPoly && !mBrushCollisionPoly.empty())
   {
      // Mirroring works on a copy, or it would add up from tile to tile. With flip X set, the
      // point (0.5, -1) becomes (-0.5, -1) on each painted tile.
      Vector<Point2F> points = mBrushCollisionPoly;
      for (Point2F& p : points)
      {
         if (mBrushFlipX)
            p.x = -p.x;
         if (mBrushFlipY)
            p.y = -p.y;
      }
      mLayer->setTileCollisionPolyCustom(column, row, points.size(), points.address());
   }
}

void LevelBuilderTileMapEditTool::paintTile(S32 column, S32 row)
{
   if (!mLayer)
      return;
   recordBefore(column, row);
   if (mApplyImage && !paintImage(column, row))
      return;
   // The remaining properties go only onto a cell that holds a tile. With the image not applied,
   // painting an empty cell therefore ends here.
   if (!tileNode(column, row))
      return;
   if (mApplyScript)
      mLayer->setTileScript(column, row, mBrushScript);
   if (mApplyCustomData)
      mLayer->setTileCustomData(column, row, mBrushCustomData);
   paintFlipsAndCollision(column, row);
   recordAfter(column, row);
}

void LevelBuilderTileMapEditTool::eraseTile(S32 column, S32 row)
{
   if (!mLayer)
      return;
   recordBefore(column, row);
   if (isInLayer(column, row))
      mLayer->clearTile(U32(column), U32(row));
   recordAfter(column, row);
}

// ---- Selection ----

bool LevelBuilderTileMapEditTool::isSelected(S32 column, S32 row) const
{
   // The key packs both coordinates: cell (2, 3) becomes 0x200000003. Going through U32 keeps a
   // negative row from spilling into the column's half.
   return mSelectedKeys.count(cellKey(column, row)) != 0;
}

void LevelBuilderTileMapEditTool::selectTile(S32 column, S32 row)
{
   // The insert reports whether the key is new, so dragging within one tile lists it once. The key
   // set and the list must change together.
   if (mSelectedKeys.insert(cellKey(column, row)).second)
      mSelectedTiles.push_back(Cell(column, row));
}

void LevelBuilderTileMapEditTool::deselectTile(S32 column, S32 row)
{
   if (!mSelectedKeys.erase(cellKey(column, row)))
      return;
   for (U32 i = 0; i < mSelectedTiles.size(); i++)
      if (mSelectedTiles[i] == Cell(column, row))
      {
         // The last cell fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
         mSelectedTiles[i] = mSelectedTiles.last();
         mSelectedTiles.pop_back();
         return;
      }
}

void LevelBuilderTileMapEditTool::toggleTile(S32 column, S32 row)
{
   if (isSelected(column, row))
      deselectTile(column, row);
   else
      selectTile(column, row);
}

// ---- Floods (depth first: row - 1, row + 1, column - 1, column + 1) ----

void LevelBuilderTileMapEditTool::floodSelect(S32 column, S32 row)
{
   floodSelectStep(column, row, true);
}

void LevelBuilderTileMapEditTool::floodSelectStep(S32 column, S32 row, bool first)
{
   // The starting call resets the counter and is not counted. Of the recursive calls the first
   // 1000 go on and later ones return at once, which bounds the recursion depth and leaves a
   // larger region partly selected.
   if (first)
      mFloodCounter = 0;
   else if (++mFloodCounter > FloodSelectBudget)
      return;
   if (!mLayer || !mLayer->hasGrid() || !isInLayer(column, row))
      return;
   selectTile(column, row);
   const void* node = tileNode(column, row);
   const Cell next[4] = {Cell(column, row - 1), Cell(column, row + 1), Cell(column - 1, row), Cell(column + 1, row)};
   for (const Cell& cell : next)
   {
      // The selection doubles as the visited mark, so the flood does not spread through cells that
      // were selected before it began.
      if (isSelected(cell.first, cell.second))
         continue;
      // Starting on a tile, the flood follows cells with the same node pointer; starting on an
      // empty cell, it follows empty cells inside the layer.
      const bool match = node ? tileNode(cell.first, cell.second) == node : isEmptyCell(cell.first, cell.second);
      if (match)
         floodSelectStep(cell.first, cell.second, false);
   }
}

void LevelBuilderTileMapEditTool::floodFill(S32 column, S32 row)
{
   floodFillStep(column, row, true);
}

void LevelBuilderTileMapEditTool::floodFillStep(S32 column, S32 row, bool first)
{
   if (first)
      mFloodCounter = 0;
   else if (++mFloodCounter > FloodFillBudget)
      return;
   if (!mLayer || !mLayer->hasGrid() || !isInLayer(column, row))
      return;
   const Cell next[4] = {Cell(column, row - 1), Cell(column, row + 1), Cell(column - 1, row), Cell(column + 1, row)};
   // The old node is kept from before the paint because the neighbours still hold it. Repainted
   // cells no longer match, which ends the recursion. The pointer is only compared, not followed.
   if (const void* node = tileNode(column, row))
   {
      paintTile(column, row);
      // Nothing changed that tells the tile apart: the region would refill itself.
      if (!mLayer || tileNode(column, row) == node)
         return;
      for (const Cell& cell : next)
         if (tileNode(cell.first, cell.second) == node)
            floodFillStep(cell.first, cell.second, false);
      return;
   }
   // Without an image name the painted cells would stay empty and match again, so an empty region
   // is left alone.
   if (!mBrushImage[0])
      return;
   paintTile(column, row);
   for (const Cell& cell : next)
      if (isEmptyCell(cell.first, cell.second))
         floodFillStep(cell.first, cell.second, false);
}

void LevelBuilderTileMapEditTool::applyToSelection()
{
   if (!mLayer || mToolMode != SelectMode)
      return;
   beginAction("Edit Tile");
   for (U32 i = 0; i < mSelectedTiles.size() && mLayer; i++)
      paintTile(mSelectedTiles[i].first, mSelectedTiles[i].second);
   // Passing false records the undo step without calling "onChanged" on the layer.
   endAction(false);
}

// ---- Gestures ----

void LevelBuilderTileMapEditTool::resetGesture()
{
   mDragRect = RectI(0, 0, -1, -1);
   mMousePressed = false;
   mRectDragActive = false;
   // Any action to be kept must have gone through endAction before this, since endAction deletes
   // an action whose records flag is clear.
   mActionHasRecords = false;
}

void LevelBuilderTileMapEditTool::rectangleOperation(const MouseStatus& status, RectOperation operation)
{
   const RectF& rect = status.dragRectNormalWorld;
   S32 firstColumn, firstRow, lastColumn, lastRow;
   // Both corners must hit a tile, or nothing happens. The ranges include their ends: corners (2,
   // 1) and (4, 3) cover 3 columns by 3 rows, 9 cells.
   if (!mLayer->pickTile(rect.point, firstColumn, firstRow) ||
       !mLayer->pickTile(rect.point + rect.extent, lastColumn, lastRow) || lastColumn < firstColumn)
      return;
   for (S32 column = firstColumn; column <= lastColumn && mLayer; column++)
      for (S32 row = firstRow; row <= lastRow && mLayer; row++)
      {
         if (operation == RectSelect)
            selectTile(column, row);
         else if (operation == RectPaint)
            paintTile(column, row);
         else
            eraseTile(column, row);
      }
}

void LevelBuilderTileMapEditTool::pressInMode(const MouseStatus& status, S32 column, S32 row)
{
   switch (mToolMode)
   {
   case SelectMode:
      // The click count is tested first, so a double click floods even with Control held. It adds
      // to the selection, whereas a plain or Shift press starts a new one.
      if (status.clickCount == 2)
         floodSelect(column, row);
      else if (controlHeld(status))
         toggleTile(column, row);
      else
      {
         mSelectedTiles.clear();
         mSelectedKeys.clear();
         if (shiftHeld(status))
            mRectDragActive = true;
         else
            selectTile(column, row);
      }
      break;
   case PaintMode:
      // Shift only arms the rectangle here; the tiles change in onMouseUp.
      if (shiftHeld(status))
         mRectDragActive = true;
      else
         paintTile(column, row);
      break;
   case EyedropperMode:
   {
      // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator
      // 24 of the 32 bytes are used.
      char cell[32];
      std::snprintf(cell, sizeof(cell), "%d %d", column, row);
      Con::executef(this, 3, "onTilePicked", mLayer->getIdString(), cell);
      break;
   }
   case FloodFillMode:
      floodFill(column, row);
      break;
   case EraserMode:
      if (shiftHeld(status))
         mRectDragActive = true;
      else
         eraseTile(column, row);
      break;
   default:
      break;
   }
}

bool LevelBuilderTileMapEditTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   // A gesture whose release never came keeps what it changed; its callbacks may
   // delete this tool or the layer.
   Hold self(this);
   endAction(true);
   if (self.removed() || !mLayer)
      return true;
   resetGesture();
   beginAction("Tile Edit");
   mMousePressed = true;
   S32 column, row;
   // A press beside the tiles is still taken. The action stays open, so a drag that then reaches
   // the layer paints into it.
   if (!mLayer->pickTile(status.worldPoint, column, row))
      return true;
   pressInMode(status, column, row);
   return true;
}

bool LevelBuilderTileMapEditTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   if (mRectDragActive)
      mDragRect = status.dragRectNormal;
   S32 column, row;
   // While a rectangle is armed, dragging only updates its outline and leaves the tiles alone.
   if (mRectDragActive || !mLayer->pickTile(status.worldPoint, column, row))
      return true;
   // Flood fill and the eyedropper act on the press alone, so a drag does nothing in those modes.
   if (mToolMode == SelectMode)
      selectTile(column, row);
   else if (mToolMode == PaintMode)
      paintTile(column, row);
   else if (mToolMode == EraserMode)
      eraseTile(column, row);
   return true;
}

bool LevelBuilderTileMapEditTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   S32 column, row;
   // The release point must lie on a tile too; let go elsewhere, the rectangle is dropped without
   // effect.
   if (mRectDragActive && mLayer->pickTile(status.worldPoint, column, row))
   {
      if (mToolMode == SelectMode)
         rectangleOperation(status, RectSelect);
      else if (mToolMode == PaintMode)
         rectangleOperation(status, RectPaint);
      else if (mToolMode == EraserMode)
         rectangleOperation(status, RectErase);
   }
   Hold self(this);
   endAction(true);
   if (!self.removed())
      resetGesture();
   return true;
}

bool LevelBuilderTileMapEditTool::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   // Ignored while the mouse is pressed, because beginAction would close the gesture's action
   // halfway through.
   if (!isEditingOn(window) || mMousePressed || event.keyCode != DeleteKey)
      return false;
   beginAction("Tile Edit");
   // Erasing leaves the cells selected, so they can be painted again through applyToSelection.
   for (U32 i = 0; i < mSelectedTiles.size() && mLayer; i++)
      eraseTile(mSelectedTiles[i].first, mSelectedTiles[i].second);
   endAction(true);
   return false;
}
