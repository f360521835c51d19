// GuiBackgroundCtrl: a container without a fill or border of its own.
#include "gui/controls/guiBackgroundCtrl.h"

#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
}
