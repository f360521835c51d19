// Key codes, the US keyboard tables, key names and the clipboard.
#include "platform/platformInput.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// The lookups answer 0 when there is no such key or character; typed as U16 to match their
// results.
const U16 None = 0;

// The layout and the tables built from it are shared by the whole process, so each test starts
// from the US tables and leaves them behind.
struct KeyTablesTest : ::testing::Test
{
   void SetUp() override
   {
      // Null selects the US layout again. It has to come before the build, because the tables are
      // filled from the layout in force at that moment.
      Input::setKeyboardLayout(nullptr);
      Input::buildKeyTables();
   }
   void TearDown() override
   {
      // A layout installed by a test is a local object and already gone here, so it must be
      // replaced before the tables are built again.
      Input::setKeyboardLayout(nullptr);
      Input::buildKeyTables();
   }
};

}  // namespace

TEST_F(KeyTablesTest, UsCharactersByKey)
{
   // The second argument of getKeyCharacter picks the layer: 0 plain, 1 with shift, 2 with control
   // and alt. Keys that shift does not change have the same character in both columns.
   const struct
   {
      U16 code;
      U16 plain;
      U16 shifted;
   } cases[] = {
      {KeyA, 'a', 'A'},
      {KeyZ, 'z', 'Z'},
      {Key1, '1', '!'},
      {Key0, '0', ')'},
      {KeyTilde, '`', '~'},
      {KeyApostrophe, '\'', '"'},
      {KeySlash, '/', '?'},
      {KeyLessThan, '\\', '|'},
      {KeySpace, ' ', ' '},
      {KeyEscape, 0x1B, 0x1B},
      {KeyNumpadMultiply, '*', '*'},
      {KeyNumpadMinus, '-', '-'},
      // Numpad digits map to navigation keys, extended keys to no virtual key at all.
      {KeyNumpad0, None, None},
      {KeyNumpadDivide, None, None},
      {KeyNumpadEnter, None, None},
      {KeyF1, None, None},
      {KeyLShift, None, None},
      // Codes below 9 are not translated.
      {KeyReturn, None, None},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(Input::getKeyCharacter(c.code, 0), c.plain) << c.code;
      EXPECT_EQ(Input::getKeyCharacter(c.code, 1), c.shifted) << c.code;
      // The US layout has no characters with control and alt held.
      EXPECT_EQ(Input::getKeyCharacter(c.code, 2), None) << c.code;
      KeyCharacters entry = Input::getKeyCharacters(c.code);
      EXPECT_FALSE(entry.plainDead || entry.shiftedDead || entry.thirdDead) << c.code;
   }
   // There is no layer 3, and key code 129 has no character; both give None instead of reading
   // something else.
   EXPECT_EQ(Input::getKeyCharacter(KeyA, 3), None);
   EXPECT_EQ(Input::getKeyCharacter(129, 0), None);
}

TEST_F(KeyTablesTest, KeyCodeOfCharacter)
{
   // The search goes through the plain characters of all keys first, then the shifted ones. So '*'
   // finds the numpad key, not the shifted 8. Character 0 must find nothing, although many keys
   // have 0 as their entry.
   const struct
   {
      U16 character;
      U16 code;
   } cases[] = {
      {'!', Key1},              // a shifted character
      {'a', KeyA},
      {'A', KeyA},
      {'~', KeyTilde},
      {'*', KeyNumpadMultiply}, // plain characters are searched before shifted ones
      {'\\', KeyBackslash},     // the first of two keys
      {' ', KeySpace},
      {0, None},
      {0xE9, None},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Input::getKeyCode(c.character), c.code) << c.character;
}

TEST_F(KeyTablesTest, UsLayoutShiftCapsAndControl)
{
   KeyboardLayout& us = Input::usKeyboardLayout();
   const struct
   {
      U8 virtualKey;
      bool shift, capsLock, control, alt;
      // How many characters the key gives: 1 for a character, 0 for none.
      S32 count;
      U16 character;
   } cases[] = {
      {'A', false, false, false, false, 1, 'a'},
      {'A', false, true, false, false, 1, 'A'},
      {'A', true, true, false, false, 1, 'a'},
      {'1', false, true, false, false, 1, '1'},   // caps lock moves letters only
      {'1', true, true, false, false, 1, '!'},
      {'A', false, false, true, false, 1, 0x01},
      {'Z', true, false, true, false, 1, 0x1A},
      {VkOem4, false, false, true, false, 1, 0x1B},
      {'6', true, false, true, false, 1, 0x1E},
      {'1', false, false, true, false, 0, 0},
      {'A', false, false, true, true, 0, 0},
      {'A', false, false, false, true, 0, 0},
      {VkNumpad0 + 4, false, false, false, false, 1, '4'},
      {VkNumpad0 + 4, true, false, false, false, 0, 0},
      {VkReturn, false, false, false, false, 1, '\r'},
      {VkProcessKey, false, false, false, false, 0, 0},
   };
   for (const auto& c : cases)
   {
      // One byte for each virtual key. A held key is marked as down, while caps lock counts by its
      // toggled mark, whether or not the key is held.
      U8 state[256] = {};
      if (c.shift)
         state[VkShift] = KeyStateDown;
      if (c.capsLock)
         state[VkCapital] = KeyStateToggled;
      if (c.control)
         state[VkControl] = KeyStateDown;
      if (c.alt)
         state[VkMenu] = KeyStateDown;
      U16 wide[3] = {};
      U8 narrow[2] = {};
      EXPECT_EQ(us.toUnicode(c.virtualKey, 0, state, wide), c.count) << int(c.virtualKey);
      // Both forms must agree on the count and the character. The expected characters are all
      // below 0x80, so the narrow form can hold them too.
      EXPECT_EQ(us.toAscii(c.virtualKey, 0, state, narrow), c.count) << int(c.virtualKey);
      if (c.count == 1)
      {
         EXPECT_EQ(wide[0], c.character) << int(c.virtualKey);
         EXPECT_EQ(narrow[0], c.character) << int(c.virtualKey);
      }
   }
   // The sided keys count as well as the generic ones.
   U8 state[256] = {};
   // Only the right shift key is marked; the generic VkShift entry stays clear.
   state[VkRShift] = KeyStateDown;
   U16 wide[3] = {};
   ASSERT_EQ(us.toUnicode('Q', 0, state, wide), 1);
   EXPECT_EQ(wide[0], 'Q');
   EXPECT_FALSE(us.isDoubleByte());
}

TEST_F(KeyTablesTest, VirtualKeyAndScanCodeTables)
{
   // The same number means different keys in the two tables: 0x41 is A as a virtual key and F7 as
   // a scan code. 0xB5 is 0x35 with the top bit set, which tells the numpad's divide key from the
   // slash key.
   const struct
   {
      U8 from;
      U16 byVirtualKey;
      U16 byScanCode;
   } cases[] = {
      {0x08, KeyBackspace, Key7},
      {0x21, KeyPageUp, KeyF},
      {0x22, KeyPageDown, KeyG},
      {0x2A, KeyPrint, KeyLShift},
      {0x35, Key5, KeySlash},
      {0x41, KeyA, KeyF7},
      {0x6F, KeyNumpadDivide, None},
      {0x87, KeyF24, None},
      {0xB5, None, KeyNumpadDivide},
      {0x9C, None, KeyNumpadEnter},
      {0xE2, KeyLessThan, None},
      {0xFF, None, None},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(Input::virtualKeyToKeyCode(c.from), c.byVirtualKey) << int(c.from);
      EXPECT_EQ(Input::scanCodeToKeyCode(c.from), c.byScanCode) << int(c.from);
   }
   // The reverse table inverts the scan-code table.
   for (U32 scan = 1; scan < 256; scan++)
   {
      U16 key = Input::scanCodeToKeyCode(U8(scan));
      if (key)
      {
         EXPECT_EQ(Input::keyCodeToScanCode(key), scan) << key;
      }
   }
   // A key without a scan code and an input that is not on the keyboard both give 0.
   EXPECT_EQ(Input::keyCodeToScanCode(KeyF16), 0);
   EXPECT_EQ(Input::keyCodeToScanCode(InputButton0), 0);
}

namespace {

/// A layout whose grave-accent key is a dead key that stays pending until the next
/// translation, and whose 'Q' key has a character on the third layer.
class DeadKeyLayout : public KeyboardLayout
{
public:
   // Changed by each translation of the dead key, so the result of a call depends on the calls
   // before it.
   bool pending = false;

   U8 scanCodeToVirtualKey(U8 scanCode) const override
   {
      return Input::usKeyboardLayout().scanCodeToVirtualKey(scanCode);
   }
   // Goes through toAscii, so that one translation moves the pending state only once whichever
   // form is called.
   S32 toUnicode(U8 vk, U8 scan, const U8 keyState[256], U16 out[3]) override
   {
      U8 narrow[2];
      S32 n = toAscii(vk, scan, keyState, narrow);
      // A dead key returns -1 but still leaves its accent in the first place, so one character is
      // copied for any negative count.
      for (S32 i = 0; i < (n < 0 ? 1 : n); i++)
         out[i] = narrow[i];
      return n;
   }
   S32 toAscii(U8 vk, U8 scan, const U8 keyState[256], U8 out[2]) override
   {
      // With control held the key is not dead and falls through to the US layout, so the third
      // layer of this key stays free of an accent.
      if (vk == VkOem3 && !(keyState[VkControl] & KeyStateDown))
      {
         out[0] = (keyState[VkShift] & KeyStateDown) ? '~' : '`';
         if (pending)
         {
            // A second press gives the accent and clears the pending state.
            pending = false;
            out[1] = out[0];
            return 2;
         }
         pending = true;
         return -1;
      }
      // Control and alt together select the third layer; either one alone is left to the US
      // layout.
      if (vk == 'Q' && (keyState[VkControl] & KeyStateDown) && (keyState[VkMenu] & KeyStateDown))
      {
         out[0] = '@';
         return 1;
      }
      return Input::usKeyboardLayout().toAscii(vk, scan, keyState, out);
   }
};

}  // namespace

TEST_F(KeyTablesTest, DeadKeysAndThirdLayerFromTheLayout)
{
   DeadKeyLayout layout;
   // Installed before the build, since setting a layout alone does not refill the tables.
   Input::setKeyboardLayout(&layout);
   Input::buildKeyTables();

   // The build has to translate a dead key twice. The first call for '`' returns -1 and leaves it
   // pending, the second returns 2 and clears it. Without the second, the shifted call would
   // return 2 instead of -1 and '~' would not be marked as dead.
   KeyCharacters tilde = Input::getKeyCharacters(KeyTilde);
   EXPECT_EQ(tilde.plain, '`');
   EXPECT_TRUE(tilde.plainDead);
   EXPECT_EQ(tilde.shifted, '~');
   EXPECT_TRUE(tilde.shiftedDead);
   EXPECT_FALSE(tilde.thirdDead);
   EXPECT_FALSE(layout.pending);   // every dead key was translated away again

   EXPECT_EQ(Input::getKeyCharacter(KeyQ, 2), '@');
   EXPECT_EQ(Input::getKeyCode('@'), Key2);   // the shifted 2 comes before the third layer
   // Keys that the layout does not treat specially still get their US characters.
   EXPECT_EQ(Input::getKeyCharacter(KeyA, 0), 'a');
}

TEST_F(KeyTablesTest, KeyNames)
{
   // Upper and lower case are alike, and several names may share a code: "enter" and "return" are
   // one key, and "cmd" is alt. Unknown and empty names give None.
   const struct
   {
      const char* name;
      U16 code;
   } cases[] = {
      {"backspace", KeyBackspace}, {"ENTER", KeyReturn}, {"return", KeyReturn},
      {"cmd", KeyAlt},             {"a", KeyA},          {"0", Key0},
      {"numpad7", KeyNumpad7},     {"F24", KeyF24},      {"lessthan", KeyLessThan},
      {"win_apps", KeyWinApps},    {"ropt", KeyROption}, {"button31", InputButton0 + 31},
      {"xpov2", InputPovX2},       {"slider", 0x211},    {"anykey", InputAnyKey},
      {"nosuchkey", None},         {"", None},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Input::getKeyCodeByName(c.name), c.code) << c.name;
   EXPECT_EQ(Input::getKeyCodeByName(nullptr), None);

   // Where a key has several names, one of them is the name given back: "return", not "enter", and
   // "alt", not "cmd".
   EXPECT_STREQ(Input::getKeyName(KeyReturn), "return");
   EXPECT_STREQ(Input::getKeyName(KeyAlt), "alt");
   EXPECT_STREQ(Input::getKeyName(KeyF10), "f10");
   // A code without a name gives null, not an empty string, so callers have to check before using
   // it.
   EXPECT_EQ(Input::getKeyName(122), nullptr);
   // Each name given out must lead back to its own code. The counter is wider than a key code
   // because a U16 would wrap to 0 and never reach the end.
   for (U32 code = 1; code < 0x10000; code++)
   {
      const char* name = Input::getKeyName(U16(code));
      if (name)
      {
         EXPECT_EQ(Input::getKeyCodeByName(name), code) << name;
      }
   }
}

// Needs no key tables and so no fixture. Either outcome of setting the text is accepted, but
// reading must fit it: the copied text after success, and an empty string, not null, after
// failure.
TEST(Clipboard, UnavailableWithoutADisplay)
{
   EXPECT_FALSE(Platform::setClipboard(nullptr));
   // Tests run without the game window, so the clipboard cannot be reached.
   if (!Platform::setClipboard("copied"))
      EXPECT_STREQ(Platform::getClipboard(), "");
   else
      EXPECT_STREQ(Platform::getClipboard(), "copied");
}
