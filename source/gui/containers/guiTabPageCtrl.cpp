// GuiTabPageCtrl: a page of a tab book.
#include "gui/containers/guiTabPageCtrl.h"

#include "console/consoleRegistry.h"
#include "platform/stringTable.h"
#include "gui/editor/guiEditorState.h"

// A container built on a text control: hit testing and drawing skip GuiTextCtrl and go straight to
// GuiControl, while the inherited text serves as the caption. A change of that text is passed on
// to the parent.
IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mBounds.extent.set(100, 200);
   // The initial text is what onAdd copies into the caption.
   mInitialText = StringTable->insert("TabPage");
   copyText(mInitialText);
   mActive = true;
}

void GuiTabPageCtrl::initPersistFields()
{
   Parent::initPersistFields();
}

GuiControl* GuiTabPageCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   return GuiControl::findHitControl(point, initialLayer);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
   // Over no child the hit can be the page itself; without the second test it would call its own
   // onMouseDown without end.
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::setText(const char* text)
{
   Hold self(this);
   Parent::setText(text);
   // Setting the text may end with the page deleted, and getParent must not be called on it then.
   if (self.removed())
      return;
   if (GuiControl* parent = getParent())
      parent->setUpdate();
}

GuiControl* GuiTabPageCtrl::findNextTabStop(GuiControl* curResponder, bool)
{
   return cycleTabStop(curResponder, true);
}

GuiControl* GuiTabPageCtrl::findPrevTabStop(GuiControl* curResponder, bool)
{
   return cycleTabStop(curResponder, false);
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiEvent&, Point2I)
{
   if (gGuiEditorAwake && gAwakeGuiEditor)
      gAwakeGuiEditor->selectSingle(this);
   return false;
}
