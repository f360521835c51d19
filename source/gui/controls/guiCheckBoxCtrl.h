#pragma once
// A toggle drawn as a check image from the profile's bitmap array beside its caption,
// with an optional third, inactive state.
#include "gui/controls/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiCheckBoxCtrl();
   static void initPersistFields();
   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   /// With "useInactiveState", a toggle cycles inactive, on, off, inactive.
   void onAction() override;
   /// "-1" while inactive with "useInactiveState", else "1" or "0".
   const char* getScriptValue() override;
   /// "true"/"false", or a number: below 0 greys the box (with "useInactiveState").
   void setStateOnText(const char* text);
   bool getUseInactiveState() const { return mUseInactiveState; }
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);

protected:
   bool mUseInactiveState;
};
