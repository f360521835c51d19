// GuiControlListPopUp: the control class names.
#include "gui/editor/guiControlListPopUp.h"
#include "gui/core/guiCanvas.h"
#include "gui/game/guiInputCtrl.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

bool GuiControlListPopUp::isListedClass(AbstractClassRep* rep)
{
   return rep && rep->canCreate() && rep->isClass(GuiControl::getStaticClassRep()) &&
          !rep->isClass(GuiCanvas::getStaticClassRep()) && !rep->isClass(GuiInputCtrl::getStaticClassRep());
}

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clear();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (isListedClass(rep))
         addEntry(rep->getClassName(), 0);
   sort();
   return true;
}
