// Action maps: binding texts and names, dispatch of make, move and break events to
// script, the active-map routing, the script interface and input-map files.
#include "sim/actionMap.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleRegistry.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "core/engineServices.h"
#include "platform/platformFile.h"
#include "platform/platformInput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives ActionMap through its C++ calls and through script, and checks what reaches two console
// functions that append to gHits. A test binds one or both of them, feeds hand-built events to a
// map, the routing service or ActionMap::handleEvent, and compares gHits with the expected list in
// call order. Presses that were handled leave entries in a break table shared by the maps, so the
// fixture clears both that table and gHits before a test starts. The file tests also move the
// working directory to a fresh temporary folder, so that relative save paths land there.
std::vector<std::string> gHits;

}  // namespace

// Two recorders with different prefixes let a test tell which of two bindings answered. The value
// arrives as text in argv[1], since argv[0] holds the function's own name.
ConsoleFunction(amHit, void, 2, 2, "amHit(value)")
{
   gHits.push_back(std::string("hit ") + argv[1]);
}

ConsoleFunction(amOther, void, 2, 2, "amOther(value)")
{
   gHits.push_back(std::string("other ") + argv[1]);
}

namespace {

// Where the code goes depends on the action. A move carries its axis in objectType and leaves
// objectInstance at zero, while a make, break or repeat carries the code in objectInstance and
// gets an objectType chosen from the code's range.
InputEvent makeEvent(U8 action, U16 deviceType, U16 code, F32 value = 1.0f, U8 modifiers = 0, U32 instance = 0)
{
   // Value-initialised, so a field not set below, such as objectInstance of a move, is zero rather
   // than leftover stack data.
   InputEvent event{};
   event.deviceType = deviceType;
   event.deviceInstance = instance;
   event.action = action;
   event.modifiers = modifiers;
   event.value = value;
   if (action == InputActionMove)
      event.objectType = code;
   else
   {
      // Codes below the button range are keys and codes above it are POV directions. KeyA thus
      // becomes a key, and the 0x100 used for mouse clicks further down becomes a button.
      event.objectType = code >= InputButton0 && code < InputButton0 + InputButtonCount ? InputObjectButton
                         : code < InputButton0                                         ? InputObjectKey
                                                                                       : InputObjectPov;
      event.objectInstance = code;
   }
   return event;
}

// A break has value 0 and other actions have value 1, which is why a plain binding records "hit 1"
// on the press and "hit 0" on the release.
InputEvent key(U8 action, U16 code, U8 modifiers = 0)
{
   return makeEvent(action, KeyboardDeviceType, code, action == InputActionBreak ? 0.0f : 1.0f, modifiers);
}

class ActionMapTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      Interpreter::install();
      // The table is static and not owned by a map, so a key left pressed by one test could
      // otherwise answer a release in the next.
      ActionMap::clearBreakTable();
      gHits.clear();
   }

   void TearDown() override
   {
      ActionMap::clearBreakTable();
      SimTest::TearDown();
   }

   // The name is set before registration, so the map can be found under it from the moment it is
   // registered. Pass nullptr for a map without a name.
   static ActionMap* newMap(const char* name)
   {
      ActionMap* map = new ActionMap;
      if (name)
         map->assignName(name);
      // An EXPECT is needed here because the fatal ASSERT forms return without a value and do not
      // compile in a function that returns a pointer.
      EXPECT_TRUE(map->registerObject());
      return map;
   }

   // Takes the arguments in script order: device, action, an optional flag string with its values,
   // and the function name last. The argument count tells processBind which of these were given.
   static void bind(ActionMap* map, std::initializer_list<const char*> args)
   {
      std::vector<const char*> argv(args);
      map->processBind(S32(argv.size()), argv.data());
   }

   // Turns a braced list into a vector that can be compared with gHits. The call's parentheses
   // also keep the commas of the list from splitting the arguments of EXPECT_EQ.
   static std::vector<std::string> hits(std::initializer_list<const char*> expected)
   {
      return std::vector<std::string>(expected.begin(), expected.end());
   }
};

// ---- Names ------------------------------------------------------------------------------------

TEST_F(ActionMapTest, BindingTextsParse)
{
   struct Case
   {
      const char* text;
      bool ok;
      U8 flags;
      U8 type;
      U16 code;
   };
   // A modifier word sets the bits for both sides: shift 0x03, ctrl 0x0C, alt or cmd 0x30, opt
   // 0xC0. So "ctrl-alt a" gives 0x0C | 0x30 = 0x3C, and "Shift-bogus-Opt z" gives 0x03 | 0xC0 =
   // 0xC3 because the unknown word is skipped. Standing alone, "cmd" is the alt key itself, and a
   // modifier with no key after it is refused.
   const Case cases[] = {
      {"a", true, 0, 10, KeyA},
      {"A", true, 0, 10, KeyA},
      {"1", true, 0, 10, Key1},
      {"/", true, 0, 10, KeySlash},
      {"shift a", true, 0x03, 10, KeyA},
      {"ctrl-alt a", true, 0x3C, 10, KeyA},
      {"Shift-bogus-Opt z", true, 0xC3, 10, KeyZ},
      {"cmd tab", true, 0x30, 10, KeyTab},
      {"space", true, 0, 10, KeySpace},
      {"comma", true, 0, 10, KeyComma},
      {"doublequote", true, 0, 10, KeyApostrophe},
      {"Grave", true, 0, 10, KeyTilde},
      {"enter", true, 0, 10, KeyReturn},
      {"cmd", true, 0, 10, KeyAlt},
      {"f12", true, 0, 10, KeyF12},
      {"numpadenter", true, 0, 10, KeyNumpadEnter},
      {"lessthan", true, 0, 10, KeyLessThan},
      {"button31", true, 0, 2, 0x11F},
      {"xaxis", true, 0, 3, InputObjectXAxis},
      {"slider", true, 0, 3, InputObjectSlider},
      {"upov", true, 0, 3, InputPovUp},
      {"rpov2", true, 0, 3, InputPovRight2},
      {"anykey", true, 0, 10, InputAnyKey},
      {"nosuchkey", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"shift ", false, 0, 0, 0},
      {"\x01", false, 0, 0, 0},
      {"super2", false, 0, 0, 0},  // no key makes that character on this layout
   };
   for (const Case& c : cases)
   {
      ActionMap::EventDescriptor d{};
      EXPECT_EQ(ActionMap::createEventDescriptor(c.text, &d), c.ok) << c.text;
      // For refused texts just the return value is checked; the contents of the descriptor are
      // left open.
      if (c.ok)
      {
         EXPECT_EQ(d.flags, c.flags) << c.text;
         EXPECT_EQ(d.eventType, c.type) << c.text;
         EXPECT_EQ(d.eventCode, c.code) << c.text;
      }
   }
   // Too long for a binding text: refused rather than cut.
   std::string longText = "shift " + std::string(250, 'x');
   // The prefix and the filler make 6 + 250 = 256 characters.
   ActionMap::EventDescriptor d{};
   EXPECT_FALSE(ActionMap::createEventDescriptor(longText.c_str(), &d));
}

TEST_F(ActionMapTest, KeyStringsAndPrefixes)
{
   struct Case
   {
      U32 code;
      const char* name;
   };
   // Several spellings can parse to one code, but a code has a single name on the way out.
   // KeyReturn also parses from "enter" and KeyAlt from "cmd", yet they come back as "return" and
   // "alt".
   const Case cases[] = {
      {KeyA, "a"},          {KeyZ, "z"},         {Key0, "0"},        {KeyComma, "comma"},
      {KeyTilde, "grave"},  {KeyApostrophe, "apostrophe"},            {KeyBackslash, "backslash"},
      {KeySlash, "/"},      {KeySpace, "space"}, {KeyReturn, "return"}, {KeyAlt, "alt"},
      {KeyF24, "f24"},      {0x103, "button3"},  {InputObjectRZAxis, "rzaxis"},
      {InputPovX2, "xpov2"}, {InputAnyKey, "anykey"},
   };
   for (const Case& c : cases)
   {
      char buffer[32];
      // A fatal check, because the buffer is uninitialised and must not be compared unless the
      // call filled it.
      ASSERT_TRUE(ActionMap::getKeyString(c.code, buffer, sizeof(buffer))) << c.code;
      EXPECT_STREQ(buffer, c.name);
   }
   char buffer[32];
   // 0x300 has no name; the message reports it in decimal, 768.
   EXPECT_FALSE(ActionMap::getKeyString(0x300, buffer, sizeof(buffer)));
   EXPECT_TRUE(printed("ActionMap::getKeyString: no string for action 768"));

   // One side's bit is enough to name a modifier: 0x05 is 0x01 | 0x04 and gives "shift-ctrl ".
   // When alt and opt bits are both set, alt is written as "cmd" and moves to the front, so 0xFF
   // reads "cmd-shift-ctrl-opt " while 0x3F keeps "shift-ctrl-alt ".
   const std::pair<U32, const char*> prefixes[] = {
      {0x00, ""},         {0x01, "shift "},          {0x08, "ctrl "},   {0x05, "shift-ctrl "},
      {0x20, "alt "},     {0x3F, "shift-ctrl-alt "}, {0x40, "opt "},    {0x81, "shift-opt "},
      {0xF0, "cmd-opt "}, {0xFF, "cmd-shift-ctrl-opt "}, {0x2C, "ctrl-alt "},
   };
   for (const auto& [flags, text] : prefixes)
      EXPECT_STREQ(ActionMap::getModifierString(flags), text) << flags;

   // The modifiers 0x11 combine one shift bit (0x01) with one alt bit (0x10).
   InputEvent event = key(InputActionMake, KeyQ, 0x11);
   EXPECT_STREQ(ActionMap::describeInputEvent(event), "shift-alt q");
   // A code without a name empties the whole description; the modifier prefix is not returned
   // alone.
   event.objectInstance = 0x300;
   EXPECT_STREQ(ActionMap::describeInputEvent(event), "");
}

TEST_F(ActionMapTest, DeviceNames)
{
   struct Case
   {
      const char* text;
      bool ok;
      U32 type;
      U32 instance;
   };
   // Device names ignore case, and the trailing digits are the instance, 0 when absent. All the
   // digits count, so "Joystick12" is instance 12, while the minus in "joystick-3" leads to
   // instance 0.
   const Case cases[] = {
      {"keyboard", true, 2, 0}, {"KEYBOARD1", true, 2, 1}, {"mouse", true, 1, 0},
      {"mouse2", true, 1, 2},   {"joystick-3", true, 3, 0}, {"Joystick12", true, 3, 12},
      {"gamepad", false, 0, 0}, {"", false, 0, 0},
   };
   for (const Case& c : cases)
   {
      U32 type = 0, instance = 0;
      EXPECT_EQ(ActionMap::getDeviceTypeAndInstance(c.text, type, instance), c.ok) << c.text;
      if (c.ok)
      {
         EXPECT_EQ(type, c.type) << c.text;
         EXPECT_EQ(instance, c.instance) << c.text;
      }
   }
   char buffer[32];
   ASSERT_TRUE(ActionMap::getDeviceName(MouseDeviceType, 0, buffer, sizeof(buffer)));
   EXPECT_STREQ(buffer, "mouse0");
   // The keyboard's name drops the instance, here 5, whereas mouse and joystick names keep theirs
   // even when it is 0.
   ASSERT_TRUE(ActionMap::getDeviceName(KeyboardDeviceType, 5, buffer, sizeof(buffer)));
   EXPECT_STREQ(buffer, "keyboard");
   ASSERT_TRUE(ActionMap::getDeviceName(JoystickDeviceType, 1, buffer, sizeof(buffer)));
   EXPECT_STREQ(buffer, "joystick1");
   EXPECT_FALSE(ActionMap::getDeviceName(7, 4, buffer, sizeof(buffer)));
   EXPECT_TRUE(printed("ActionMap::getDeviceName: unknown device type specified, 7 (inst: 4)"));
}

// ---- Dispatch ----------------------------------------------------------------------------------

TEST_F(ActionMapTest, ModifiersMatchEitherSideAndFallBackToNone)
{
   // "shift a" is stored with both shift bits, so either side's bit matches it. A modified press
   // looks for a binding with its modifiers first and takes the plain one when there is none.
   ActionMap* map = newMap("AmMods");
   bind(map, {"keyboard", "shift a", "amOther"});
   bind(map, {"keyboard", "a", "amHit"});

   InputEvent press = key(InputActionMake, KeyA, InputModLeftShift);
   EXPECT_TRUE(map->processAction(&press));
   press.modifiers = InputModRightShift;
   EXPECT_TRUE(map->processAction(&press));
   press.modifiers = InputModLeftControl;  // nothing bound with control: the plain binding
   EXPECT_TRUE(map->processAction(&press));
   // Nothing is bound to b, so the event is declined and adds no fourth entry to gHits.
   press.objectInstance = KeyB;
   EXPECT_FALSE(map->processAction(&press));
   EXPECT_EQ(gHits, hits({"other 1", "other 1", "hit 1"}));
}

TEST_F(ActionMapTest, AnyKeyTakesLettersButNotDigitsOrArrows)
{
   ActionMap* map = newMap("AmAny");
   bind(map, {"keyboard", "anykey", "amOther"});
   // This binding does not last: giving amHit to "1" on the next line takes it off "a", since a
   // map holds a function once. The press of a below therefore finds the "anykey" binding.
   bind(map, {"keyboard", "a", "amHit"});
   bind(map, {"keyboard", "1", "amHit"});

   // The flag says whether the map handles the press. Key1 is handled through its own binding, but
   // Key5 and the arrows have none and "anykey" does not cover them.
   const std::pair<U16, bool> cases[] = {{KeyA, true},  {KeyZ, true},     {KeyF1, true},
                                         {Key1, true},  {Key5, false},    {KeyLeft, false},
                                         {KeyDown, false}};
   for (const auto& [code, handled] : cases)
   {
      InputEvent press = key(InputActionMake, code);
      EXPECT_EQ(map->processAction(&press), handled) << code;
   }
   // The digit reaches its own binding; only codes 33 to 126 go to "anykey".
   EXPECT_EQ(gHits, hits({"other 1", "other 1", "other 1", "hit 1"}));
}

TEST_F(ActionMapTest, ValueTransforms)
{
   ActionMap* map = newMap("AmValues");
   // One function per map: a second binding of a function moves it.
   bind(map, {"joystick0", "xaxis", "SD", "-0.1 0.1", "2", "amHit"});
   // Inversion of a key without R is 1 - value, so the press gives 0 and the release gives 1.
   bind(map, {"keyboard", "i", "I", "amOther"});
   // Four bindings share two recorders, so they are spread over two maps.
   ActionMap* more = newMap("AmValues2");
   bind(more, {"keyboard", "r", "RI", "amHit"});
   bind(more, {"mouse0", "xaxis", "SDI", "-5 5", "3", "amOther"});

   struct Case
   {
      InputEvent event;
      const char* expected;
   };
   // For the joystick, 0.05 and -0.05 lie inside -0.1..0.1 and become 0, while 0.8 lies outside
   // and is scaled by 2 to 1.6. The mouse value 1 passes despite its -5..5 zone and becomes 1 * 3
   // negated, -3.
   const Case cases[] = {
      {makeEvent(InputActionMove, JoystickDeviceType, InputObjectXAxis, 0.05f), "hit 0"},
      {makeEvent(InputActionMove, JoystickDeviceType, InputObjectXAxis, -0.05f), "hit 0"},
      {makeEvent(InputActionMove, JoystickDeviceType, InputObjectXAxis, 0.8f), "hit 1.6"},
      {key(InputActionMake, KeyI), "other 0"},
      {key(InputActionBreak, KeyI), "other 1"},
      {key(InputActionMake, KeyR), "hit -1"},
      {key(InputActionBreak, KeyR), "hit 1"},
      // Mouse axes have no dead zone.
      {makeEvent(InputActionMove, MouseDeviceType, InputObjectXAxis, 1.0f), "other -3"},
   };
   for (const Case& c : cases)
   {
      gHits.clear();
      // The second map is asked just when the first declines. No event here is bound in both, so
      // exactly one call is recorded.
      EXPECT_TRUE(map->processAction(&c.event) || more->processAction(&c.event));
      EXPECT_EQ(gHits, hits({c.expected}));
   }
}

TEST_F(ActionMapTest, OnlyHandledMakesReleaseAndRepeatsAreDeclined)
{
   ActionMap* map = newMap("AmBreaks");
   bind(map, {"keyboard", "a", "amHit"});
   // No press came before this release, so there is no recorded entry for it to answer, although
   // the key is bound.
   InputEvent release = key(InputActionBreak, KeyA);
   EXPECT_FALSE(map->processAction(&release));
   InputEvent repeat = key(InputActionRepeat, KeyA);
   EXPECT_FALSE(map->processAction(&repeat));

   // Two presses without a release leave one pending release.
   InputEvent press = key(InputActionMake, KeyA);
   map->processAction(&press);
   map->processAction(&press);
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 1u);
   // The release uses up the pending entry, which is why sending the same release again is
   // declined.
   EXPECT_TRUE(map->processAction(&release));
   EXPECT_FALSE(map->processAction(&release));
   EXPECT_EQ(gHits, hits({"hit 1", "hit 1", "hit 0"}));
}

TEST_F(ActionMapTest, CommandBindingsEvaluateMakeAndBreak)
{
   ActionMap* map = newMap("AmCmds");
   bind(map, {"keyboard", "k", "amOther"});
   // Replaces the function binding on the same key. The first text is evaluated on the press and
   // the second on the release.
   map->processBindCmd("keyboard", "k", "amHit(\"down\");", "amHit(\"up\");");
   // With an empty release text the release still counts as handled but runs nothing, so "hit
   // click" is the last entry.
   map->processBindCmd("mouse0", "button0", "amHit(\"click\");", "");

   InputEvent press = key(InputActionMake, KeyK);
   InputEvent release = key(InputActionBreak, KeyK);
   EXPECT_TRUE(map->processAction(&press));
   EXPECT_TRUE(map->processAction(&release));
   InputEvent click = makeEvent(InputActionMake, MouseDeviceType, 0x100);
   InputEvent unclick = makeEvent(InputActionBreak, MouseDeviceType, 0x100, 0.0f);
   EXPECT_TRUE(map->processAction(&click));
   EXPECT_TRUE(map->processAction(&unclick));
   // The function bound before bindCmd is not called on the release.
   EXPECT_EQ(gHits, hits({"hit down", "hit up", "hit click"}));

   // An axis and "xpov" report movement and have no press or release to attach two commands to. A
   // single POV direction such as "upov" is pressed and released, so it is accepted.
   EXPECT_FALSE(map->processBindCmd("joystick0", "yaxis", "a();", "b();"));
   EXPECT_FALSE(map->processBindCmd("joystick0", "xpov", "a();", "b();"));
   EXPECT_TRUE(printed("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."));
   EXPECT_TRUE(map->processBindCmd("joystick0", "upov", "a();", "b();"));
}

TEST_F(ActionMapTest, OneFunctionPerMapAndUnbind)
{
   ActionMap* map = newMap("AmRebind");
   bind(map, {"keyboard", "j", "amHit"});
   // Function names are compared without regard to case, so "AMHIT" is the same function and moves
   // from j to space.
   bind(map, {"keyboard", "space", "AMHIT"});
   EXPECT_STREQ(map->getCommand("keyboard", "j"), "");
   EXPECT_STREQ(map->getBinding("amHit"), "keyboard\tspace");

   bind(map, {"keyboard", "ctrl-shift x", "amOther"});
   // Modifiers come back in a fixed order, whatever order they were bound in, and the unbind below
   // finds the same binding through that other spelling.
   EXPECT_STREQ(map->getBinding("amOther"), "keyboard\tshift-ctrl x");
   map->processUnbind("keyboard", "shift-ctrl x");
   EXPECT_STREQ(map->getBinding("amOther"), "");
   // There is no plain binding of x either, so the fallback to no modifiers finds nothing.
   InputEvent press = key(InputActionMake, KeyX, InputModLeftShift | InputModLeftControl);
   EXPECT_FALSE(map->processAction(&press));
}

// ---- Script interface ----------------------------------------------------------------------------

TEST_F(ActionMapTest, ScriptMethodsAndTheirMessages)
{
   // The flag letters may come in a different order, here "DIS". Their values still go dead zone
   // first, then scale, with the function name last.
   Con::evaluate("new ActionMap(AmScript);"
                 "AmScript.bind(keyboard, \"shift q\", amHit);"
                 "AmScript.bind(joystick1, yaxis, \"DIS\", \"-0.25 0.5\", 4, amOther);"
                 "AmScript.bindCmd(mouse, button1, \"amHit(1);\", \"\");");
   // The cast gives null both when the name is missing and when it belongs to another class, so
   // one check covers both.
   ActionMap* map = dynamic_cast<ActionMap*>(Sim::findObject("AmScript"));
   ASSERT_NE(map, nullptr);
   EXPECT_TRUE(Sim::getActionMapGroup()->isMember(map));

   struct Case
   {
      const char* expression;
      const char* result;
   };
   // A command binding returns the press text, a tab and the release text, so an empty release
   // text leaves a trailing tab. Queries match modifiers exactly: "q" does not find "shift q" and
   // yields the defaults, scale 1, not inverted and an empty dead zone, whereas a bound key
   // without a zone yields "0 0".
   const Case cases[] = {
      {"AmScript.getCommand(keyboard, \"shift q\")", "amHit"},
      {"AmScript.getCommand(mouse0, button1)", "amHit(1);\t"},
      {"AmScript.getCommand(keyboard, z)", ""},
      {"AmScript.getBinding(amOther)", "joystick1\tyaxis"},
      {"AmScript.isInverted(joystick1, yaxis)", "1"},
      {"AmScript.isInverted(keyboard, \"shift q\")", "0"},
      {"AmScript.getScale(joystick1, yaxis)", "4"},
      {"AmScript.getScale(keyboard, \"shift q\")", "1"},
      {"AmScript.getDeadZone(joystick1, yaxis)", "-0.25 0.5"},
      {"AmScript.getDeadZone(keyboard, \"shift q\")", "0 0"},
      {"AmScript.getDeadZone(keyboard, q)", ""},
      {"AmScript.getScale(keyboard, q)", "1"},
      {"AmScript.isInverted(keyboard, q)", "0"},
   };
   for (const Case& c : cases)
   {
      std::string text = std::string("$amResult = ") + c.expression + ";";
      // The result is parked in a script global so that it can be read back as text and compared
      // exactly.
      Con::evaluate(text.c_str());
      EXPECT_STREQ(Con::getVariable("$amResult"), c.result) << c.expression;
   }
   EXPECT_TRUE(printed("The input event specified by keyboard q is not in this action map!"));

   // The result field holds the expected console line in this table. "D" lacks its dead zone, and
   // "S" takes one value but is given two.
   const Case errors[] = {
      {"AmScript.bind(gamepad, a, amHit);", "processBind: unknown device: gamepad"},
      {"AmScript.bind(keyboard, nosuch, amHit);", "Could not create a description for binding: nosuch"},
      {"AmScript.bind(keyboard, a, \"D\", amHit);", "Improperly specified bind for key: D"},
      {"AmScript.bind(keyboard, a, \"S\", 2, 3, amHit);", "Improperly specified bind for key: S"},
      {"AmScript.bindCmd(wheel, a, \"\", \"\");", "processBindCmd: unknown device: wheel"},
   };
   for (const Case& c : errors)
   {
      // Cleared for each row, so that an earlier row's message cannot satisfy the check.
      lines().clear();
      Con::evaluate(c.expression);
      EXPECT_TRUE(printed(c.result)) << c.expression;
   }
   // Refused binds leave the map as it was.
   Con::evaluate("$amResult = AmScript.getCommand(keyboard, a);");
   EXPECT_STREQ(Con::getVariable("$amResult"), "");
}

// ---- Active maps and routing ------------------------------------------------------------------------

TEST_F(ActionMapTest, RoutingOffersGlobalFirstThenMostRecentlyPushed)
{
   ActionMapService& service = EngineServices::actionMaps();
   // Must come first: it creates the map that getGlobalActionMap returns and puts it at the front
   // of the active set.
   service.createGlobalActionMap();
   ActionMap* global = ActionMap::getGlobalActionMap();
   ASSERT_NE(global, nullptr);
   EXPECT_EQ(Sim::getActiveActionMapSet()->first(), global);

   ActionMap* first = newMap("AmFirst");
   ActionMap* second = newMap("AmSecond");
   Con::evaluate("AmFirst.push(); AmSecond.push();");
   // Both maps bind a, and the later pushed AmSecond wins it. AmSecond does not bind b, so that
   // press passes on to AmFirst. Both cases record "other 1", but from different maps.
   bind(first, {"keyboard", "a", "amHit"});
   bind(second, {"keyboard", "a", "amOther"});
   bind(first, {"keyboard", "b", "amOther"});
   bind(global, {"keyboard", "g", "amHit"});

   const std::pair<U16, const char*> cases[] = {{KeyA, "other 1"}, {KeyB, "other 1"}};
   for (const auto& [code, expected] : cases)
   {
      gHits.clear();
      InputEvent press = key(InputActionMake, code);
      // The global map binds g alone, so it declines these presses and leaves them to the active
      // maps.
      EXPECT_FALSE(service.processGlobal(press));
      EXPECT_TRUE(service.processActive(press));
      EXPECT_EQ(gHits, hits({expected}));
   }
   InputEvent pressG = key(InputActionMake, KeyG);
   EXPECT_TRUE(service.processGlobal(pressG));

   // Popped, the second map no longer answers; the global map sees every release.
   Con::evaluate("AmSecond.pop();");
   gHits.clear();
   // This press replaces the release still pending from the earlier press of a, which belonged to
   // amOther. The release below is therefore "hit 0" and not "other 0".
   InputEvent press = key(InputActionMake, KeyA);
   EXPECT_TRUE(service.processActive(press));
   InputEvent release = key(InputActionBreak, KeyA);
   // The global map has no binding for a. It handles the release because releases are looked up in
   // the shared break table and not in a map's own bindings.
   EXPECT_TRUE(service.processGlobal(release));
   EXPECT_EQ(gHits, hits({"hit 1", "hit 0"}));

   // Without the global map (popped, then deleted) events still route safely.
   Con::evaluate("GlobalActionMap.pop();");
   // Popped but not yet deleted, the global map still binds g, yet it is no longer offered the
   // event.
   EXPECT_FALSE(service.processGlobal(pressG));
   Con::evaluate("GlobalActionMap.delete();");
   EXPECT_EQ(ActionMap::getGlobalActionMap(), nullptr);
   EXPECT_FALSE(service.processGlobal(pressG));
   EXPECT_TRUE(service.processActive(press));
}

TEST_F(ActionMapTest, ReleaseReachesTheBindingAfterItsMapWasPopped)
{
   ActionMap* map = newMap("AmPopped");
   Con::evaluate("AmPopped.push();");
   bind(map, {"keyboard", "a", "amHit"});
   InputEvent press = key(InputActionMake, KeyA);
   EXPECT_TRUE(ActionMap::handleEvent(&press));
   // The press recorded which function to call, so the release no longer depends on its map being
   // active. The map pushed in its place has no binding for a and does not get in the way.
   Con::evaluate("AmPopped.pop();");
   ActionMap* other = newMap("AmOtherMap");
   Con::evaluate("AmOtherMap.push();");
   InputEvent release = key(InputActionBreak, KeyA);
   EXPECT_TRUE(ActionMap::handleEvent(&release));
   EXPECT_EQ(gHits, hits({"hit 1", "hit 0"}));
   EXPECT_NE(other, nullptr);
}

TEST_F(ActionMapTest, HandlersMayPopUnbindOrDeleteTheirOwnMap)
{
   // Each handler changes the map whose binding is running. The one on e goes furthest: it rebinds
   // its own key, which replaces the command being evaluated, and then deletes the map.
   Con::evaluate("function amDeleteSelf(%v) { amHit(%v); AmSelf.delete(); }"
                 "function amUnbindSelf(%v) { amHit(%v); AmSelf2.unbind(keyboard, u); AmSelf2.pop(); }"
                 "new ActionMap(AmSelf); AmSelf.push();"
                 "AmSelf.bind(keyboard, d, amDeleteSelf);"
                 "AmSelf.bindCmd(keyboard, e, \"AmSelf.bind(keyboard, e, amOther); AmSelf.delete();\", \"amHit(released);\");"
                 "new ActionMap(AmSelf2); AmSelf2.push();"
                 "AmSelf2.bind(keyboard, u, amUnbindSelf);");

   InputEvent pressU = key(InputActionMake, KeyU);
   EXPECT_TRUE(ActionMap::handleEvent(&pressU));
   // Unbinding and popping took the map out of the active set but left the object alive.
   EXPECT_EQ(Sim::findObject("AmSelf2") != nullptr, true);
   EXPECT_FALSE(Sim::getActiveActionMapSet()->isMember(Sim::findObject("AmSelf2")));

   InputEvent pressE = key(InputActionMake, KeyE);
   EXPECT_TRUE(ActionMap::handleEvent(&pressE));
   EXPECT_EQ(Sim::findObject("AmSelf"), nullptr);

   // The handler on e deleted AmSelf, so it is created anew before d can be tested.
   Con::evaluate("new ActionMap(AmSelf); AmSelf.push(); AmSelf.bind(keyboard, d, amDeleteSelf);");
   InputEvent pressD = key(InputActionMake, KeyD);
   EXPECT_TRUE(ActionMap::handleEvent(&pressD));
   EXPECT_EQ(Sim::findObject("AmSelf"), nullptr);

   // Every release is still delivered as recorded at the press.
   for (U16 code : {KeyU, KeyE, KeyD})
   {
      InputEvent release = key(InputActionBreak, code);
      // An empty, unnamed map that was never pushed is enough to deliver a release, because the
      // break table is shared.
      ActionMap* any = newMap(nullptr);
      EXPECT_TRUE(any->processAction(&release)) << code;
      any->deleteObject();
   }
   // The presses of u and d give the first two entries; the press of e records none. The releases
   // follow in the order u, e, d. For e the text stored at the press runs, not the amOther bound
   // while it was being handled.
   EXPECT_EQ(gHits, hits({"hit 1", "hit 1", "hit 0", "hit released", "hit 0"}));
}

// ---- Input-map files --------------------------------------------------------------------------------

class ActionMapFileTest : public ActionMapTest
{
protected:
   fs::path mRoot;
   std::string mOldCwd;

   void SetUp() override
   {
      ActionMapTest::SetUp();
      std::string pattern = (fs::temp_directory_path() / "actionMap.XXXXXX").string();
      // mkdtemp writes the generated name over the X characters, so it needs the string's own
      // writable buffer.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      // The temporary directory may be reached through a symbolic link; the canonical form gives
      // one settled path for the later checks.
      mRoot = fs::canonical(pattern);
      mOldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.string().c_str()));
      ResourceManager::create();
   }

   void TearDown() override
   {
      ResourceManager::destroy();
      // Undoes SetUp in reverse. The working directory is left before it is removed, and the old
      // one is restored for the tests that follow.
      Platform::setCurrentDirectory(mOldCwd.c_str());
      fs::remove_all(mRoot);
      ActionMapTest::TearDown();
   }

   // A missing file reads as an empty string, so a failed save shows up as a mismatch. Binary mode
   // keeps line ends exactly as written.
   std::string readFile(const char* relative)
   {
      std::ifstream in(mRoot / relative, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
};

TEST_F(ActionMapFileTest, SaveWritesScriptThatRecreatesTheMap)
{
   Con::evaluate("new ActionMap(AmSave);"
                 "AmSave.bind(keyboard, a, amHit);"
                 "AmSave.bind(joystick1, \"shift xaxis\", \"RDIS\", \"-0.1 0.25\", 2.5, amOther);"
                 "AmSave.bindCmd(mouse0, button2, \"amHit(\\\"x\\\");\", \"\");"
                 "AmSave.save(\"maps/one.cs\");");
   // The flags are written in the order SRDI although they were bound as "RDIS". The script first
   // deletes a map of the same name, so running it again replaces the map instead of adding a
   // second one. The maps folder did not exist, so saving has to create it.
   EXPECT_EQ(readFile("maps/one.cs"),
             "// Quoril Input Map File\n"
             "if (isObject(AmSave)) AmSave.delete();\n"
             "new ActionMap(AmSave);\n"
             "AmSave.bind(keyboard, \"a\", amHit);\n"
             "AmSave.bind(joystick1, \"shift xaxis\", SRDI, \"-0.1 0.25\", 2.5, amOther);\n"
             "AmSave.bindCmd(mouse0, \"button2\", \"amHit(\\\"x\\\");\", \"\");\n");

   // Appending adds the map's lines without the header comment.
   Con::evaluate("new ActionMap(AmMore); AmMore.bind(keyboard, \"ctrl f1\", amHit); AmMore.save(\"maps/one.cs\", true);");
   std::string text = readFile("maps/one.cs");
   EXPECT_NE(text.find("new ActionMap(AmSave);"), std::string::npos);
   // The leading newline in the searched text shows that the appended part starts on a line of its
   // own.
   EXPECT_NE(text.find("\nif (isObject(AmMore)) AmMore.delete();\nnew ActionMap(AmMore);\n"
                       "AmMore.bind(keyboard, \"ctrl f1\", amHit);\n"),
             std::string::npos);

   // Without a file name the lines go to the console.
   lines().clear();
   Con::evaluate("AmMore.save();");
   EXPECT_TRUE(printed("AmMore.bind(keyboard, \"ctrl f1\", amHit);"));
}

TEST_F(ActionMapFileTest, SavedTextKeepsHostileTextsAsData)
{
   // Commands and a function name that would run as code if written bare.
   const char* make = "amHit(\"a\"); } amOther(\"injected\"); { \\";
   ActionMap* map = newMap("AmHostile");
   // The release text closes a quote, starts a comment and holds a newline and a control
   // character, which would each upset a string written without escapes.
   map->processBindCmd("keyboard", "a", make, "\"); amOther(\"b\"); //\n\x01");
   bind(map, {"keyboard", "b", "x(); amOther(\"fn\")"});
   // A script keyword, which would not parse as a function name if written bare.
   bind(map, {"keyboard", "c", "return"});
   Con::evaluate("AmHostile.save(\"maps/hostile.cs\");");
   std::string text = readFile("maps/hostile.cs");
   ASSERT_FALSE(text.empty());

   // Copied into strings because running the saved script deletes the map they come from. After
   // that, map must not be used and loaded takes its place.
   std::string saved[3] = {map->getCommand("keyboard", "a"), map->getCommand("keyboard", "b"),
                           map->getCommand("keyboard", "c")};
   Con::evaluate(text.c_str());
   ActionMap* loaded = dynamic_cast<ActionMap*>(Sim::findObject("AmHostile"));
   ASSERT_NE(loaded, nullptr);
   // Loading must bind the texts without running them, so neither recorder was called.
   EXPECT_EQ(gHits, hits({}));
   EXPECT_EQ(loaded->getCommand("keyboard", "a"), saved[0]);
   EXPECT_EQ(loaded->getCommand("keyboard", "b"), saved[1]);
   EXPECT_EQ(loaded->getCommand("keyboard", "c"), saved[2]);

   // A map name that is not a plain identifier is written as a quoted string.
   const char* oddName = "Am Odd\"); amOther(\"name\"); %x = (\"";
   ActionMap* odd = newMap(oddName);
   bind(odd, {"keyboard", "q", "amHit"});
   odd->dumpActionMap("maps/odd.cs", false);
   std::string oddText = readFile("maps/odd.cs");
   ASSERT_FALSE(oddText.empty());
   // This replaces the map too, so odd is not used again and the new object is looked up by name.
   Con::evaluate(oddText.c_str());
   EXPECT_EQ(gHits, hits({}));
   ActionMap* reloaded = dynamic_cast<ActionMap*>(Sim::findObject(oddName));
   ASSERT_NE(reloaded, nullptr);
   EXPECT_STREQ(reloaded->getCommand("keyboard", "q"), "amHit");
   // AmHostile and the oddly named map were each replaced by their reload, so two maps remain and
   // not four.
   EXPECT_EQ(Sim::getActionMapGroup()->size(), 2u);
}

TEST_F(ActionMapFileTest, SaveRefusesBadPathsAndUnnamedMaps)
{
   ActionMap* map = newMap("AmPaths");
   bind(map, {"keyboard", "a", "amHit"});
   // One path each for a parent folder, an absolute path, a drive letter and a home directory. The
   // message quotes the path as it was given.
   for (const char* path : {"../escape.cs", "/tmp/abs.cs", "c:/x.cs", "~/x.cs"})
   {
      lines().clear();
      map->dumpActionMap(path, false);
      EXPECT_TRUE(printed(std::string("Unable to open file '") + path + "' for writing.")) << path;
   }
   EXPECT_FALSE(fs::exists(mRoot.parent_path() / "escape.cs"));

   // The saved script refers to the map by name in its lines, so a map without one cannot be
   // written. No file is left behind either.
   ActionMap* unnamed = newMap(nullptr);
   bind(unnamed, {"keyboard", "a", "amHit"});
   lines().clear();
   unnamed->dumpActionMap("unnamed.cs", false);
   EXPECT_TRUE(printed("ActionMap::save - the map has no name."));
   EXPECT_FALSE(fs::exists(mRoot / "unnamed.cs"));
}

}  // namespace
