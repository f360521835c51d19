#pragma once
// A horizontal progress bar with a caption: the left part of the rectangle, in
// proportion to a value from 0 to 1, is filled. The value is set by script, or
// follows the bound console variable, read every frame (loading screens).
#include "gui/controls/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiProgressCtrl();

   /// The progress as "%g".
   const char* getScriptValue() override;
   /// The text read as a number, clamped to 0..1 (not a number gives 0).
   void setScriptValue(const char* value) override;
   /// Shows the caption; the bound variable keeps the progress.
   void setText(const char* text) override;
   /// The bound variable feeds the progress, not the caption.
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   F32 getProgress() const { return mProgress; }

   /// A value text as a progress: clamped to 0..1, anything not above 0 gives 0.
   static F32 readProgress(const char* value);

   DECLARE_CONOBJECT(GuiProgressCtrl);

private:
   F32 mProgress;
};
