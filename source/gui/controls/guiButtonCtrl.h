#pragma once
// The standard push button: drawn from four nine-piece states of the profile's bitmap
// array, else as a filled border, with the caption in the state's text colour.
#include "gui/controls/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiButtonCtrl();
   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   DECLARE_CONOBJECT(GuiButtonCtrl);

protected:
   /// The profile has the 36 cells of four nine-piece states.
   bool mHasBitmapArray;
};
