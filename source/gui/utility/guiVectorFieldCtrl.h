#pragma once
// An effect control: keeps a copy of the screen under itself in a dynamic texture
// (refreshed every tick), a swirl-shaped vector field and a test picture, and draws
// a faint additive green tint over its rectangle.
#include "gui/controls/guiTickCtrl.h"
#include "math/mathColor.h"
#include "ygl/gDynamicTexture.h"
#include "ygl/gTexManager.h"
#include "ygl/vectorField.h"

class GuiVectorFieldCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   static constexpr S32 FieldColumns = 16;
   static constexpr S32 FieldRows = 21;

   GuiVectorFieldCtrl();
   ~GuiVectorFieldCtrl() override;

   bool onAdd() override;
   void onRemove() override;
   void layoutOnResize(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void processTick() override;

   /// Turns the point of grid cell (column, row) about (0.5, 0.5) by an angle that
   /// grows with the cell's distance from the grid's centre cell.
   static void swirl(S32 column, S32 row, VectorField* field, F32 width, F32 height, Point2F* point);

   VectorField* getVectorField() const { return mVectorField; }
   DynamicTexture& getDynamicTexture() { return mDynamicTexture; }
   const TextureHandle* getTestTexture() const { return mTestTexture; }

   DECLARE_CONOBJECT(GuiVectorFieldCtrl);

private:
   void releaseHeld();

   VectorField* mVectorField;
   DynamicTexture mDynamicTexture;
   ColorF mBorderColor;
   TextureHandle* mTestTexture;
};
