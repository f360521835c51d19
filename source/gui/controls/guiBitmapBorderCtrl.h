#pragma once
// A control framed by eight pieces cut from its profile's bitmap array:
// corners at their natural size, edges stretched between them. An opaque
// profile also fills the inside, over the children.
#include "gui/core/guiControl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "ygl/gTexManager.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBitmapBorderCtrl() = default;
   ~GuiBitmapBorderCtrl() override;

   /// Fails when the profile's bitmap yields fewer than eight cells.
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

private:
   /// The profile's first eight cells, in BorderPiece order.
   RectI mCells[BorderPieceCount];
   TextureHandle mTextureHandle;
};
