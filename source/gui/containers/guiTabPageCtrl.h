#pragma once
// One page of a tab book: a plain container whose text is its tab's caption.
#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTabPageCtrl();
   static void initPersistFields();

   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   /// Passes the click on to the control under the point.
   void onMouseDown(const GuiEvent& event) override;
   /// Fill, border and children; the caption is drawn by the tab book.
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// Sets the text and has the parent re-lay its tabs.
   void setText(const char* text) override;
   /// Tab cycles inside the page.
   GuiControl* findNextTabStop(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findPrevTabStop(GuiControl* curResponder, bool firstCall = true) override;
   /// Under the GUI editor, selects this page for editing.
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;

   DECLARE_CONOBJECT(GuiTabPageCtrl);
};
