// Keyboard tables, the built-in US layout, key names and the clipboard.
#include "platform/platformInput.h"
#include "platform/event.h"
#include "platform/scriptAccess.h"
#include "host/hostClipboard.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// ---- Virtual keys and scan codes to key codes -----------------------------------------

struct CodePair
{
   U8 from;
   U16 key;
};

// Digits, letters, numpad digits and function keys have no rows because the CodeTables constructor
// fills those runs by arithmetic. A virtual key covered by neither stays at 0, meaning no key.
const CodePair VirtualKeyPairs[] = {
   {VkBack, KeyBackspace}, {VkTab, KeyTab}, {VkReturn, KeyReturn}, {VkShift, KeyShift},
   {VkControl, KeyControl}, {VkMenu, KeyAlt}, {VkPause, KeyPause}, {VkCapital, KeyCapsLock},
   {VkEscape, KeyEscape}, {VkSpace, KeySpace}, {VkPrior, KeyPageUp}, {VkNext, KeyPageDown},
   {VkEnd, KeyEnd}, {VkHome, KeyHome}, {VkLeft, KeyLeft}, {VkUp, KeyUp}, {VkRight, KeyRight},
   {VkDown, KeyDown}, {VkPrint, KeyPrint}, {VkInsert, KeyInsert}, {VkDelete, KeyDelete},
   {VkHelp, KeyHelp}, {VkLWin, KeyWinLWindow}, {VkRWin, KeyWinRWindow}, {VkApps, KeyWinApps},
   {VkMultiply, KeyNumpadMultiply}, {VkAdd, KeyNumpadAdd}, {VkSeparator, KeyNumpadSeparator},
   {VkSubtract, KeyNumpadMinus}, {VkDecimal, KeyNumpadDecimal}, {VkDivide, KeyNumpadDivide},
   {VkNumLock, KeyNumLock}, {VkScroll, KeyScrollLock}, {VkLShift, KeyLShift}, {VkRShift, KeyRShift},
   {VkLControl, KeyLControl}, {VkRControl, KeyRControl}, {VkLMenu, KeyLAlt}, {VkRMenu, KeyRAlt},
   {VkOem1, KeySemicolon}, {VkOemPlus, KeyEquals}, {VkOemComma, KeyComma}, {VkOemMinus, KeyMinus},
   {VkOemPeriod, KeyPeriod}, {VkOem2, KeySlash}, {VkOem3, KeyTilde}, {VkOem4, KeyLBracket},
   {VkOem5, KeyBackslash}, {VkOem6, KeyRBracket}, {VkOem7, KeyApostrophe}, {VkOem102, KeyLessThan},
};

// Codes from 0x80 up are the extended keys: 0x1C is the main return key and 0x9C, the same code
// plus 0x80, is numpad enter. A key code must stand in one row only, because CodeTables also
// inverts this list and a later duplicate would overwrite the earlier scan code.
const CodePair ScanCodePairs[] = {
   {0x01, KeyEscape}, {0x02, Key1}, {0x03, Key2}, {0x04, Key3}, {0x05, Key4}, {0x06, Key5},
   {0x07, Key6}, {0x08, Key7}, {0x09, Key8}, {0x0A, Key9}, {0x0B, Key0}, {0x0C, KeyMinus},
   {0x0D, KeyEquals}, {0x0E, KeyBackspace}, {0x0F, KeyTab}, {0x10, KeyQ}, {0x11, KeyW},
   {0x12, KeyE}, {0x13, KeyR}, {0x14, KeyT}, {0x15, KeyY}, {0x16, KeyU}, {0x17, KeyI},
   {0x18, KeyO}, {0x19, KeyP}, {0x1A, KeyLBracket}, {0x1B, KeyRBracket}, {0x1C, KeyReturn},
   {0x1D, KeyLControl}, {0x1E, KeyA}, {0x1F, KeyS}, {0x20, KeyD}, {0x21, KeyF}, {0x22, KeyG},
   {0x23, KeyH}, {0x24, KeyJ}, {0x25, KeyK}, {0x26, KeyL}, {0x27, KeySemicolon},
   {0x28, KeyApostrophe}, {0x29, KeyTilde}, {0x2A, KeyLShift}, {0x2B, KeyBackslash}, {0x2C, KeyZ},
   {0x2D, KeyX}, {0x2E, KeyC}, {0x2F, KeyV}, {0x30, KeyB}, {0x31, KeyN}, {0x32, KeyM},
   {0x33, KeyComma}, {0x34, KeyPeriod}, {0x35, KeySlash}, {0x36, KeyRShift},
   {0x37, KeyNumpadMultiply}, {0x38, KeyLAlt}, {0x39, KeySpace}, {0x3A, KeyCapsLock},
   {0x3B, KeyF1}, {0x3C, KeyF2}, {0x3D, KeyF3}, {0x3E, KeyF4}, {0x3F, KeyF5}, {0x40, KeyF6},
   {0x41, KeyF7}, {0x42, KeyF8}, {0x43, KeyF9}, {0x44, KeyF10}, {0x45, KeyNumLock},
   {0x46, KeyScrollLock}, {0x47, KeyNumpad7}, {0x48, KeyNumpad8}, {0x49, KeyNumpad9},
   {0x4A, KeyNumpadMinus}, {0x4B, KeyNumpad4}, {0x4C, KeyNumpad5}, {0x4D, KeyNumpad6},
   {0x4E, KeyNumpadAdd}, {0x4F, KeyNumpad1}, {0x50, KeyNumpad2}, {0x51, KeyNumpad3},
   {0x52, KeyNumpad0}, {0x53, KeyNumpadDecimal}, {0x56, KeyLessThan}, {0x57, KeyF11},
   {0x58, KeyF12}, {0x64, KeyF13}, {0x65, KeyF14}, {0x66, KeyF15}, {0x9C, KeyNumpadEnter},
   {0x9D, KeyRControl}, {0xB3, KeyNumpadSeparator}, {0xB5, KeyNumpadDivide}, {0xB7, KeyPrint},
   {0xB8, KeyRAlt}, {0xC5, KeyPause}, {0xC7, KeyHome}, {0xC8, KeyUp}, {0xC9, KeyPageUp},
   {0xCB, KeyLeft}, {0xCD, KeyRight}, {0xCF, KeyEnd}, {0xD0, KeyDown}, {0xD1, KeyPageDown},
   {0xD2, KeyInsert}, {0xD3, KeyDelete}, {0xDB, KeyWinLWindow}, {0xDC, KeyWinRWindow},
   {0xDD, KeyWinApps},
};

// Direct-index forms of the pair lists. Arrays start zeroed, so an entry that no pair or run fills
// reads as "none" without a separate flag.
struct CodeTables
{
   U16 virtualKeyToKey[256] = {};
   U16 scanToKey[256] = {};
   // Sized for indexes 0 to 128, so KeyLessThan (128) is the last valid one. Generic KeyShift,
   // KeyControl and KeyAlt stay 0, since the scan codes name the left or right key instead.
   U8 keyToScan[Input::MaxCharacterKeyCode + 1] = {};

   CodeTables()
   {
      for (const CodePair& p : VirtualKeyPairs)
         virtualKeyToKey[p.from] = p.key;
      // These loops rely on both numberings being consecutive within a run: for i = 7, virtual key
      // '7' gives Key7 (30) and VkNumpad0 + 7 gives KeyNumpad7 (77).
      for (U32 i = 0; i < 10; i++)
      {
         virtualKeyToKey['0' + i] = U16(Key0 + i);
         virtualKeyToKey[VkNumpad0 + i] = U16(KeyNumpad0 + i);
      }
      for (U32 i = 0; i < 26; i++)
         virtualKeyToKey['A' + i] = U16(KeyA + i);
      for (U32 i = 0; i < 24; i++)
         virtualKeyToKey[VkF1 + i] = U16(KeyF1 + i);

      for (const CodePair& p : ScanCodePairs)
      {
         scanToKey[p.from] = p.key;
         // Keeps the write inside keyToScan should a row with a higher key code be added.
         if (p.key <= Input::MaxCharacterKeyCode)
            keyToScan[p.key] = p.from;
      }
   }
};

const CodeTables& codeTables()
{
   // Built on the first call and constant afterwards, so the references handed out stay valid and
   // need no locking to read.
   static const CodeTables tables;
   return tables;
}

// ---- The US layout --------------------------------------------------------------------

/// Set-1 scan codes below 0x80 to virtual keys, as Windows maps them on a US keyboard.
const U8 UsScanToVirtualKey[0x80] = {
   // 0x00
   0, VkEscape, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', VkOemMinus, VkOemPlus, VkBack, VkTab,
   // 0x10
   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VkOem4, VkOem6, VkReturn, VkControl, 'A', 'S',
   // 0x20
   'D', 'F', 'G', 'H', 'J', 'K', 'L', VkOem1, VkOem7, VkOem3, VkShift, VkOem5, 'Z', 'X', 'C', 'V',
   // 0x30
   'B', 'N', 'M', VkOemComma, VkOemPeriod, VkOem2, VkShift, VkMultiply, VkMenu, VkSpace, VkCapital,
   VkF1, VkF1 + 1, VkF1 + 2, VkF1 + 3, VkF1 + 4,
   // 0x40
   VkF1 + 5, VkF1 + 6, VkF1 + 7, VkF1 + 8, VkF1 + 9, VkNumLock, VkScroll, VkHome, VkUp, VkPrior,
   VkSubtract, VkLeft, VkClear, VkRight, VkAdd, VkEnd,
   // 0x50
   VkDown, VkNext, VkInsert, VkDelete, VkSnapshot, 0, VkOem102, VkF1 + 10, VkF1 + 11, 0, 0, 0, 0, 0, 0, 0,
   // 0x60
   0, 0, 0, 0, VkF1 + 12, VkF1 + 13, VkF1 + 14, VkF1 + 15, VkF1 + 16, VkF1 + 17, VkF1 + 18, VkF1 + 19,
   VkF1 + 20, VkF1 + 21, VkF1 + 22, 0,
   // 0x70
   0, 0, 0, 0, 0, 0, VkF1 + 23, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

/// The plain and shifted characters of the US keys that are not letters.
struct UsKey
{
   U8 virtualKey;
   char plain;
   char shifted;
};
// Letters are missing because usCharacter computes them, and numpad digits have their own branch
// there. VkOem5 and VkOem102 both give a backslash, so a search by character must settle which key
// wins; see getKeyCode.
const UsKey UsKeys[] = {
   {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
   {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
   {VkOem1, ';', ':'}, {VkOemPlus, '=', '+'}, {VkOemComma, ',', '<'}, {VkOemMinus, '-', '_'},
   {VkOemPeriod, '.', '>'}, {VkOem2, '/', '?'}, {VkOem3, '`', '~'}, {VkOem4, '[', '{'},
   {VkOem5, '\\', '|'}, {VkOem6, ']', '}'}, {VkOem7, '\'', '"'}, {VkOem102, '\\', '|'},
   {VkBack, 0x08, 0x08}, {VkTab, '\t', '\t'}, {VkReturn, '\r', '\r'}, {VkEscape, 0x1B, 0x1B},
   {VkSpace, ' ', ' '}, {VkMultiply, '*', '*'}, {VkAdd, '+', '+'}, {VkSubtract, '-', '-'},
   {VkDecimal, '.', '.'}, {VkDivide, '/', '/'},
};

/// Characters with control held (and shift not held).
struct UsControlKey
{
   U8 virtualKey;
   U8 character;
};
const UsControlKey UsControlKeys[] = {
   {VkOem4, 0x1B}, {VkOem6, 0x1D}, {VkOem5, 0x1C}, {VkOem102, 0x1C}, {VkBack, 0x7F},
   {VkEscape, 0x1B}, {VkReturn, '\n'}, {VkSpace, ' '},
};

// Merges the generic entry with both sided ones, so a caller may set any of the three.
// buildKeyTables, for instance, sets only the generic entries.
bool isHeld(const U8 keyState[256], U8 generic, U8 left, U8 right)
{
   return ((keyState[generic] | keyState[left] | keyState[right]) & KeyStateDown) != 0;
}

/// The character of a key on the US layout, or 0 for none. The layout has no dead keys
/// and no characters with alt held.
U8 usCharacter(U8 virtualKey, const U8 keyState[256])
{
   bool shift = isHeld(keyState, VkShift, VkLShift, VkRShift);
   bool control = isHeld(keyState, VkControl, VkLControl, VkRControl);
   bool alt = isHeld(keyState, VkMenu, VkLMenu, VkRMenu);
   bool capsLock = (keyState[VkCapital] & KeyStateToggled) != 0;
   // Tested before control, so control with alt also yields nothing and the third variant of the
   // key tables stays 0 on this layout.
   if (alt)
      return 0;

   // Letter virtual keys equal the upper-case ASCII letters, which the arithmetic below depends
   // on.
   bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
   if (control)
   {
      // Control with a letter gives the control characters 1 to 26, so C gives 3. This comes
      // before the shift test, so holding shift as well changes nothing.
      if (letter)
         return U8(virtualKey - 'A' + 1);
      // With control and shift together only 6 and minus produce a character; other non-letter
      // keys must stop here rather than reach the control table, which is for shift released.
      if (shift)
         return virtualKey == '6' ? 0x1E : virtualKey == VkOemMinus ? 0x1F : 0;
      for (const UsControlKey& k : UsControlKeys)
         if (k.virtualKey == virtualKey)
            return k.character;
      return 0;
   }

   // Shift and caps lock cancel each other: either alone gives 'A' (65), both or neither give 'a'
   // (65 + 32 = 97). Caps lock affects no other key.
   if (letter)
      return U8((shift != capsLock) ? virtualKey : virtualKey + ('a' - 'A'));
   // Numpad digits exist only without shift: VkNumpad0 + 7 gives '7', and nothing when shift is
   // held.
   if (virtualKey >= VkNumpad0 && virtualKey <= VkNumpad0 + 9)
      return shift ? 0 : U8('0' + virtualKey - VkNumpad0);
   for (const UsKey& k : UsKeys)
      if (k.virtualKey == virtualKey)
         return U8(shift ? k.shifted : k.plain);
   return 0;
}

// Adapts usCharacter to the layout interface. It holds no state and never reports a dead key, so
// results depend only on the virtual key and key states; the scan code argument is ignored.
class UsKeyboardLayout : public KeyboardLayout
{
public:
   U8 scanCodeToVirtualKey(U8 scanCode) const override
   {
      // The table has 128 entries while a U8 reaches 255, so extended codes must be turned away
      // before indexing.
      return scanCode < 0x80 ? UsScanToVirtualKey[scanCode] : 0;
   }
   S32 toUnicode(U8 virtualKey, U8, const U8 keyState[256], U16 out[3]) override
   {
      U8 c = usCharacter(virtualKey, keyState);
      if (!c)
         return 0;
      // Characters here are all below 0x80, so the UTF-16 and ANSI translations agree. When the
      // count is 0, out is left untouched.
      out[0] = c;
      return 1;
   }
   S32 toAscii(U8 virtualKey, U8, const U8 keyState[256], U8 out[2]) override
   {
      U8 c = usCharacter(virtualKey, keyState);
      if (!c)
         return 0;
      out[0] = c;
      return 1;
   }
};

// Borrowed, never deleted here: an installed layout must outlive its use. Null selects the US
// layout.
KeyboardLayout* gLayout = nullptr;

// ---- Key character tables -------------------------------------------------------------

KeyCharacters gKeyCharacters[Input::MaxCharacterKeyCode + 1];
// Set once the tables are filled. Installing another layout does not clear it, so characters
// already built stay those of the earlier layout until buildKeyTables is called again.
bool gKeyTablesBuilt = false;

void ensureKeyTables()
{
   if (!gKeyTablesBuilt)
      Input::buildKeyTables();
}

/// One translation into a table entry; a dead key is translated once more so that the
/// layout forgets it.
void translate(KeyboardLayout& layout, U8 virtualKey, U8 scanCode, const U8 keyState[256], U16& character,
               bool& dead)
{
   U8 out[2] = {0, 0};
   S32 count = layout.toAscii(virtualKey, scanCode, keyState, out);
   // When one key gives two characters, the second is the one kept. A count of 0 leaves the entry
   // as it was, which is why buildKeyTables clears the tables first.
   if (count == 2)
      character = out[1];
   else if (count == 1)
      character = out[0];
   else if (count < 0)
   {
      // The accent must be saved before the second call below, which may overwrite out.
      character = out[0];
      dead = true;
      // Without this call the pending accent could combine with the next key translated and spoil
      // its entry.
      layout.toAscii(virtualKey, scanCode, keyState, out);
   }
}

// ---- Names ------------------------------------------------------------------------------

struct KeyName
{
   U16 code;
   const char* name;
};

/// Named codes other than digits, letters, function keys and buttons; the first row of
/// a code gives its name, later rows are second names.
const KeyName KeyNames[] = {
   {KeyBackspace, "backspace"}, {KeyTab, "tab"}, {KeyReturn, "return"}, {KeyReturn, "enter"},
   {KeyControl, "ctrl"}, {KeyAlt, "alt"}, {KeyAlt, "cmd"}, {KeyShift, "shift"}, {KeyPause, "pause"},
   {KeyCapsLock, "capslock"}, {KeyEscape, "escape"}, {KeySpace, "space"}, {KeyPageDown, "pagedown"},
   {KeyPageUp, "pageup"}, {KeyEnd, "end"}, {KeyHome, "home"}, {KeyLeft, "left"}, {KeyUp, "up"},
   {KeyRight, "right"}, {KeyDown, "down"}, {KeyPrint, "print"}, {KeyInsert, "insert"},
   {KeyDelete, "delete"}, {KeyHelp, "help"}, {KeyTilde, "tilde"}, {KeyMinus, "minus"},
   {KeyEquals, "equals"}, {KeyLBracket, "lbracket"}, {KeyRBracket, "rbracket"},
   {KeyBackslash, "backslash"}, {KeySemicolon, "semicolon"}, {KeyApostrophe, "apostrophe"},
   {KeyComma, "comma"}, {KeyPeriod, "period"}, {KeySlash, "slash"},
   {KeyNumpadMultiply, "numpadmult"}, {KeyNumpadAdd, "numpadadd"}, {KeyNumpadSeparator, "numpadsep"},
   {KeyNumpadMinus, "numpadminus"}, {KeyNumpadDecimal, "numpaddecimal"},
   {KeyNumpadDivide, "numpaddivide"}, {KeyNumpadEnter, "numpadenter"}, {KeyNumLock, "numlock"},
   {KeyScrollLock, "scrolllock"}, {KeyLControl, "lcontrol"}, {KeyRControl, "rcontrol"},
   {KeyLAlt, "lalt"}, {KeyRAlt, "ralt"}, {KeyLShift, "lshift"}, {KeyRShift, "rshift"},
   {KeyWinLWindow, "win_lwindow"}, {KeyWinRWindow, "win_rwindow"}, {KeyWinApps, "win_apps"},
   {KeyLessThan, "lessthan"}, {KeyOption, "opt"}, {KeyLOption, "lopt"}, {KeyROption, "ropt"},
   {InputPovX, "xpov"}, {InputPovY, "ypov"}, {InputPovUp, "upov"}, {InputPovDown, "dpov"},
   {InputPovLeft, "lpov"}, {InputPovRight, "rpov"}, {InputPovX2, "xpov2"}, {InputPovY2, "ypov2"},
   {InputPovUp2, "upov2"}, {InputPovDown2, "dpov2"}, {InputPovLeft2, "lpov2"},
   {InputPovRight2, "rpov2"}, {InputObjectXAxis, "xaxis"}, {InputObjectYAxis, "yaxis"},
   {InputObjectZAxis, "zaxis"}, {InputObjectRXAxis, "rxaxis"}, {InputObjectRYAxis, "ryaxis"},
   {InputObjectRZAxis, "rzaxis"}, {InputObjectSlider, "slider"},
   {InputAnyKey, "anykey"},
};

/// Names of the codes in runs: digits, letters, numpad digits, function keys, buttons.
struct NumberedNames
{
   // The length is the sum of the runs added in the constructor: 10 + 26 + 10 + 24 + 32 = 102. The
   // lookups walk the whole array, so a run added or removed below must be matched here; an
   // unfilled name would reach strcasecmp as null.
   const char* names[Key9 - Key0 + 1 + KeyZ - KeyA + 1 + 10 + 24 + InputButtonCount];
   // The longest name, "button31", takes 9 bytes with its terminator and fits in 12.
   char storage[sizeof(names) / sizeof(names[0])][12];
   U16 codes[sizeof(names) / sizeof(names[0])];

   NumberedNames()
   {
      U32 n = 0;
      // A null prefix names the code by the character value itself.
      auto add = [&](U16 code, const char* prefix, U32 value) {
         if (prefix)
            std::snprintf(storage[n], sizeof(storage[n]), "%s%u", prefix, value);
         else
         {
            storage[n][0] = char(value);
            storage[n][1] = 0;
         }
         // The pointer refers to this object's own storage, so a copy of the object would still
         // point into the original. Use it through the reference from numberedNames.
         names[n] = storage[n];
         codes[n] = code;
         n++;
      };
      for (U32 i = 0; i < 10; i++)
         add(U16(Key0 + i), nullptr, '0' + i);
      for (U32 i = 0; i < 26; i++)
         add(U16(KeyA + i), nullptr, 'a' + i);
      for (U32 i = 0; i < 10; i++)
         add(U16(KeyNumpad0 + i), "numpad", i);
      // Function key names count from 1, so KeyF1 + 0 is "f1" and KeyF1 + 23 is "f24".
      for (U32 i = 0; i < 24; i++)
         add(U16(KeyF1 + i), "f", i + 1);
      for (U32 i = 0; i < InputButtonCount; i++)
         add(U16(InputButton0 + i), "button", i);
   }
};

const NumberedNames& numberedNames()
{
   static const NumberedNames names;
   return names;
}

}  // namespace

namespace Input {

KeyboardLayout& usKeyboardLayout()
{
   static UsKeyboardLayout layout;
   return layout;
}

void setKeyboardLayout(KeyboardLayout* layout)
{
   // Only stores the pointer; call buildKeyTables afterwards to bring tables that already exist in
   // line with the new layout.
   gLayout = layout;
}

KeyboardLayout& getKeyboardLayout()
{
   return gLayout ? *gLayout : usKeyboardLayout();
}

U16 virtualKeyToKeyCode(U8 virtualKey)
{
   // A U8 cannot exceed the last index of the 256-entry table, so no range check is needed; the
   // same holds for scan codes below.
   return codeTables().virtualKeyToKey[virtualKey];
}

U16 scanCodeToKeyCode(U8 scanCode)
{
   return codeTables().scanToKey[scanCode];
}

U8 keyCodeToScanCode(U16 keyCode)
{
   return keyCode <= MaxCharacterKeyCode ? codeTables().keyToScan[keyCode] : 0;
}

// Goes from key code to scan code to virtual key, then translates that key three times under
// different modifiers. On the US layout KeyA (33) becomes scan code 0x1E, then virtual key 'A',
// giving 'a' plain, 'A' shifted and no third character.
void buildKeyTables()
{
   // A rebuild must not keep characters or dead flags of the previous layout, since translate
   // writes nothing for a key without a character.
   std::memset(gKeyCharacters, 0, sizeof(gKeyCharacters));
   KeyboardLayout& layout = getKeyboardLayout();
   U8 keyState[256];
   std::memset(keyState, 0, sizeof(keyState));

   // Starts at 9, so backspace, tab and return (1 to 3) keep empty entries even though the layout
   // gives them characters.
   for (U16 code = KeyEscape; code <= MaxCharacterKeyCode; code++)
   {
      U8 scan = keyCodeToScanCode(code);
      if (!scan)
         continue;
      // Extended keys get virtual key 0 from the US layout. Its numpad digit positions map to
      // navigation keys such as VkHome, so those entries stay empty too.
      U8 virtualKey = layout.scanCodeToVirtualKey(scan);
      KeyCharacters& entry = gKeyCharacters[code];

      translate(layout, virtualKey, scan, keyState, entry.plain, entry.plainDead);

      keyState[VkShift] = KeyStateDown;
      translate(layout, virtualKey, scan, keyState, entry.shifted, entry.shiftedDead);
      // Each modifier is released before the next translation, so that shift does not leak into
      // the third variant or into the next key's plain one.
      keyState[VkShift] = 0;

      keyState[VkControl] = KeyStateDown;
      keyState[VkMenu] = KeyStateDown;
      translate(layout, virtualKey, scan, keyState, entry.third, entry.thirdDead);
      keyState[VkControl] = 0;
      keyState[VkMenu] = 0;
   }
   gKeyTablesBuilt = true;
}

U16 getKeyCode(U16 character)
{
   // Empty entries hold 0, so searching for 0 would wrongly match the first key without a
   // character.
   if (!character)
      return 0;
   ensureKeyTables();
   // The plain pass covers every key before shifted characters are considered. On the US layout
   // '*' therefore gives KeyNumpadMultiply (80), not Key8, while '!' is found only in the second
   // pass, at Key1. Within a pass the lowest code wins: a backslash gives KeyBackslash (64), not
   // KeyLessThan (128).
   for (U16 code = KeyEscape; code <= MaxCharacterKeyCode; code++)
      if (gKeyCharacters[code].plain == character)
         return code;
   for (U16 code = KeyEscape; code <= MaxCharacterKeyCode; code++)
      if (gKeyCharacters[code].shifted == character)
         return code;
   for (U16 code = KeyEscape; code <= MaxCharacterKeyCode; code++)
      if (gKeyCharacters[code].third == character)
         return code;
   return 0;
}

U16 getKeyCharacter(U16 keyCode, U32 variant)
{
   if (keyCode > MaxCharacterKeyCode)
      return 0;
   ensureKeyTables();
   const KeyCharacters& entry = gKeyCharacters[keyCode];
   switch (variant)
   {
      case 0:
         return entry.plain;
      case 1:
         return entry.shifted;
      case 2:
         return entry.third;
      default:
         return 0;
   }
}

KeyCharacters getKeyCharacters(U16 keyCode)
{
   if (keyCode > MaxCharacterKeyCode)
      return KeyCharacters{};
   ensureKeyTables();
   return gKeyCharacters[keyCode];
}

// Searches the numbered runs, then the fixed rows. The names returned live in static storage, so
// callers must not free them.
const char* getKeyName(U16 code)
{
   const NumberedNames& numbered = numberedNames();
   for (U32 i = 0; i < sizeof(numbered.codes) / sizeof(numbered.codes[0]); i++)
      if (numbered.codes[i] == code)
         return numbered.names[i];
   // Row order matters for codes with two names: KeyReturn gives "return", never "enter".
   for (const KeyName& k : KeyNames)
      if (k.code == code)
         return k.name;
   return nullptr;
}

// Reverses getKeyName but also accepts the second names, so "Enter" gives KeyReturn and "cmd"
// gives KeyAlt. "1" is the digit key Key1, while "button1" is InputButton0 + 1.
U16 getKeyCodeByName(const char* name)
{
   // strcasecmp must not be given null.
   if (!name || !*name)
      return 0;
   const NumberedNames& numbered = numberedNames();
   for (U32 i = 0; i < sizeof(numbered.codes) / sizeof(numbered.codes[0]); i++)
      if (strcasecmp(numbered.names[i], name) == 0)
         return numbered.codes[i];
   for (const KeyName& k : KeyNames)
      if (strcasecmp(k.name, name) == 0)
         return k.code;
   return 0;
}

}  // namespace Input

namespace Platform {

const char* getClipboard()
{
   std::string text;
   if (!Host::getClipboardText(text) || text.empty())
      return "";
   // The local string is destroyed on return, so its text is copied out first. The extra byte
   // holds the terminator: "abc" needs 4.
   char* result = Script::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}

bool setClipboard(const char* text)
{
   if (!text)
      return false;
   return Host::setClipboardText(text);
}

}  // namespace Platform
