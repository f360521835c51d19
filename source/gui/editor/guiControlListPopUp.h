#pragma once
// A drop-down list of the names of every control class that can be created, for
// dialogs in which the user picks the class of a new control. Filled once, when it
// is registered; every entry has id 0, so scripts identify the choice by its text.
#include "gui/controls/guiPopUpMenuCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   /// The pop-up's registration, then the class names sorted without regard to case.
   bool onAdd() override;

   /// Whether the class is offered: creatable, a control, and neither a canvas nor an
   /// input capture control. Decided from the class representative alone.
   static bool isListedClass(AbstractClassRep* rep);

   DECLARE_CONOBJECT(GuiControlListPopUp);
};
