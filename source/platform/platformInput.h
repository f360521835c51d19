#pragma once
// Key codes, object codes and the keyboard tables: the engine's own U16 key numbering,
// its translation from virtual keys and scan codes, the per-key characters of the
// keyboard layout, key names, and the clipboard's text.
#include "platform/types.h"

/// Key codes of keyboard events (the object instance of key InputEvents).
enum KeyCode : U16
{
   KeyNull = 0,
   KeyBackspace = 1,
   KeyTab = 2,
   KeyReturn = 3,
   KeyControl = 4,
   KeyAlt = 5,
   KeyShift = 6,
   KeyPause = 7,
   KeyCapsLock = 8,
   KeyEscape = 9,
   KeySpace = 10,
   KeyPageDown = 11,
   KeyPageUp = 12,
   KeyEnd = 13,
   KeyHome = 14,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18,
   KeyPrint = 19,
   KeyInsert = 20,
   KeyDelete = 21,
   KeyHelp = 22,
   Key0 = 23, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
   KeyA = 33, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
   KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
   KeyTilde = 59,
   KeyMinus = 60,
   KeyEquals = 61,
   KeyLBracket = 62,
   KeyRBracket = 63,
   KeyBackslash = 64,
   KeySemicolon = 65,
   KeyApostrophe = 66,
   KeyComma = 67,
   KeyPeriod = 68,
   KeySlash = 69,
   KeyNumpad0 = 70, KeyNumpad1, KeyNumpad2, KeyNumpad3, KeyNumpad4,
   KeyNumpad5, KeyNumpad6, KeyNumpad7, KeyNumpad8, KeyNumpad9,
   KeyNumpadMultiply = 80,
   KeyNumpadAdd = 81,
   KeyNumpadSeparator = 82,
   KeyNumpadMinus = 83,
   KeyNumpadDecimal = 84,
   KeyNumpadDivide = 85,
   KeyNumpadEnter = 86,
   KeyF1 = 87, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
   KeyF13, KeyF14, KeyF15, KeyF16, KeyF17, KeyF18, KeyF19, KeyF20, KeyF21, KeyF22, KeyF23, KeyF24,
   KeyNumLock = 111,
   KeyScrollLock = 112,
   KeyLControl = 113,
   KeyRControl = 114,
   KeyLAlt = 115,
   KeyRAlt = 116,
   KeyLShift = 117,
   KeyRShift = 118,
   KeyWinLWindow = 119,
   KeyWinRWindow = 120,
   KeyWinApps = 121,
   KeyLessThan = 128,   ///< the extra key beside left shift on some layouts
   KeyOption = 144,
   KeyLOption = 145,
   KeyROption = 146,
};
static_assert(Key9 == 32 && KeyZ == 58 && KeyNumpad9 == 79 && KeyF24 == 110);

/// Object codes other than keys (object instances of buttons and hats; axes use the
/// InputObject* codes of event.h).
enum InputObjectCode : U16
{
   InputButton0 = 0x100,          ///< button n is InputButton0 + n
   InputButtonCount = 32,
   InputPovX = 0x204,
   InputPovY = 0x205,
   InputPovUp = 0x206,
   InputPovDown = 0x207,
   InputPovLeft = 0x208,
   InputPovRight = 0x209,
   InputPovX2 = 0x212,
   InputPovY2 = 0x213,
   InputPovUp2 = 0x214,
   InputPovDown2 = 0x215,
   InputPovLeft2 = 0x216,
   InputPovRight2 = 0x217,
   InputAnyKey = 0xFFFE,          ///< binds every key with a code from 33 to 126
};

/// Windows virtual-key codes the tables and layouts use.
enum VirtualKey : U8
{
   VkBack = 0x08,
   VkTab = 0x09,
   VkClear = 0x0C,
   VkReturn = 0x0D,
   VkShift = 0x10,
   VkControl = 0x11,
   VkMenu = 0x12,
   VkPause = 0x13,
   VkCapital = 0x14,
   VkEscape = 0x1B,
   VkSpace = 0x20,
   VkPrior = 0x21,
   VkNext = 0x22,
   VkEnd = 0x23,
   VkHome = 0x24,
   VkLeft = 0x25,
   VkUp = 0x26,
   VkRight = 0x27,
   VkDown = 0x28,
   VkPrint = 0x2A,
   VkSnapshot = 0x2C,
   VkInsert = 0x2D,
   VkDelete = 0x2E,
   VkHelp = 0x2F,
   VkLWin = 0x5B,
   VkRWin = 0x5C,
   VkApps = 0x5D,
   VkNumpad0 = 0x60,
   VkMultiply = 0x6A,
   VkAdd = 0x6B,
   VkSeparator = 0x6C,
   VkSubtract = 0x6D,
   VkDecimal = 0x6E,
   VkDivide = 0x6F,
   VkF1 = 0x70,
   VkNumLock = 0x90,
   VkScroll = 0x91,
   VkLShift = 0xA0,
   VkRShift = 0xA1,
   VkLControl = 0xA2,
   VkRControl = 0xA3,
   VkLMenu = 0xA4,
   VkRMenu = 0xA5,
   VkOem1 = 0xBA,       ///< ; :
   VkOemPlus = 0xBB,    ///< = +
   VkOemComma = 0xBC,
   VkOemMinus = 0xBD,
   VkOemPeriod = 0xBE,
   VkOem2 = 0xBF,       ///< / ?
   VkOem3 = 0xC0,       ///< ` ~
   VkOem4 = 0xDB,       ///< [ {
   VkOem5 = 0xDC,       ///< \ |
   VkOem6 = 0xDD,       ///< ] }
   VkOem7 = 0xDE,       ///< ' "
   VkOem102 = 0xE2,     ///< the extra key beside left shift
   VkProcessKey = 0xE5, ///< a key consumed by the input method
};

/// Bits of a key-state array entry (indexed by virtual key).
enum KeyStateBits : U8
{
   KeyStateToggled = 0x01,   ///< caps lock, num lock and scroll lock are on
   KeyStateDown = 0x80,
};

/// A keyboard layout: how keys become characters. The engine carries the US layout as
/// built-in tables, so that key codes and characters are the same on every machine.
class KeyboardLayout
{
public:
   virtual ~KeyboardLayout() = default;
   /// The virtual key of a set-1 scan code; 0 for none (extended codes, from 0x80, have none).
   virtual U8 scanCodeToVirtualKey(U8 scanCode) const = 0;
   /// Translates a key with the key states (shift, control, alt and the caps-lock toggle)
   /// into UTF-16 characters. Returns the count (0 to 3), or -1 for a dead key with its
   /// accent in out[0]; a dead key stays pending until the next translation.
   virtual S32 toUnicode(U8 virtualKey, U8 scanCode, const U8 keyState[256], U16 out[3]) = 0;
   /// The same translation into ANSI characters (count 0 to 2, or -1 for a dead key).
   virtual S32 toAscii(U8 virtualKey, U8 scanCode, const U8 keyState[256], U8 out[2]) = 0;
   /// Whether the layout's code page uses double-byte characters.
   virtual bool isDoubleByte() const { return false; }
};

/// The characters one key produces, by variant.
struct KeyCharacters
{
   U16 shifted;      ///< with shift held
   bool shiftedDead;
   U16 plain;        ///< with no modifier held
   bool plainDead;
   U16 third;        ///< with control and alt held (the AltGr layer)
   bool thirdDead;
};

namespace Input {

/// Highest key code that has characters.
static const U16 MaxCharacterKeyCode = 128;

/// The Windows US layout, as tables.
KeyboardLayout& usKeyboardLayout();
/// Installs the layout the key tables and the key translation use (null: the US layout).
void setKeyboardLayout(KeyboardLayout* layout);
KeyboardLayout& getKeyboardLayout();

/// Key code of a Windows virtual key (0 when none).
U16 virtualKeyToKeyCode(U8 virtualKey);
/// Key code of a scan code (set 1, with 0x80 added for extended keys; 0 when none).
U16 scanCodeToKeyCode(U8 scanCode);
/// Scan code of a key code (0 when none).
U8 keyCodeToScanCode(U16 keyCode);

/// Builds the key character tables from the current layout. The tables are built on
/// first use when this has not run yet.
void buildKeyTables();
/// The first key code from 9 to 128 whose plain character is c, else whose shifted
/// character is, else whose third is; 0 when none (and for c = 0).
U16 getKeyCode(U16 character);
/// Variant 0 plain, 1 shifted, 2 third; 0 for a key code above 128 or another variant.
U16 getKeyCharacter(U16 keyCode, U32 variant);
/// The whole entry of a key code up to 128 (all zero for higher codes).
KeyCharacters getKeyCharacters(U16 keyCode);

/// The binding name of a key or object code ("backspace", "a", "numpad0", "button3",
/// "xpov", "anykey"...); null when the code has none.
const char* getKeyName(U16 code);
/// The code of a binding name, ignoring case; second names ("enter", "cmd") are
/// accepted. 0 when the name is unknown.
U16 getKeyCodeByName(const char* name);

}  // namespace Input

namespace Platform {

/// The clipboard's text in a console return buffer; "" when it holds no text or cannot
/// be read.
const char* getClipboard();
/// Puts text on the clipboard; false for null text or when the clipboard is unavailable.
bool setClipboard(const char* text);

}  // namespace Platform
