// GuiEditorRuler: tick drawing that follows a scroll container.
#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "gui/containers/guiScrollCtrl.h"
#include "ygl/dgl.h"

// Draws a white strip with black ticks whose length tells steps of 10, 20 and 100 pixels apart.
// The container named by refCtrl is looked up again at each render, and its child position shifts
// the ticks; without one they start at zero. onPreRender requests a redraw, so scrolling needs no
// notification to the ruler.
IMPLEMENT_CONOBJECT(GuiEditorRuler);

GuiEditorRuler::GuiEditorRuler() : mRefCtrl(StringTable->insert("")) {}

void GuiEditorRuler::initPersistFields()
{
   Parent::initPersistFields();
   addField("refCtrl", TypeString, FIELD_OFFSET(GuiEditorRuler, mRefCtrl));
}

void GuiEditorRuler::onPreRender()
{
   setUpdate();
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   drawFilledRect(updateRect, ColorI(255, 255, 255, 255));
   Point2I shift(0, 0);
   if (mRefCtrl && mRefCtrl[0])
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject(mRefCtrl)))
         shift = scroll->getChildPos();
   const bool horizontal = mBounds.extent.x > mBounds.extent.y;
   const S32 length = horizontal ? mBounds.extent.x : mBounds.extent.y;
   const S32 origin = horizontal ? shift.x : shift.y;
   const ColorI black(0, 0, 0, 255);
   for (S32 k = 0; k < length; k++)
   {
      // With a child position of -30, pixel 0 stands for value 30 and the tick for 100 falls on
      // pixel 70.
      const S32 value = k - origin;
      if (value % 10 != 0)
         continue;
      // A smaller start gives a longer tick: 200 starts at 1, 40 at 4 and 30 at 6.
      const S32 start = value % 100 == 0 ? 1 : value % 20 == 0 ? 4 : 6;
      if (horizontal)
         drawLine2D(offset.x + k, offset.y + start, offset.x + k, offset.y + 10, black);
      else
         drawLine2D(offset.x + start, offset.y + k, offset.x + 10, offset.y + k, black);
   }
   renderChildControls(offset, updateRect);
}
