#pragma once
// A plain container that draws only its children: no fill and no border,
// whatever its profile says.
#include "gui/core/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBackgroundCtrl);
};
