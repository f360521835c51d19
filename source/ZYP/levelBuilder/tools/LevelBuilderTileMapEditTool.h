#pragma once
// LevelBuilderTileMapEditTool ("Tile Map Tool"): paints one tile layer in place in
// five modes (select, paint, eyedropper, flood fill, eraser) with a brush of tile
// properties, each applied only while its flag is set; every gesture's changes form
// one UndoTileEditAction on the scene edit's undo manager.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "console/objects/simLookupCache.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"
#include "ygl/gTexManager.h"

#include <unordered_set>
#include <utility>

class UndoTileEditAction;
class zypTileLayer;

class LevelBuilderTileMapEditTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   enum ToolMode : S32
   {
      SelectMode = 0,
      PaintMode = 1,
      EyedropperMode = 2,
      FloodFillMode = 3,
      EraserMode = 4,
   };
   /// The most recursive calls of one flood fill and of one flood select.
   static constexpr U32 FloodFillBudget = 2000;
   static constexpr U32 FloodSelectBudget = 1000;
   /// The key code of Delete.
   static constexpr U8 DeleteKey = 21;

   LevelBuilderTileMapEditTool();
   ~LevelBuilderTileMapEditTool() override;

   // ---- SimObject ----
   /// The edited layer going away ends its edit (other layers' alphas come back).
   void onDeleteNotify(SimObject* object) override;

   // ---- Slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   /// Delete erases the selected tiles; the answer is always false.
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Ends any earlier edit, then stages the layer: overlays on, grid hidden, other
   /// tile layers faded. Nothing without a window and its scene edit.
   void editObject(zypTileLayer* layer);
   void finishEdit();
   zypTileLayer* getEditedLayer() const { return mLayer; }
   void setAutoPanSettings();
   void resetAutoPanSettings();

   // ---- Mode and brush ----
   S32 getToolMode() const { return mToolMode; }
   void setToolMode(S32 mode) { mToolMode = mode; }
   /// "-" clears the apply flag, anything else sets it with the value.
   void setImage(const char* name);
   void setTileScript(const char* text);
   void setCustomData(const char* text);
   void setFrame(S32 frame) { mBrushFrame = frame; }
   S32 getFrame() const { return mBrushFrame; }
   /// A negative value clears the apply flag, else sets it with the flag's value.
   void setFlipX(S32 value, bool flip);
   void setFlipY(S32 value, bool flip);
   void setCollision(S32 value, bool active);
   /// Replaces the brush polygon (tile units) and sets its apply flag.
   void setCollisionPoly(const Vector<Point2F>& points);
   void clearCollisionPoly() { mApplyCollisionPoly = false; }
   bool getBrushFlipX() const { return mBrushFlipX; }
   bool getBrushFlipY() const { return mBrushFlipY; }
   void setIconBitmap(const char* name);

   // ---- Tile operations ----
   void paintTile(S32 column, S32 row);
   void eraseTile(S32 column, S32 row);
   void selectTile(S32 column, S32 row);
   void deselectTile(S32 column, S32 row);
   void toggleTile(S32 column, S32 row);
   bool isSelected(S32 column, S32 row) const;
   void floodFill(S32 column, S32 row);
   void floodSelect(S32 column, S32 row);
   /// Paints every selected tile as one "Edit Tile" action (select mode only).
   void applyToSelection();
   U32 getSelectedCount() const { return mSelectedTiles.size(); }
   const std::pair<S32, S32>& getSelectedTile(U32 index) const { return mSelectedTiles[index]; }
   UndoTileEditAction* getCurrentAction() const { return mCurrentAction; }

   /// A new action on the edited layer as the gesture's current action.
   void beginAction(const char* name);
   /// Hands the current action to the undo manager ("onChanged" on the layer) when
   /// it changed something, else deletes it.
   void endAction(bool notify);

   DECLARE_CONOBJECT(LevelBuilderTileMapEditTool);

private:
   typedef std::pair<S32, S32> Cell;
   enum RectOperation
   {
      RectSelect,
      RectPaint,
      RectErase,
   };

   S32 mToolMode = SelectMode;
   bool mMousePressed = false;
   StringTableEntry mIconBitmapName;
   TextureHandle mIconTexture;
   Point2F mSavedAutoPan = Point2F(0.0f, 0.0f);
   Point2F mSavedPanPosition = Point2F(0.0f, 0.0f);
   bool mActionHasRecords = false;
   UndoTileEditAction* mCurrentAction = nullptr;
   StringTableEntry mBrushImage;
   /// The datablock the brush image names, looked up again when the registry changes.
   SimLookupCache mBrushLookup;
   StringTableEntry mBrushScript;
   StringTableEntry mBrushCustomData;
   S32 mBrushFrame = 0;
   bool mBrushFlipX = false;
   bool mBrushFlipY = false;
   bool mBrushCollisionActive = false;
   Vector<Point2F> mBrushCollisionPoly;
   bool mRectDragActive = false;
   RectI mDragRect = RectI(0, 0, -1, -1);
   bool mApplyImage = false;
   bool mApplyScript = false;
   bool mApplyCustomData = false;
   bool mApplyFlipX = false;
   bool mApplyFlipY = false;
   bool mApplyCollisionActive = false;
   bool mApplyCollisionPoly = false;
   Vector<std::pair<U32, F32>> mSavedLayerAlphas;
   bool mSavedGridVisible = true;
   Vector<Cell> mSelectedTiles;
   /// The selected cells again, for quick membership tests.
   std::unordered_set<U64> mSelectedKeys;
   zypTileLayer* mLayer = nullptr;
   U32 mFloodCounter = 0;

   static U64 cellKey(S32 column, S32 row) { return (U64(U32(column)) << 32) | U64(U32(row)); }
   bool isEditingOn(LevelBuilderSceneWindow* window) const;
   void setLayer(zypTileLayer* layer);
   /// Alphas and grid back; the staged layer's overlays too while it still exists.
   void restoreStaging();
   void recordBefore(S32 column, S32 row);
   void recordAfter(S32 column, S32 row);
   /// The tile's map node, null for an empty cell or one outside the layer.
   const void* tileNode(S32 column, S32 row) const;
   bool isEmptyCell(S32 column, S32 row) const;
   bool isInLayer(S32 column, S32 row) const;
   /// Sets the brush's image on the cell; false when the paint stops there.
   bool paintImage(S32 column, S32 row);
   void paintFlipsAndCollision(S32 column, S32 row);
   void floodFillStep(S32 column, S32 row, bool first);
   void floodSelectStep(S32 column, S32 row, bool first);
   void rectangleOperation(const MouseStatus& status, RectOperation operation);
   void resetGesture();
   void pressInMode(const MouseStatus& status, S32 column, S32 row);

   // ---- Drawing (LevelBuilderTileMapEditToolRender.cpp) ----
   void drawTileOverlays(LevelBuilderSceneWindow* window, const RectI& grid, const RectI& area);
   static void shadeUncovered(const RectI& grid, const RectI& area);
};
