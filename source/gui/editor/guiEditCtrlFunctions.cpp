// Script methods of the GUI editor.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "gui/core/guiCoordinates.h"
#include "gui/editor/guiEditCtrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Connects script calls on a GuiEditCtrl to its C++ methods, turning text arguments into controls,
// whole numbers or pixels first. Calls that use this lookup take a name or an id, while
// addSelection and removeSelection read their argument as a number. An argument that finds no
// GuiControl leaves the editor untouched, and only setCurrentAddSet prints a message about it.
// getSelected goes the other way and returns the selection as text.
GuiControl* findControl(const char* nameOrId)
{
   return dynamic_cast<GuiControl*>(Sim::findObject(nameOrId));
}

GuiControl* findControlById(const char* id)
{
   // strtoul reads only leading digits, so "12abc" looks up id 12 and a control's name looks up id
   // 0.
   return dynamic_cast<GuiControl*>(Sim::findObject(SimObjectId(std::strtoul(id, nullptr, 10))));
}

}  // namespace

ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(GuiControl root)")
{
   if (GuiControl* control = findControl(argv[2]))
      object->setRoot(control);
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3, "(GuiControl ctrl)")
{
   if (GuiControl* control = findControl(argv[2]))
      object->addNewControl(control);
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "selects a control.")
{
   if (GuiControl* control = findControlById(argv[2]))
      object->addSelection(control);
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3, "deselects a control.")
{
   if (GuiControl* control = findControlById(argv[2]))
      object->removeSelection(control);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "Clear selected controls list.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl)")
{
   if (GuiControl* control = findControl(argv[2]))
      object->selectWithParent(control);
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3, "(GuiControl ctrl)")
{
   GuiControl* control = findControl(argv[2]);
   if (!control)
   {
      Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(control);
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "Toggle activation.")
{
   // The control's active flag is the state being toggled; no separate flag is kept here.
   object->setEditing(!object->isActive());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(int mode)")
{
   object->alignSelection(S32(scriptWholeNumber(argv[2])));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "")
{
   object->pushToBack();
}

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "Delete the selected controls.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4, "(int deltax, int deltay)")
{
   object->moveSelection(Point2I(readPixel(argv[2]), readPixel(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3, "(string fileName)")
{
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(string fileName)")
{
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "()")
{
   object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, const char*, 2, 2,
              "() - Gets the GUI control(s) the editor is currently selecting")
{
   std::string text;
   // The longest S32 takes 11 characters with its sign, so with the blank and the terminator 13 of
   // the 16 bytes are used at most.
   char id[16];
   for (GuiControl* control : object->getSelection())
   {
      std::snprintf(id, sizeof(id), "%d ", S32(control->getId()));
      text += id;
   }
   // The text is a local string, so it must be copied, terminator included, before it is destroyed
   // on return. Ids 12 and 15 give "12 15 " with a trailing blank, and an empty selection gives an
   // empty text.
   char* result = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}
