#pragma once
// A control framed by eight pieces cut from its profile's bitmap array:
// corners at their natural size, edges stretched between them. An opaque
// profile also fills the inside, over the children.
#include "gui/core/guiControl.h"
#include "ygl/gTexManager.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Cells of the profile's bitmap array.
   enum Cell : U32
   {
      CellTopLeft = 0,
      CellTopRight = 1,
      CellTop = 2,
      CellLeft = 3,
      CellRight = 4,
      CellBottomLeft = 5,
      CellBottom = 6,
      CellBottomRight = 7,
      CellCount = 8,
   };

   GuiBitmapBorderCtrl() = default;
   ~GuiBitmapBorderCtrl() override;

   /// Fails when the profile's bitmap yields fewer than eight cells.
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

private:
   RectI mCells[CellCount];
   TextureHandle mTextureHandle;
};
