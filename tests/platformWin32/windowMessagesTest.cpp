// The window procedure and the translation of window messages into game events.
#include "platformWin32/winWindow.h"
#include "platformWin32/winDirectInput.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "platform/stringTable.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Console output gathered by collect. It is a global because the console takes a plain function
// with no place for a fixture pointer, so SetUp has to empty it before each test.
std::vector<std::string> gLines;
// One string per console command that reached recordCall, in call order, so a test can compare the
// whole sequence at once.
std::vector<std::string> gCalls;

void collect(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

// argv[0] is the command's own name, so a call with one argument is stored as "windowFocusChanged
// 0" and a call without arguments as just "PauseGame".
void recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   gCalls.push_back(call);
}

// Receives what the platform posts and keeps key, button and axis input apart from pointer moves.
// Other event types are dropped, so a test's counts cover these two kinds alone.
class CaptureGame : public GameInterface
{
public:
   std::vector<InputEvent> inputs;
   std::vector<MouseMoveEvent> moves;
   U32 refreshes = 0;

   void postEvent(const GameEvent& event) override
   {
      if (event.type == InputEventType)
      {
         // The event arrives as a reference to its base, and the copy takes sizeof(e) bytes from
         // that address. This holds only while a sender that sets this type passes a complete
         // InputEvent. The cast to void* keeps compilers from warning about a raw copy into a
         // class type.
         InputEvent e;
         std::memcpy(static_cast<void*>(&e), &event, sizeof(e));
         inputs.push_back(e);
      }
      else if (event.type == MouseMoveEventType)
      {
         MouseMoveEvent e;
         std::memcpy(static_cast<void*>(&e), &event, sizeof(e));
         moves.push_back(e);
      }
   }
   // Only counted. The activation test expects one refresh over a switch away and back.
   void refreshWindow() override { refreshes++; }
};

// Stands in for the host's window services so that tests run without a display. Its state is plain
// fields: a test moves the cursor or changes the foreground by assignment, and reads back whether
// the code clipped or captured.
class FakeWindow : public Host::WindowServices
{
public:
   // A running count, not a flag: every hide lowers it and every show raises it, and below zero
   // the cursor counts as hidden. Unmatched calls therefore show up as a value other than 0.
   S32 count = 0;
   S32 cursorX = 0, cursorY = 0;
   Host::WindowRect rect;
   bool clipped = false;
   bool captured = false;
   bool foreground = true;
   bool caps = false;

   S32 showCursor(bool show) override { return count += show ? 1 : -1; }
   S32 cursorDisplayCount() override { return count; }
   void setCapture(bool capture) override { captured = capture; }
   // Null releases the clip. Only the fact of clipping is kept, not the rectangle.
   void clipCursor(const Host::WindowRect* r) override { clipped = r != nullptr; }
   bool getCursorPos(S32& x, S32& y) override
   {
      x = cursorX;
      y = cursorY;
      return true;
   }
   // Stores the position and sends no mouse message, so recentring the cursor in a test causes no
   // further motion by itself.
   void setCursorPos(S32 x, S32 y) override
   {
      cursorX = x;
      cursorY = y;
   }
   bool getWindowRect(Host::WindowRect& r) override
   {
      r = rect;
      return true;
   }
   bool isForeground() override { return foreground; }
   void setForeground() override {}
   bool capsLockToggled() override { return caps; }
};

Host::Message message(U32 number, U64 wParam = 0, S64 lParam = 0)
{
   Host::Message m;
   m.window = 1;
   m.message = number;
   m.wParam = wParam;
   m.lParam = lParam;
   return m;
}

// A release ignores previouslyDown and passes true, since a key going up was down before; the
// transition argument is likewise true only for releases. With system set, the WM_SYSKEY pair is
// used, as for key(true, 0x12, 0x38, false, false, true), the left alt press.
Host::Message key(bool down, U8 vk, U8 scan, bool extended = false, bool previouslyDown = false, bool system = false)
{
   U32 number = down ? (system ? Host::WM_SYSKEYDOWN : Host::WM_KEYDOWN) : (system ? Host::WM_SYSKEYUP : Host::WM_KEYUP);
   return message(number, vk, Host::keyMessageParam(scan, extended, down ? previouslyDown : true, !down, system));
}

class WindowMessages : public ::testing::Test
{
protected:
   CaptureGame game;
   FakeWindow window;
   Host::WindowServices* previousServices = nullptr;
   // Both copies are taken when the fixture is constructed, which is before SetUp replaces the
   // hooks, so TearDown can put back what was there earlier.
   PlatformHooks savedPlatformHooks = gPlatformHooks;
   WindowHooks savedWindowHooks = gWindowHooks;

   void SetUp() override
   {
      // The table outlives the fixture: the first test creates it when nobody has, and later ones
      // reuse it.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::addConsumer(collect);
      gLines.clear();
      gCalls.clear();
      // The argument limits include the command name, so 2 means one real argument. playBGM and
      // UnPauseGame are left unregistered because the activation test depends on both being
      // undefined.
      Con::addCommand(nullptr, "windowFocusChanged", recordCall, "", 2, 2);
      Con::addCommand(nullptr, "PauseGame", recordCall, "", 1, 1);

      // The centre of this rectangle is ((100 + 740) / 2, (100 + 580) / 2) = (420, 340), which the
      // locked mouse test expects as the cursor's resting place.
      window.rect = {100, 100, 740, 580};
      previousServices = Host::setWindowServices(&window);
      // The hooks are emptied before the two install calls, so nothing an earlier test or other
      // setup had placed in them stays active.
      gPlatformHooks = PlatformHooks();
      gWindowHooks = WindowHooks();
      Platform::installWindowHooks();
      Input::installHooks();
      Input::destroy();
      Platform::resetWindowState();
      Platform::resetKeyboardState();
      // Window messages become game events only while this is set, so every test that expects
      // input needs it.
      gPlatformState.queueWindowMessages = true;
      gPlatformState.focusLost = false;
      Host::resetMessageQueue();
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      Platform::resetWindowState();
      Platform::resetKeyboardState();
      gPlatformState.queueWindowMessages = false;
      gPlatformState.focusLost = false;
      gPlatformHooks = savedPlatformHooks;
      gWindowHooks = savedWindowHooks;
      // The fake is a member of the fixture, so the host must stop pointing at it before the
      // fixture is destroyed.
      Host::setWindowServices(previousServices);
      Host::resetMessageQueue();
   }

   // Hands each message straight to the dispatcher and leaves out the host queue. The resulting
   // events are already in game when this returns.
   void send(const std::vector<Host::Message>& messages)
   {
      for (const Host::Message& m : messages)
         Platform::dispatchWindowMessage(m);
   }

   static bool sawLine(const std::string& text)
   {
      for (const std::string& line : gLines)
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
};

// The parts of a key event that differ between rows. Device, object type and instance are the same
// for all of them, and the value follows from the action.
struct KeyExpect
{
   U16 code;
   U8 action;
   U8 modifiers;
   U16 character;
};

// In each row below, every message yields exactly one event, in the same order.
struct KeyCase
{
   const char* name;
   std::vector<Host::Message> messages;
   std::vector<KeyExpect> events;
};

// Both shifts send virtual key 0x10 and are told apart by scan code, 0x2A or 0x36, while control,
// alt and enter are told apart by the extended flag. Modifiers describe what is held at that
// moment: 'A' gets 0x02 on both press and release because the right shift goes up after it.
TEST_F(WindowMessages, KeyMessagesBecomeKeyEvents)
{
   // The character already reflects shift, caps lock and control: Q alone gives 'q', A under shift
   // gives 'A', and C under right control gives 0x03. Keys that produce no text carry 0.
   const KeyCase cases[] = {
      {"right shift carries no modifier itself; a letter under it carries 0x02",
       {key(true, 0x10, 0x36), key(true, 'A', 0x1E), key(false, 'A', 0x1E), key(false, 0x10, 0x36)},
       {{KeyRShift, InputActionMake, 0, 0}, {KeyA, InputActionMake, 0x02, 'A'}, {KeyA, InputActionBreak, 0x02, 'A'},
        {KeyRShift, InputActionBreak, 0, 0}}},
      {"left shift", {key(true, 0x10, 0x2A), key(false, 0x10, 0x2A)},
       {{KeyLShift, InputActionMake, 0, 0}, {KeyLShift, InputActionBreak, 0, 0}}},
      {"a held key repeats",
       {key(true, 'Q', 0x10), key(true, 'Q', 0x10, false, true), key(true, 'Q', 0x10, false, true),
        key(false, 'Q', 0x10)},
       {{KeyQ, InputActionMake, 0, 'q'}, {KeyQ, InputActionRepeat, 0, 'q'}, {KeyQ, InputActionRepeat, 0, 'q'},
        {KeyQ, InputActionBreak, 0, 'q'}}},
      {"keypad enter and main enter", {key(true, 0x0D, 0x1C, true), key(true, 0x0D, 0x1C)},
       {{KeyNumpadEnter, InputActionMake, 0, '\r'}, {KeyReturn, InputActionMake, 0, '\r'}}},
      {"right control, then a control character",
       {key(true, 0x11, 0x1D, true), key(true, 'C', 0x2E), key(false, 0x11, 0x1D, true)},
       {{KeyRControl, InputActionMake, 0, 0}, {KeyC, InputActionMake, 0x08, 0x03}, {KeyRControl, InputActionBreak, 0, 0}}},
      {"left and right alt as system keys", {key(true, 0x12, 0x38, false, false, true), key(true, 0x12, 0x38, true, false, true)},
       {{KeyLAlt, InputActionMake, 0, 0}, {KeyRAlt, InputActionMake, 0, 0}}},
      {"keypad divide is read by its scan code", {key(true, 0x6F, 0x35, true)}, {{KeySlash, InputActionMake, 0, '/'}}},
      {"function key by virtual key", {key(true, 0x70, 0x3B)}, {{KeyF1, InputActionMake, 0, 0}}},
      {"caps lock toggles the letters' case",
       {key(true, 0x14, 0x3A), key(false, 0x14, 0x3A), key(true, 'B', 0x30), key(true, 0x14, 0x3A), key(true, 'B', 0x30)},
       {{KeyCapsLock, InputActionMake, 0, 0}, {KeyCapsLock, InputActionBreak, 0, 0}, {KeyB, InputActionMake, 0, 'B'},
        {KeyCapsLock, InputActionMake, 0, 0}, {KeyB, InputActionMake, 0, 'b'}}},
   };
   for (const KeyCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Some rows end with keys still down, such as the two alts, so each row has to start from
      // cleared state or their modifiers would leak into the next one.
      game.inputs.clear();
      Platform::resetWindowState();
      Platform::resetKeyboardState();
      // The caps lock row counts from off: the first press makes B give 'B', and the second makes
      // it give 'b'.
      gPlatformState.capsLock = false;
      send(c.messages);
      // Stops the test on a mismatch, because the loop below indexes game.inputs by the expected
      // count.
      ASSERT_EQ(c.events.size(), game.inputs.size());
      for (size_t i = 0; i < c.events.size(); i++)
      {
         const InputEvent& e = game.inputs[i];
         SCOPED_TRACE(i);
         EXPECT_EQ(KeyboardDeviceType, e.deviceType);
         EXPECT_EQ(InputObjectKey, e.objectType);
         EXPECT_EQ(0u, e.deviceInstance);
         EXPECT_EQ(c.events[i].code, e.objectInstance);
         EXPECT_EQ(c.events[i].action, e.action);
         EXPECT_EQ(c.events[i].modifiers, e.modifiers);
         EXPECT_EQ(c.events[i].character, e.character);
         EXPECT_EQ(e.action == InputActionBreak ? 0.0f : 1.0f, e.value);
      }
   }
}

TEST_F(WindowMessages, MouseMovesCarrySignedHalvesAndModifiers)
{
   // The position is packed as two signed 16-bit halves, x low and y high. In 0x9C40FFFF the low
   // half 0xFFFF is -1, and the high half 0x9C40 is 40000 - 65536 = -25536. Read as unsigned, the
   // row would give 65535 and 40000.
   struct
   {
      S64 lParam;
      S32 x, y;
   } cases[] = {
      {Host::mouseMessageParam(10, 20), 10, 20},
      {Host::mouseMessageParam(-5, 300), -5, 300},
      {S64(0x9C40FFFF), -1, -25536},
   };
   for (const auto& c : cases)
   {
      game.moves.clear();
      send({message(Host::WM_MOUSEMOVE, 0, c.lParam)});
      ASSERT_EQ(1u, game.moves.size());
      EXPECT_EQ(c.x, game.moves[0].x);
      EXPECT_EQ(c.y, game.moves[0].y);
      EXPECT_EQ(0, game.moves[0].modifiers);
   }
   // The cursor is hidden over the client area and shown again outside it.
   EXPECT_LT(window.count, 0);
   // Three client moves came before this one, yet a single move outside brings the count back to
   // exactly 0. A hide repeated on each move would leave it negative.
   send({message(Host::WM_NCMOUSEMOVE)});
   EXPECT_EQ(0, window.count);

   // The left shift goes through the same dispatcher first, so the move picks up its modifier,
   // 0x01, from the tracked keyboard state and not from wParam, which is 0.
   send({key(true, 0x10, 0x2A), message(Host::WM_MOUSEMOVE, 0, Host::mouseMessageParam(1, 2))});
   EXPECT_EQ(0x01, game.moves.back().modifiers);
}

TEST_F(WindowMessages, ButtonsAndWheel)
{
   // Capture is checked with all three buttons down and again after the last one is up.
   send({message(Host::WM_LBUTTONDOWN), message(Host::WM_RBUTTONDOWN), message(Host::WM_MBUTTONDOWN)});
   EXPECT_TRUE(window.captured);
   send({message(Host::WM_MBUTTONUP), message(Host::WM_RBUTTONUP), message(Host::WM_LBUTTONUP)});
   EXPECT_FALSE(window.captured);
   // Left is 0x100, right 0x101 and middle 0x102. The buttons go up in reverse order, so the list
   // mirrors itself, with presses in the first three places and releases in the last three.
   const U16 expected[] = {0x100, 0x101, 0x102, 0x102, 0x101, 0x100};
   ASSERT_EQ(6u, game.inputs.size());
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_EQ(MouseDeviceType, game.inputs[i].deviceType);
      EXPECT_EQ(InputObjectButton, game.inputs[i].objectType);
      EXPECT_EQ(expected[i], game.inputs[i].objectInstance);
      EXPECT_EQ(i < 3 ? InputActionMake : InputActionBreak, game.inputs[i].action);
      EXPECT_EQ(i < 3 ? 1.0f : 0.0f, game.inputs[i].value);
   }

   // One message gives at most one event, carrying the whole delta: 240 arrives as 240, not as two
   // steps of 120. A delta of 60 posts nothing, and two in a row still post nothing, so small
   // deltas are not added up.
   struct
   {
      std::vector<S32> deltas;
      std::vector<F32> posted;
   } wheel[] = {
      {{60}, {}},
      {{240}, {240.0f}},
      {{-120}, {-120.0f}},
      {{60, 60}, {}},
   };
   for (const auto& c : wheel)
   {
      game.inputs.clear();
      // The delta sits in the upper half of the low 32 bits as a signed 16-bit number: -120
      // becomes 0xFF88, giving wParam 0xFF880000, and has to come out as -120 again.
      for (S32 d : c.deltas)
         send({message(Host::WM_MOUSEWHEEL, U64((U32(d) & 0xFFFF) << 16))});
      ASSERT_EQ(c.posted.size(), game.inputs.size());
      for (size_t i = 0; i < c.posted.size(); i++)
      {
         EXPECT_EQ(InputObjectZAxis, game.inputs[i].objectType);
         EXPECT_EQ(InputActionMove, game.inputs[i].action);
         EXPECT_EQ(c.posted[i], game.inputs[i].value);
      }
   }
}

TEST_F(WindowMessages, LockedMouseTurnsMotionIntoAxesAndRecentres)
{
   // The count passed to executef includes the command name. Locking clips the cursor and moves it
   // to the window's centre at once, which gives the later steps a known origin.
   Con::executef(2, "lockMouse", "true");
   ASSERT_TRUE(gWindowState.mouseLocked);
   EXPECT_TRUE(window.clipped);
   EXPECT_EQ(420, window.cursorX);
   EXPECT_EQ(340, window.cursorY);

   // The user moves the mouse 5 right and 2 up.
   window.cursorX = 425;
   // The message's client position is this screen position less the window's corner: 425 - 100 =
   // 325 and 338 - 100 = 238.
   window.cursorY = 338;
   send({message(Host::WM_MOUSEMOVE, 0, Host::mouseMessageParam(325, 238))});
   EXPECT_TRUE(game.moves.empty());
   // While locked, the move message posts no pointer event. The step measures the cursor's
   // distance from the centre instead: 425 - 420 = 5 and 338 - 340 = -2.
   gPlatformHooks.lockedMouseStep();
   ASSERT_EQ(2u, game.inputs.size());
   EXPECT_EQ(InputObjectXAxis, game.inputs[0].objectType);
   EXPECT_EQ(5.0f, game.inputs[0].value);
   EXPECT_EQ(InputObjectYAxis, game.inputs[1].objectType);
   EXPECT_EQ(-2.0f, game.inputs[1].value);
   // The cursor has to return to the centre after each step, or the same offset would be counted
   // again the next time.
   EXPECT_EQ(420, window.cursorX);
   EXPECT_EQ(340, window.cursorY);

   // A press while locked runs the step first and does not capture.
   window.cursorX = 419;
   // Only x is off centre, by 419 - 420 = -1, so the two events are one x axis move and the
   // button. The move comes first, so the game sees the motion that led up to the click before the
   // click.
   game.inputs.clear();
   send({message(Host::WM_LBUTTONDOWN)});
   ASSERT_EQ(2u, game.inputs.size());
   EXPECT_EQ(-1.0f, game.inputs[0].value);
   EXPECT_EQ(0x100, game.inputs[1].objectInstance);
   EXPECT_FALSE(window.captured);

   Con::executef(2, "lockMouse", "0");
   EXPECT_FALSE(gWindowState.mouseLocked);
   EXPECT_FALSE(window.clipped);
}

TEST_F(WindowMessages, ActivationCallbacksAndButtonRelease)
{
   // windowFocusChanged reaches the script only while the game is running. PauseGame does not
   // depend on that, as the last part of this test shows.
   game.setRunning(true);
   send({message(Host::WM_LBUTTONDOWN)});
   // Drops the press, so that what follows is only what the deactivation itself causes.
   game.inputs.clear();

   // Switching away with the left button held releases it.
   send({message(Host::WM_ACTIVATE, 0), message(Host::WM_ACTIVATEAPP, 0, 0)});
   // No button-up message was sent. The release comes from the button state the window code keeps,
   // so the game is not left with a button stuck down.
   ASSERT_EQ(1u, game.inputs.size());
   EXPECT_EQ(0x100, game.inputs[0].objectInstance);
   EXPECT_EQ(InputActionBreak, game.inputs[0].action);
   EXPECT_FALSE(gWindowState.windowActive);
   EXPECT_TRUE(gWindowState.deactivatedBySwitch);
   EXPECT_TRUE(gWindowState.keyboardResetPending);
   EXPECT_TRUE(gPlatformState.focusLost);
   EXPECT_EQ((std::vector<std::string>{"windowFocusChanged 0", "PauseGame"}), gCalls);

   // Coming back: the keyboard state is reset, playBGM is called whether or not it is
   // defined, UnPauseGame only when it is.
   gPlatformState.keyState['A'] = KeyStateDown;
   // Both logs are emptied so that the checks below see only what the return causes.
   gCalls.clear();
   gLines.clear();
   send({message(Host::WM_ACTIVATEAPP, 1), message(Host::WM_ACTIVATE, 1)});
   // The key was set down by hand, like one whose release went to another program. The reset left
   // pending by the switch away clears it on activation.
   EXPECT_EQ(0, gPlatformState.keyState['A']);
   EXPECT_FALSE(gWindowState.keyboardResetPending);
   EXPECT_FALSE(gPlatformState.focusLost);
   EXPECT_TRUE(gWindowState.windowActive);
   EXPECT_FALSE(gWindowState.deactivatedBySwitch);
   // The counter is not cleared between the two halves, so 1 also shows that deactivation caused
   // no refresh.
   EXPECT_EQ(1u, game.refreshes);
   // playBGM is missing here because it has no registered handler. Its call can be seen only in
   // the console's complaint, which is why that line is searched for.
   EXPECT_EQ((std::vector<std::string>{"windowFocusChanged 1"}), gCalls);
   EXPECT_TRUE(sawLine("playBGM: Unknown command."));
   EXPECT_FALSE(sawLine("UnPauseGame"));

   // Another program's thread taking the activation leaves the keyboard alone; a game
   // that is not running hears nothing of the focus change.
   game.setRunning(false);
   gCalls.clear();
   send({message(Host::WM_ACTIVATE, 0), message(Host::WM_ACTIVATEAPP, 0, 77)});
   // The lParam is what differs from the first switch: 0 there left a keyboard reset pending, 77
   // here does not.
   EXPECT_FALSE(gWindowState.keyboardResetPending);
   EXPECT_EQ((std::vector<std::string>{"PauseGame"}), gCalls);
}

// Calls the procedure directly to see its return value and whether it passed the message on for
// default handling. Neither can be seen through send.
TEST_F(WindowMessages, ProcedureAnswersSystemCommandsPowerAndClose)
{
   // SC_KEYMENU is swallowed only while the window is in the foreground, and otherwise goes to
   // default handling, as 0xF020 does even in the foreground. Power messages are answered without
   // default handling, and the answer depends on wParam.
   struct
   {
      U32 message;
      U64 wParam;
      bool foreground;
      bool defaultProcessed;
      S64 result;
   } cases[] = {
      {Host::WM_SYSCOMMAND, Host::SC_KEYMENU, true, false, 0},
      {Host::WM_SYSCOMMAND, Host::SC_KEYMENU, false, true, 0},
      {Host::WM_SYSCOMMAND, Host::SC_SCREENSAVE, true, false, 0},
      {Host::WM_SYSCOMMAND, Host::SC_MONITORPOWER, true, false, 0},
      {Host::WM_SYSCOMMAND, 0xF020, true, true, 0},
      {Host::WM_POWERBROADCAST, 0, true, false, 0x424D5144},
      {Host::WM_POWERBROADCAST, 7, true, false, 1},
   };
   for (const auto& c : cases)
   {
      window.foreground = c.foreground;
      // Starts as false for each row, so a row that expects true passes only if the procedure sets
      // it.
      bool defaultProcessed = false;
      S64 result = Platform::windowProc(message(c.message, c.wParam), &defaultProcessed);
      EXPECT_EQ(c.defaultProcessed, defaultProcessed) << std::hex << c.message << " " << c.wParam;
      EXPECT_EQ(c.result, result);
   }
   // None of the commands above may leave anything behind for the game to process.
   EXPECT_TRUE(gWindowState.queue.empty());

   // Checked beforehand, so that the true afterwards can only come from WM_CLOSE.
   EXPECT_FALSE(Host::quitPosted());
   Platform::windowProc(message(Host::WM_CLOSE));
   EXPECT_TRUE(Host::quitPosted());
}

// The key and the button go through the usual dispatcher; only the cleared flag keeps them from
// the game.
TEST_F(WindowMessages, NothingIsQueuedOutsideThePlatformsLifetime)
{
   gPlatformState.queueWindowMessages = false;
   send({key(true, 'A', 0x1E), message(Host::WM_LBUTTONDOWN)});
   EXPECT_TRUE(game.inputs.empty());
}

// Unlike send, this puts the messages in the host queue and lets one platform step fetch them.
// Press and release must both arrive in that step, in order.
TEST_F(WindowMessages, PlatformStepDispatchesHostMessages)
{
   for (const Host::Message& m : {key(true, 'Z', 0x2C), key(false, 'Z', 0x2C)})
      Host::postMessage(m);
   Platform::process();
   ASSERT_EQ(2u, game.inputs.size());
   EXPECT_EQ(KeyZ, game.inputs[0].objectInstance);
   EXPECT_EQ(InputActionMake, game.inputs[0].action);
   EXPECT_EQ(InputActionBreak, game.inputs[1].action);
}

// A real window under the X server: events pushed into SDL's queue go through the SDL
// translation, the host queue and the window procedure.
TEST_F(WindowMessages, RealWindowDeliversInput)
{
   const char* display = std::getenv("DISPLAY");
   if (!display || !*display)
      GTEST_SKIP() << "no display";
   // Takes the fake out of use, so that the window created next is not answered for by its fields.
   Host::setWindowServices(nullptr);
   std::string error;
   ASSERT_TRUE(Host::createWindow("window test", 320, 240, false, &error)) << error;
   // Creating a window queues events of its own. A few steps let them through, so that the
   // activation has been handled before it is checked.
   for (int i = 0; i < 5; i++)
      Platform::process();
   EXPECT_TRUE(gWindowState.windowActive);
   // Put into every event built below, so that each one names this window as its target.
   const Uint32 windowId = SDL_GetWindowID(static_cast<SDL_Window*>(Host::nativeWindow()));

   SDL_Event press = {};
   press.type = SDL_KEYDOWN;
   press.key.windowID = windowId;
   press.key.state = SDL_PRESSED;
   press.key.keysym.scancode = SDL_SCANCODE_G;
   press.key.keysym.sym = SDLK_g;
   // Copies the press and changes only the key, so window and state stay as set above.
   SDL_Event enter = press;
   enter.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
   enter.key.keysym.sym = SDLK_KP_ENTER;
   SDL_Event wheel = {};
   wheel.type = SDL_MOUSEWHEEL;
   wheel.wheel.windowID = windowId;
   // Two notches towards the user. At 120 per notch the expected value is -2 * 120 = -240.
   wheel.wheel.y = -2;
   SDL_Event button = {};
   button.type = SDL_MOUSEBUTTONDOWN;
   button.button.windowID = windowId;
   button.button.button = SDL_BUTTON_RIGHT;
   button.button.state = SDL_PRESSED;
   SDL_Event motion = {};
   motion.type = SDL_MOUSEMOTION;
   motion.motion.windowID = windowId;
   motion.motion.x = 17;
   motion.motion.y = 23;

   struct
   {
      SDL_Event event;
      U16 deviceType, objectType, objectInstance, character;
      F32 value;
   } cases[] = {
      {press, KeyboardDeviceType, InputObjectKey, KeyG, 'g', 1.0f},
      {enter, KeyboardDeviceType, InputObjectKey, KeyNumpadEnter, '\r', 1.0f},
      {wheel, MouseDeviceType, InputObjectZAxis, 0, 0, -240.0f},
      {button, MouseDeviceType, InputObjectButton, 0x101, 0, 1.0f},
   };
   // Not const, because SDL_PushEvent takes a pointer to a modifiable event.
   for (auto& c : cases)
   {
      game.inputs.clear();
      ASSERT_EQ(1, SDL_PushEvent(&c.event));
      Platform::process();
      bool seen = false;
      // Searches for the event instead of comparing counts, since a live window may deliver other
      // input in the same step.
      for (const InputEvent& e : game.inputs)
         if (e.objectType == c.objectType && e.objectInstance == c.objectInstance)
         {
            seen = true;
            EXPECT_EQ(c.deviceType, e.deviceType);
            EXPECT_EQ(c.character, e.character);
            EXPECT_EQ(c.value, e.value);
         }
      EXPECT_TRUE(seen) << c.objectInstance;
   }

   // Motion is handled apart from the table because it arrives in moves, not in inputs.
   game.moves.clear();
   ASSERT_EQ(1, SDL_PushEvent(&motion));
   // Waiting for input in the background wakes for window input, not only for messages.
   EXPECT_TRUE(Host::waitForInput(60000));
   // The wait only reports that something is there; this step carries the motion to the game. The
   // window can go before the check because the moves are copies held by game.
   Platform::process();
   Host::destroyWindow();
   bool moved = false;
   // One exact match is enough, as the real pointer may add moves of its own.
   for (const MouseMoveEvent& m : game.moves)
      moved = moved || (m.x == 17 && m.y == 23);
   EXPECT_TRUE(moved);
}

// With the keyboard read by the input manager, a key pressed in the real window arrives
// once, through the manager's buffered keyboard.
TEST_F(WindowMessages, RealWindowKeyboardThroughInputManager)
{
   const char* display = std::getenv("DISPLAY");
   if (!display || !*display)
      GTEST_SKIP() << "no display";
   Host::setWindowServices(nullptr);
   std::string error;
   ASSERT_TRUE(Host::createWindow("input test", 320, 240, false, &error)) << error;
   // Set before Input::init so that the manager starts with the keyboard enabled.
   Con::setVariable("$enableDirectInput", "1");
   Input::init();
   for (int i = 0; i < 5; i++)
      Platform::process();
   // Without this check the key could arrive through window messages, and the test would pass
   // without touching the manager.
   ASSERT_TRUE(Input::keyboardReadByManager());

   SDL_Event press = {};
   press.type = SDL_KEYDOWN;
   press.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Host::nativeWindow()));
   press.key.state = SDL_PRESSED;
   press.key.keysym.scancode = SDL_SCANCODE_K;
   press.key.keysym.sym = SDLK_k;
   SDL_Event release = press;
   release.type = SDL_KEYUP;
   release.key.state = SDL_RELEASED;
   // Forgets whatever arrived while the window was settling.
   game.inputs.clear();
   ASSERT_EQ(1, SDL_PushEvent(&press));
   ASSERT_EQ(1, SDL_PushEvent(&release));
   // Press and release are both pending in this single step. Reading only the key's final state
   // would miss them, so the test depends on the buffered events.
   Platform::process();

   // The manager, the variable and the window are cleared away before the results are checked. The
   // variable lives in the console and not in the fixture, so it would otherwise carry over to
   // later tests.
   Input::destroy();
   Con::setVariable("$enableDirectInput", "");
   Host::destroyWindow();

   // Comparing the whole list also catches duplicates: if the window messages delivered the key as
   // well, there would be four actions, not two.
   std::vector<U8> actions;
   for (const InputEvent& e : game.inputs)
      if (e.objectType == InputObjectKey && e.objectInstance == KeyK)
      {
         actions.push_back(e.action);
         EXPECT_EQ('k', e.character);
      }
   EXPECT_EQ((std::vector<U8>{InputActionMake, InputActionBreak}), actions);
}

}  // namespace
