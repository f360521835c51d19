// Script methods of both drop-down families.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/wholeNumberArg.h"
#include "core/stringWords.h"
#include "gui/controls/guiPopUpMenuCtrl.h"
#include "gui/controls/guiPopUpMenuCtrlEx.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

namespace {

/// "r g b" with alpha 255; missing numbers read 0, each kept within 0..255.
ColorI readSchemeColor(const char* text)
{
   // The array starts at zero and the loop stops at the last word, so "300 20" gives 255, 20, 0.
   // Colour boxes in addEntry differ: they keep the low eight bits instead of limiting the number.
   U8 rgb[3] = {0, 0, 0};
   const U32 words = countWords(text);
   for (U32 i = 0; i < 3 && i < words; i++)
      rgb[i] = U8(scriptWholeNumber(getWordInBuffer(text, i).c_str(), 0, 255));
   return ColorI(rgb[0], rgb[1], rgb[2], 255);
}

const char* returnText(const char* text)
{
   // The text belongs to an entry or to the label and may change as soon as the script goes on, so
   // the console gets its own copy.
   return Con::getReturnCopy(text, U32(std::strlen(text)));
}

}  // namespace

// One body serves the same method of both families.
#define PopUpMethod(name, returnType, minArgs, maxArgs, usage)                                           \
   static returnType popUp##name(GuiPopUpMenuBase* object, S32 argc, const char** argv);                 \
   ConsoleMethod(GuiPopUpMenuCtrl, name, returnType, minArgs, maxArgs, usage)                            \
   {                                                                                                     \
      return popUp##name(object, argc, argv);                                                            \
   }                                                                                                     \
   ConsoleMethod(GuiPopUpMenuCtrlEx, name, returnType, minArgs, maxArgs, usage)                          \
   {                                                                                                     \
      return popUp##name(object, argc, argv);                                                            \
   }                                                                                                     \
   static returnType popUp##name([[maybe_unused]] GuiPopUpMenuBase* object, [[maybe_unused]] S32 argc, \
                                 [[maybe_unused]] const char** argv)

// The macro ends with the header of popUpadd, so the braces below form the shared body that the
// methods of both classes forward to.
PopUpMethod(add, void, 4, 5, "(string name, int idNum, int scheme=0)")
{
   S32 id;
   // The script's own arguments start at argv[2], so an argc of 4 means name and id only, and the
   // scheme stays 0. When readIdArg refuses the id, no entry is added.
   if (readIdArg(argv[3], id, argv[0]))
      object->addEntry(argv[2], id, argc > 4 ? U32(scriptWholeNumber(argv[4])) : 0);
}

PopUpMethod(addScheme, void, 6, 6, "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL)")
{
   S32 id;
   // A refused id adds no scheme, and neither does 0, which addScheme ignores.
   if (readIdArg(argv[2], id, argv[0]))
      object->addScheme(id, readSchemeColor(argv[3]), readSchemeColor(argv[4]), readSchemeColor(argv[5]));
}

PopUpMethod(setText, void, 3, 3, "(string text)")
{
   // Changes only the label: the selection stays, and replaceText is not consulted.
   object->setText(argv[2]);
}

PopUpMethod(getText, const char*, 2, 2, "")
{
   return returnText(object->getText());
}

PopUpMethod(clear, void, 2, 2, "Clear the popup list.")
{
   object->clear();
}

PopUpMethod(sort, void, 2, 2, "Sort the list alphabetically.")
{
   object->sort();
}

PopUpMethod(sortID, void, 2, 2, "Sort the list by ID.")
{
   object->sortID();
}

PopUpMethod(forceOnAction, void, 2, 2, "")
{
   // Follows the same path as a click, so it has no effect while the list is open or the control
   // is asleep.
   object->onAction();
}

PopUpMethod(forceClose, void, 2, 2, "")
{
   // The row selected in the list at this moment counts as the choice, so onSelect or onCancel and
   // then Command run as for any other close.
   object->closePopup();
}

PopUpMethod(getSelected, S32, 2, 2, "")
{
   return object->getSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4, "(int id, [scriptCallback=true])")
{
   S32 id;
   // Without the second argument the callbacks run. Passing false selects silently, which also
   // suppresses onCancel and Command for an unknown id.
   if (readIdArg(argv[2], id, argv[0]))
      object->setSelected(id, argc < 4 || strToBool(argv[3]));
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3, "(int id)")
{
   S32 id;
   if (readIdArg(argv[2], id, argv[0]))
      object->setSelected(id, true);
}

PopUpMethod(setFirstSelected, void, 2, 2, "")
{
   // There is no silent form: onSelect runs for the first entry, or onCancel and Command when the
   // menu is empty.
   object->setFirstSelected();
}

PopUpMethod(setNoneSelected, void, 2, 2, "")
{
   object->setNoneSelected();
}

PopUpMethod(getTextById, const char*, 3, 3, "(int id)")
{
   S32 id;
   // A refused id and an unknown one both read as an empty text.
   return readIdArg(argv[2], id, argv[0]) ? returnText(object->getTextById(id)) : "";
}

PopUpMethod(setEnumContent, void, 4, 4, "(string class, string enum)This fills the popup with a classrep's field enumeration type info.")
{
   object->setEnumContent(argv[2], argv[3]);
}

PopUpMethod(findText, S32, 3, 3, "(string text)Returns the id of the first entry with exactly this text, -1 when none.")
{
   // Stored texts have lost their colour suffix, so an entry added as "Red|255|0|0" is found as
   // "Red".
   return object->findText(argv[2]);
}

PopUpMethod(size, S32, 2, 2, "Get the size of the menu - the number of entries in it.")
{
   return object->getNumEntries();
}

PopUpMethod(replaceText, void, 3, 3, "(bool doReplaceText)")
{
   // Read as a number and not through strToBool as in setSelected; 0 keeps later selections from
   // changing the label.
   object->setReplaceText(scriptWholeNumber(argv[2]) != 0);
}
