#pragma once
// The ruler strip beside the GUI editor's area: ticks every 10 pixels that follow
// the scrolling of a named scroll container. Horizontal when wider than high.
#include "gui/core/guiControl.h"

class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiEditorRuler();
   static void initPersistFields();

   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiEditorRuler);

private:
   StringTableEntry mRefCtrl;
};
