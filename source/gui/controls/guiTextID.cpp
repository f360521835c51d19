// Localised texts of controls.
#include "gui/controls/guiTextID.h"
#include "console/console.h"
#include "console/numberText.h"
#include "gui/core/guiControl.h"
#include "i18n/lang.h"

#include <cstdlib>

// Reads a text id from a console variable and looks it up in a control's language table.
int readTextID(const char* idVariable)
{
   const char* value = Con::getVariable(idVariable);
   if (!value || !value[0])
      return -1;
   return scriptWholeNumber(value);
}

const char* findLocalisedText(GuiControl* control, int id)
{
   LangTable* table = control->getLangTable();
   // Negative ids stop here, since the cast would turn -1 into 4294967295.
   if (!table || id < 0)
      return nullptr;
   return table->getString(U32(id));
}
