#pragma once
// A button drawn only as outline frames: one while highlighted, two while pressed or on.
#include "gui/controls/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   void onRender(Point2I offset, const RectI& updateRect) override;
   DECLARE_CONOBJECT(GuiBorderButtonCtrl);
};
