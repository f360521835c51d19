#pragma once
// A bitmap button with its caption drawn over the bitmap in the profile's font colour.
#include "gui/controls/guiBitmapButtonCtrl.h"

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   void onRender(Point2I offset, const RectI& updateRect) override;
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
};
