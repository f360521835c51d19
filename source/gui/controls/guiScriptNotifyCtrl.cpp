// GuiScriptNotifyCtrl: notifications of the control tree as gated script callbacks.
#include "gui/controls/guiScriptNotifyCtrl.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"

#include <cstdio>

// Forwards events of the control tree to script methods of the same name. Each override lets the
// parent do its work first and then goes through notify, which calls the script only when the
// matching field is set and the method exists. Both ways of gaining focus meet in
// notifyGainedFocus, which asks the canvas who really holds it. The flags start out false, so a
// new control stays silent until its fields are set.
IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

GuiScriptNotifyCtrl::GuiScriptNotifyCtrl()
   : mOnChildAdded(false),
     mOnChildRemoved(false),
     mOnResize(false),
     mOnChildResized(false),
     mOnParentResized(false),
     mOnLoseFirstResponder(false),
     mOnGainFirstResponder(false)
{
}

void GuiScriptNotifyCtrl::initPersistFields()
{
   // Each field carries the name of the callback it switches on.
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnChildAdded));
   addField("onChildRemoved", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnChildRemoved));
   addField("onChildResized", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnChildResized));
   addField("onParentResized", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnParentResized));
   addField("onResize", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnResize));
   addField("onLoseFirstResponder", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnLoseFirstResponder));
   addField("onGainFirstResponder", TypeBool, FIELD_OFFSET(GuiScriptNotifyCtrl, mOnGainFirstResponder));
   endGroup("Callbacks");
   Parent::initPersistFields();
}

void GuiScriptNotifyCtrl::notify(bool enabled, const char* callback, GuiControl* child)
{
   // The isMethod test keeps a field that is set without a matching script method from leading to
   // a call.
   if (!enabled || !isMethod(callback))
      return;
   if (child)
   {
      // 16 bytes hold any S32: the longest, "-2147483648", takes 11 characters and the terminator.
      char id[16];
      std::snprintf(id, sizeof(id), "%d", S32(child->getId()));
      // The count includes the callback's name, so it is 2 with a child id and 1 without.
      Con::executef(this, 2, callback, id);
   }
   else
      Con::executef(this, 1, callback);
}

void GuiScriptNotifyCtrl::onResized(const ResizeInfo& info)
{
   // A move alone calls "onResize" too.
   Parent::onResized(info);
   notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::onChildResized(GuiControl* child)
{
   Parent::onChildResized(child);
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   // The old and new extents are not passed on; the script gets no arguments.
   notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   // notify reads the child's id, so the child must still be a live object after the parent has
   // handled the removal.
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::notifyGainedFocus()
{
   // A control that is not under a canvas has no root and gets no callback.
   GuiCanvas* root = getRoot();
   // The parent's call may leave the focus with another control, for example a child, so the
   // canvas's answer decides and not the fact that a setter ran.
   if (root && root->getFirstResponder() == this)
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::setFirstResponderChild(GuiControl* firstResponder)
{
   Parent::setFirstResponderChild(firstResponder);
   // Stays silent when firstResponder is another control, because the canvas then does not name
   // this one.
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}
