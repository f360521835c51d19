// GuiProgressCtrl: the progress value, the bound variable and the bar's drawing.
#include "gui/game/guiProgressCtrl.h"
#include "console/console.h"
#include "console/consoleReturn.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <cstdlib>

// Draws a filled bar with a caption on top. The fraction comes from a script value or, at each
// pre-render, from the bound console variable; both go through the same clamping, so the drawing
// code can rely on 0 to 1. A changed variable asks for a redraw, an unchanged one does not.
IMPLEMENT_CONOBJECT(GuiProgressCtrl);

GuiProgressCtrl::GuiProgressCtrl() : mProgress(0.0f)
{
}

F32 GuiProgressCtrl::readProgress(const char* value)
{
   const F32 progress = value ? F32(std::atof(value)) : 0.0f;
   // The negated comparison also sends NaN to 0.
   if (!(progress > 0.0f))
      return 0.0f;
   return progress > 1.0f ? 1.0f : progress;
}

const char* GuiProgressCtrl::getScriptValue()
{
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%g", double(mProgress));
   return buffer;
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
   mProgress = readProgress(value);
   setUpdate();
}

void GuiProgressCtrl::setText(const char* text)
{
   // The binding is taken away during the base call, so that the base cannot tie the caption to
   // the variable that carries the progress.
   const StringTableEntry variable = mConsoleVariable;
   mConsoleVariable = StringTable->insert("");
   Parent::setText(text);
   mConsoleVariable = variable;
}

void GuiProgressCtrl::onPreRender()
{
   if (!mConsoleVariable || !mConsoleVariable[0])
      return;
   const F32 progress = readProgress(Con::getVariable(mConsoleVariable));
   if (progress != mProgress)
   {
      mProgress = progress;
      setUpdate();
   }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile)
   {
      // Cut to whole pixels: a control 150 wide at 0.25 fills 37.
      const S32 width = S32(F32(mBounds.extent.x) * mProgress);
      if (width > 0)
         drawFilledRect(RectI(offset.x, offset.y, width, mBounds.extent.y), profile->mFillColor);
      if (profile->mBorder)
         drawRectOutlineFromCorners(offset, profile->mBorderColor, offset + mBounds.extent - Point2I(1, 1));
   }
   Parent::onRender(offset, updateRect);
}
