// The input manager and its devices over a scripted backend: naming, object tables,
// hats, axis scaling, buffered reading with overflow, activation and script functions.
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindow.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "platform/stringTable.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"
#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using Host::FakeInputBackend;
using Host::InputObjectInfo;

// Console output gathered by collect(). Tests clear it before the step whose messages they check,
// so that older lines cannot satisfy the check.
std::vector<std::string> gLines;

// Ignores the level, so errors and plain messages are found in the same way.
void collect(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

// The answer of the videoIsFullScreen hook that SetUp installs. Tests flip it to decide whether
// the manager may read the mouse.
bool gFullScreen = false;

// Records the posted input events in order and drops the other kinds.
class CaptureGame : public GameInterface
{
public:
   std::vector<InputEvent> inputs;
   void postEvent(const GameEvent& event) override
   {
      if (event.type != InputEventType)
         return;
      InputEvent e;
      // The copy reads a whole InputEvent behind the base reference, which holds only because the
      // type was checked first.
      std::memcpy(static_cast<void*>(&e), &event, sizeof(e));
      inputs.push_back(e);
   }
};

// Makes an object without setting a range. An axis made this way is reported with its raw value.
InputObjectInfo object(Host::InputObjectKind kind, U8 scan = 0)
{
   InputObjectInfo o;
   o.kind = kind;
   o.scanCode = scan;
   return o;
}

// Makes an axis with a range. The limits may be equal, which gives the empty range used by the
// joystick's slider.
InputObjectInfo axis(Host::InputObjectKind kind, S32 minimum, S32 maximum)
{
   InputObjectInfo o;
   o.kind = kind;
   o.hasRange = true;
   o.minimum = minimum;
   o.maximum = maximum;
   return o;
}

// Tests address keys by their position in this list: 0 is A, 1 left shift, 2 right shift and 4 Q.
// Reordering the scan codes breaks them.
FakeInputBackend::Device keyboard()
{
   FakeInputBackend::Device d;
   d.info.deviceClass = Host::InputClassKeyboard;
   for (U8 scan : {0x1E, 0x2A, 0x36, 0x1D, 0x10})
      d.objects.push_back(object(Host::InputObjectKindKey, scan));
   d.caps.buttons = U32(d.objects.size());
   return d;
}

// Positions 0 to 2 are the axes and 3 and 4 the buttons; tests push items by these numbers.
FakeInputBackend::Device mouse()
{
   FakeInputBackend::Device d;
   d.info.deviceClass = Host::InputClassMouse;
   d.objects = {object(Host::InputObjectKindXAxis), object(Host::InputObjectKindYAxis),
                object(Host::InputObjectKindZAxis), object(Host::InputObjectKindButton),
                object(Host::InputObjectKindButton)};
   d.caps.axes = 3;
   d.caps.buttons = 2;
   return d;
}

// Positions: 0 X with a full range, 1 Y with no range, 2 a slider with the empty range 5 to 5, 3 a
// button, 4 and 5 the hats. The capability counts add up to the same six objects; a smaller sum
// would leave the last ones out of the table.
FakeInputBackend::Device joystick(U8 deviceClass = Host::InputClassJoystick)
{
   FakeInputBackend::Device d;
   d.info.deviceClass = deviceClass;
   d.caps.polled = true;
   d.objects = {axis(Host::InputObjectKindXAxis, 0, 65535), object(Host::InputObjectKindYAxis),
                axis(Host::InputObjectKindSlider, 5, 5), object(Host::InputObjectKindButton),
                object(Host::InputObjectKindPov), object(Host::InputObjectKindPov)};
   d.caps.axes = 3;
   d.caps.buttons = 1;
   d.caps.povs = 2;
   return d;
}

// Swaps the fake backend and the full-screen hook in for each test and puts the previous ones
// back. A test fills backend.devices and sets the preferences, then calls Input::init() to build
// the devices and Input::activate() to acquire them; manager()->process() then turns device data
// into events, which take() hands over.
class InputManagerTest : public ::testing::Test
{
protected:
   CaptureGame game;
   FakeInputBackend backend;
   Host::InputBackend* previousBackend = nullptr;
   // Copied while the fixture is constructed, before SetUp replaces a hook.
   WindowHooks savedWindowHooks = gWindowHooks;

   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::addConsumer(collect);
      gLines.clear();
      previousBackend = Host::setInputBackend(&backend);
      gFullScreen = false;
      gWindowHooks.videoIsFullScreen = [] { return gFullScreen; };
      // Drops a manager that an earlier test may have left, so the test starts with none.
      Input::destroy();
      Platform::resetWindowState();
      // Starting point: only the keyboard is wanted. Tests that need the mouse or joystick turn
      // them on before activating.
      Input::gKeyboardEnabled = true;
      Input::gMouseEnabled = false;
      Input::gJoystickEnabled = false;
      std::memset(Input::gDIKeyDown, 0, sizeof(Input::gDIKeyDown));
      // activate() does nothing while this switch is "0", as the end of the activation test shows.
      Con::setVariable("$enableDirectInput", "1");
   }

   void TearDown() override
   {
      // The manager goes first, while the backend its devices came from is still installed. The
      // backend is a member of the fixture, so it must also be uninstalled before the fixture
      // ends.
      Input::destroy();
      Con::removeConsumer(collect);
      gWindowHooks = savedWindowHooks;
      Platform::resetWindowState();
      Host::setInputBackend(previousBackend);
      Con::setVariable("$enableDirectInput", "");
   }

   DInputManager* manager() { return Input::getEnabledManager(); }

   // Compares whole lines, so the leading spaces and the punctuation of a message count too.
   static bool sawLine(const std::string& text)
   {
      for (const std::string& line : gLines)
         if (line == text)
            return true;
      return false;
   }

   // Swapping leaves the recorder empty, so the next call returns only what was posted in between.
   std::vector<InputEvent> take()
   {
      std::vector<InputEvent> events;
      events.swap(game.inputs);
      return events;
   }
};

TEST_F(InputManagerTest, DevicesAreNamedByKindAndCounted)
{
   // Names follow the kind, not the order in the backend: keyboards, then mice, then joysticks,
   // numbered from 0 within each kind. A gamepad counts as a joystick, so in the second case
   // gamepad and joystick become joystick0 and joystick1.
   struct
   {
      std::vector<U8> classes;
      std::vector<std::string> names;
   } cases[] = {
      {{Host::InputClassGamepad}, {"joystick0"}},
      {{Host::InputClassGamepad, Host::InputClassMouse, Host::InputClassJoystick, Host::InputClassKeyboard},
       {"keyboard0", "mouse0", "joystick0", "joystick1"}},
      {{Host::InputClassKeyboard, Host::InputClassKeyboard}, {"keyboard0", "keyboard1"}},
   };
   for (const auto& c : cases)
   {
      backend.devices.clear();
      for (U8 cls : c.classes)
      {
         FakeInputBackend::Device d = cls == Host::InputClassKeyboard ? keyboard()
                                      : cls == Host::InputClassMouse  ? mouse()
                                                                      : joystick(cls);
         backend.devices.push_back(d);
      }
      gLines.clear();
      // Runs again for each case without a destroy() in between; the size check shows that the
      // devices of the previous case are gone.
      Input::init();
      ASSERT_NE(nullptr, manager());
      ASSERT_EQ(c.names.size(), manager()->size());
      for (U32 i = 0; i < c.names.size(); i++)
      {
         EXPECT_STREQ(c.names[i].c_str(), static_cast<DInputDevice*>(manager()->at(i))->getName());
         EXPECT_TRUE(sawLine("   " + c.names[i] + " input device created."));
      }
      EXPECT_TRUE(sawLine("   DirectInput enabled."));
      // The gamepad of the first case is instance 0.
      EXPECT_EQ(0u, static_cast<DInputDevice*>(manager()->at(0))->getInstance());
   }
}

TEST_F(InputManagerTest, FailedCreationStepsDropTheDevice)
{
   // Each row makes one creation step fail, with the message that step must print.
   struct
   {
      void (*spoil)(FakeInputBackend::Device&);
      const char* message;
   } cases[] = {
      {[](FakeInputBackend::Device& d) { d.failCreate = true; }, "  CreateDevice failed for the mouse0 input device!"},
      {[](FakeInputBackend::Device& d) { d.failCapabilities = true; },
       "  Failed to get the capabilities of the mouse0 input device."},
      {[](FakeInputBackend::Device& d) { d.failDataFormat = true; },
       "  Failed to set the data format for the mouse0 input device."},
      {[](FakeInputBackend::Device& d) { d.failBufferSize = true; },
       "  Failed to set the buffer size property for the mouse0 input device."},
      {[](FakeInputBackend::Device& d) { d.failRelativeMode = true; },
       "  Failed to set relative axis mode for the mouse0 input device."},
   };
   for (const auto& c : cases)
   {
      backend.devices = {keyboard(), mouse()};
      // Only the mouse is spoiled, so the keyboard must survive as the single device.
      c.spoil(backend.devices[1]);
      gLines.clear();
      Input::init();
      ASSERT_NE(nullptr, manager());
      EXPECT_TRUE(sawLine(c.message)) << c.message;
      EXPECT_EQ(1u, manager()->size());
      EXPECT_EQ(DInputDevice::KeyboardType, static_cast<DInputDevice*>(manager()->at(0))->getDeviceType());
   }

   // When the backend itself cannot be opened there is no manager at all, not an empty one.
   backend.openResult = false;
   gLines.clear();
   Input::init();
   EXPECT_EQ(nullptr, Input::getManager());
   EXPECT_TRUE(sawLine("   DirectInput not enabled."));
}

TEST_F(InputManagerTest, ObjectTableAndLayout)
{
   FakeInputBackend::Device d;
   d.info.deviceClass = Host::InputClassJoystick;
   d.caps.polled = true;
   // The counts 3 + 2 + 2 set the capacity of seven. The unknown object in the list takes no slot.
   d.caps.axes = 3;
   d.caps.buttons = 2;
   d.caps.povs = 2;
   // Eight known objects for a capacity of seven: the last is never laid out.
   d.objects = {axis(Host::InputObjectKindXAxis, 0, 65535), object(Host::InputObjectKindYAxis),
                object(Host::InputObjectKindButton),        object(Host::InputObjectKindUnknown),
                object(Host::InputObjectKindPov),           object(Host::InputObjectKindButton),
                object(Host::InputObjectKindSlider),        object(Host::InputObjectKindPov),
                object(Host::InputObjectKindOther)};
   backend.devices = {d};
   Input::init();
   ASSERT_NE(nullptr, manager());
   DInputDevice* device = manager()->findDevice(DInputDevice::JoystickType, 0);
   ASSERT_NE(nullptr, device);

   // Each slot takes 4 bytes, so the offsets rise by 4. Buttons are numbered from 0x100 and hats
   // from 0, each in order of appearance; an axis without a range gets the two UnknownRange
   // limits.
   struct
   {
      U32 offset;
      U16 type, code;
      S32 minimum, maximum;
   } expected[] = {
      {0, InputObjectXAxis, 0, 0, 65535},
      {4, InputObjectYAxis, 0, DInputDevice::UnknownRangeMinimum, DInputDevice::UnknownRangeMaximum},
      {8, InputObjectButton, 0x100, 0, 0},
      {12, InputObjectPov, 0, 0, 0},
      {16, InputObjectButton, 0x101, 0, 0},
      {20, InputObjectSlider, 0, DInputDevice::UnknownRangeMinimum, DInputDevice::UnknownRangeMaximum},
      {24, InputObjectPov, 1, 0, 0},
   };
   ASSERT_EQ(7u, device->getObjectCount());
   for (U32 i = 0; i < 7; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(expected[i].offset, device->getObjectOffset(i));
      EXPECT_EQ(expected[i].type, device->getObject(i).type);
      EXPECT_EQ(expected[i].code, device->getObject(i).code);
      EXPECT_EQ(expected[i].minimum, device->getObject(i).minimum);
      EXPECT_EQ(expected[i].maximum, device->getObject(i).maximum);
   }
   // Seven slots of 4 bytes.
   EXPECT_EQ(28u, device->getDataSize());
   EXPECT_EQ(28u, backend.devices[0].dataSize);
   EXPECT_EQ(28u, backend.devices[0].bufferSize);
   EXPECT_FALSE(backend.devices[0].relativeAxes);

   // The answer is the axis count, then a letter for each axis in table order, separated by tabs.
   // A joystick number that does not exist gives an empty string.
   EXPECT_STREQ("3\tX\tY\tS", Con::executef(2, "getJoystickAxes", "0"));
   EXPECT_STREQ("", Con::executef(2, "getJoystickAxes", "1"));

   // Keys take their codes from the scan-code table; the mouse reads relative axes.
   backend.devices = {keyboard(), mouse()};
   Input::init();
   DInputDevice* keys = manager()->findDevice(DInputDevice::KeyboardType, 0);
   ASSERT_NE(nullptr, keys);
   EXPECT_EQ(InputObjectKey, keys->getObject(0).type);
   EXPECT_EQ(KeyA, keys->getObject(0).code);
   EXPECT_EQ(KeyRShift, keys->getObject(2).code);
   // Keys take one byte each, not four, and the five bytes are padded to 8.
   EXPECT_EQ(1u, keys->getObjectOffset(1));
   EXPECT_EQ(8u, keys->getDataSize());
   EXPECT_EQ(128u, backend.devices[0].bufferSize);
   EXPECT_TRUE(backend.devices[1].relativeAxes);
}

TEST_F(InputManagerTest, HatsPostDirectionChanges)
{
   backend.devices = {joystick()};
   Input::gJoystickEnabled = true;
   Input::init();
   Input::activate();
   FakeInputBackend::Device& d = backend.devices[0];
   ASSERT_TRUE(d.acquired);
   // Centres the second hat before the first poll. Left at 0 it would mean up, and the later steps
   // for that hat would start from a direction.
   d.set(5, 0xFFFFFFFFu);

   // Values are hundredths of a degree, with 0xFFFFFFFF for a centred hat. A change of direction
   // posts the break of the old one before the make of the new one: from 0 to 9000 gives 0x206 up,
   // then 0x209 down. The two hats have separate codes, so 18000 is 0x207 on the first and 0x215
   // on the second.
   struct
   {
      U32 hat;
      U32 value;
      std::vector<std::pair<U16, U8>> events;   // code, action
   } steps[] = {
      {0, 0xFFFFFFFFu, {}},                       // first poll: only axes report
      {0, 0, {{0x206, InputActionMake}}},
      {0, 9000, {{0x206, InputActionBreak}, {0x209, InputActionMake}}},
      {0, 0xFFFFFFFFu, {{0x209, InputActionBreak}}},
      {0, 4500, {{0x209, InputActionMake}}},      // 45 degrees counts as right
      {0, 31500, {{0x209, InputActionBreak}, {0x206, InputActionMake}}},
      {0, 18000, {{0x206, InputActionBreak}, {0x207, InputActionMake}}},
      {1, 27000, {{0x216, InputActionMake}}},     // the second hat
      {1, 18000, {{0x216, InputActionBreak}, {0x215, InputActionMake}}},
   };
   for (const auto& step : steps)
   {
      // The hats are objects 4 and 5 of joystick().
      d.set(4 + step.hat, step.value);
      manager()->process();
      std::vector<InputEvent> hats;
      // The axes report on each poll, so their events are left out before counting.
      for (const InputEvent& e : take())
         if (e.objectType == InputObjectPov)
            hats.push_back(e);
      ASSERT_EQ(step.events.size(), hats.size()) << step.value;
      for (size_t i = 0; i < hats.size(); i++)
      {
         EXPECT_EQ(step.events[i].first, hats[i].objectInstance);
         EXPECT_EQ(step.events[i].second, hats[i].action);
         EXPECT_EQ(step.events[i].second == InputActionMake ? 1.0f : 0.0f, hats[i].value);
         EXPECT_EQ(JoystickDeviceType, hats[i].deviceType);
      }
   }
}

TEST_F(InputManagerTest, AxesAreScaledByTheirRange)
{
   backend.devices = {joystick(), mouse()};
   Input::gJoystickEnabled = true;
   Input::gMouseEnabled = true;
   // Must be set before activation: in a window the manager would not acquire the mouse.
   gFullScreen = true;
   Input::init();
   Input::activate();
   FakeInputBackend::Device& stick = backend.devices[0];
   FakeInputBackend::Device& rodent = backend.devices[1];
   ASSERT_TRUE(rodent.acquired);

   // A range maps onto -1 to 1: 32767 in 0 to 65535 gives 2 * 32767 / 65535 - 1 = -1 / 65535.
   // Without a range, or with an empty one that would divide by zero, the raw value passes
   // through, read as signed, so U32(-20) arrives as -20.
   struct
   {
      U32 x, y, slider;
      F32 xValue, yValue, sliderValue;
   } cases[] = {
      {32767, 1234, 9, -1.0f / 65535.0f, 1234.0f, 9.0f},   // y has no range, the slider an empty one
      {0, U32(-20), 5, -1.0f, -20.0f, 5.0f},
      {65535, 0, 0, 1.0f, 0.0f, 0.0f},
   };
   for (const auto& c : cases)
   {
      stick.set(0, c.x);
      stick.set(1, c.y);
      stick.set(2, c.slider);
      manager()->process();
      std::vector<InputEvent> events = take();
      // Just the three axes: the button and the hats keep their state from poll to poll, and the
      // first poll is silent about them.
      ASSERT_EQ(3u, events.size());
      EXPECT_EQ(InputObjectXAxis, events[0].objectType);
      EXPECT_FLOAT_EQ(c.xValue, events[0].value);
      EXPECT_FLOAT_EQ(c.yValue, events[1].value);
      EXPECT_FLOAT_EQ(c.sliderValue, events[2].value);
      EXPECT_EQ(InputActionMove, events[0].action);
   }

   // The mouse reports relative counts as they are.
   rodent.push(0, 3);
   rodent.push(1, U32(-4));
   rodent.push(3, 0x80);
   manager()->process();
   std::vector<InputEvent> events;
   // The stick's axes report in this pass too, so events are picked by device type.
   for (const InputEvent& e : take())
      if (e.deviceType == MouseDeviceType)
         events.push_back(e);
   ASSERT_EQ(3u, events.size());
   EXPECT_EQ(3.0f, events[0].value);
   EXPECT_EQ(-4.0f, events[1].value);
   EXPECT_EQ(MouseDeviceType, events[2].deviceType);
   EXPECT_EQ(0x100, events[2].objectInstance);
   EXPECT_EQ(InputActionMake, events[2].action);
}

TEST_F(InputManagerTest, BufferedKeyboardOverflowAndResync)
{
   backend.devices = {keyboard()};
   Input::init();
   Input::activate();
   FakeInputBackend::Device& d = backend.devices[0];
   ASSERT_TRUE(d.acquired);
   ASSERT_TRUE(Input::keyboardReadByManager());

   // A key already held when the device was acquired is reported by the first read.
   d.state[0] = 0x80;
   manager()->process();
   std::vector<InputEvent> events = take();
   ASSERT_EQ(1u, events.size());
   EXPECT_EQ(KeyA, events[0].objectInstance);
   EXPECT_EQ(InputActionMake, events[0].action);
   // Released without an item as well. The buffered read below does not notice; the release shows
   // up only when the overflow forces a new comparison.
   d.state[0] = 0;

   // Items: shift down, a down (shifted, modifier 0x01), an item of no object, shift up.
   d.push(1, 0x80);
   d.push(0, 0x80);
   // Offset 999 belongs to no object, so this item must be skipped: four items give three events.
   d.items.push_back({999, 0x80, 0, 0});
   d.push(1, 0);
   manager()->process();
   events = take();
   ASSERT_EQ(3u, events.size());
   EXPECT_EQ(KeyLShift, events[0].objectInstance);
   // The shift key's own press and release carry no modifier; only the A between them does.
   EXPECT_EQ(0, events[0].modifiers);
   EXPECT_EQ(KeyA, events[1].objectInstance);
   EXPECT_EQ(InputModLeftShift, events[1].modifiers);
   EXPECT_EQ('A', events[1].character);
   EXPECT_EQ(0, events[2].modifiers);
   EXPECT_EQ(InputActionBreak, events[2].action);
   // The shared modifier state must be clear again, or later keys would still count as shifted.
   EXPECT_EQ(0, Input::gDIModifiers);

   // An overflow is reported; the next read catches up with the keys missed (a released,
   // q pressed).
   d.overflowNext = true;
   gLines.clear();
   manager()->process();
   EXPECT_TRUE(sawLine("DInputDevice::processAsync -- keyboard0 input device's event buffer overflowed!"));
   // Set after the overflow was reported, so it is the following read that has to find it.
   d.state[4] = 0x80;
   manager()->process();
   events = take();
   ASSERT_EQ(2u, events.size());
   // The comparison walks the objects in table order, so A at 0 comes before Q at 4, whichever
   // changed first.
   EXPECT_EQ(KeyA, events[0].objectInstance);
   EXPECT_EQ(InputActionBreak, events[0].action);
   EXPECT_EQ(KeyQ, events[1].objectInstance);
   EXPECT_EQ(InputActionMake, events[1].action);

   // Window key messages are ignored while the keyboard is read here.
   gPlatformState.queueWindowMessages = true;
   Host::Message m;
   m.message = Host::WM_KEYDOWN;
   m.wParam = 'A';
   // The same A key that the manager reads from the device. If this message were accepted too, one
   // press could be posted twice.
   m.lParam = Host::keyMessageParam(0x1E, false, false, false, false);
   Platform::dispatchWindowMessage(m);
   gPlatformState.queueWindowMessages = false;
   EXPECT_TRUE(take().empty());

   // A lost device acquires itself again; a failed read is reported.
   U32 acquires = d.acquireCount;
   d.nextReadStatus = Host::InputLost;
   manager()->process();
   // Exactly one more acquisition for one lost read.
   EXPECT_EQ(acquires + 1, d.acquireCount);
   d.nextReadStatus = Host::InputInvalidParam;
   gLines.clear();
   manager()->process();
   EXPECT_TRUE(sawLine(
      "DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the keyboard0 input device!"));
}

TEST_F(InputManagerTest, ActivationFollowsPreferencesAndWindowMode)
{
   backend.devices = {keyboard(), mouse(), joystick()};
   Input::gMouseEnabled = true;
   Input::init();

   // In a window the mouse comes from window messages even with its preference on.
   Input::activate();
   EXPECT_TRUE(Input::isActive());
   EXPECT_TRUE(backend.devices[0].acquired);
   EXPECT_FALSE(backend.devices[1].acquired);
   EXPECT_FALSE(backend.devices[2].acquired);
   // The manager must not claim the mouse here, since window messages still deliver it.
   EXPECT_FALSE(Input::mouseReadByManager());

   gLines.clear();
   Con::executef(1, "echoInputState");
   EXPECT_TRUE(sawLine("DirectInput is enabled and active."));
   EXPECT_TRUE(sawLine("- Keyboard is enabled and active."));
   EXPECT_TRUE(sawLine("- Mouse is enabled and inactive."));
   EXPECT_TRUE(sawLine("- Joystick is disabled and inactive."));

   // Deactivation remembers which kinds were active and restores those.
   Input::deactivate();
   EXPECT_FALSE(backend.devices[0].acquired);
   EXPECT_TRUE(sawLine("DirectInput deactivated."));
   // Full screen would now allow the mouse, but it was inactive at the deactivation, so only the
   // keyboard comes back.
   gFullScreen = true;
   Input::activate();
   EXPECT_TRUE(backend.devices[0].acquired);
   EXPECT_FALSE(backend.devices[1].acquired);

   // Full screen from the start: the mouse is read here.
   Input::init();
   Input::activate();
   EXPECT_TRUE(backend.devices[0].acquired);
   EXPECT_TRUE(backend.devices[1].acquired);
   EXPECT_TRUE(Input::mouseReadByManager());

   EXPECT_TRUE(Con::getBoolVariable("$pref::Input::KeyboardEnabled"));
   // Detection does not depend on the preference: the joystick is found while it is still
   // disabled.
   EXPECT_TRUE(std::string(Con::executef(1, "isJoystickDetected")) == "1");
   // Turns the preference on and acquires the device at once, with no further activate().
   EXPECT_TRUE(std::string(Con::executef(1, "enableJoystick")) == "1");
   EXPECT_TRUE(backend.devices[2].acquired);
   EXPECT_TRUE(sawLine("DirectInput joystick enabled."));
   Con::executef(1, "disableJoystick");
   EXPECT_FALSE(backend.devices[2].acquired);
   EXPECT_FALSE(Input::gJoystickEnabled);

   // The acquisition is now refused, so enabling must answer "0" and leave the preference off.
   backend.devices[2].acquireResult = Host::InputOtherAppHasPriority;
   gLines.clear();
   EXPECT_TRUE(std::string(Con::executef(1, "enableJoystick")) == "0");
   EXPECT_TRUE(sawLine("joystick0 input device NOT acquired: Other app has priority"));
   EXPECT_TRUE(sawLine("DirectInput joystick failed to enable!"));
   EXPECT_FALSE(Input::gJoystickEnabled);

   Con::executef(1, "deactivateKeyboard");
   EXPECT_FALSE(backend.devices[0].acquired);
   EXPECT_TRUE(std::string(Con::executef(1, "activateKeyboard")) == "1");

   // Without the switch nothing is activated.
   Input::deactivate();
   Con::setVariable("$enableDirectInput", "0");
   // With the switch at "0" the call returns with nothing acquired, although the manager and its
   // devices exist.
   Input::activate();
   EXPECT_FALSE(Input::isActive());
   EXPECT_FALSE(backend.devices[0].acquired);

   Input::destroy();
   gLines.clear();
   Con::executef(1, "echoInputState");
   EXPECT_TRUE(sawLine("DirectInput is not enabled."));
   // Without a manager the function still answers, with an empty string.
   EXPECT_STREQ("", Con::executef(2, "getJoystickAxes", "0"));
}

// The script switches: each acts only from the other state, so a repeated call prints
// and acquires nothing more.
TEST_F(InputManagerTest, ScriptFunctionsSwitchDirectInput)
{
   backend.devices = {keyboard(), mouse()};
   // Creates the devices without activating them, so the first script call below has something to
   // do.
   Input::init();

   gLines.clear();
   Con::executef(1, "activateDirectInput");
   EXPECT_TRUE(Input::isActive());
   EXPECT_TRUE(backend.devices[0].acquired);
   Con::executef(1, "activateDirectInput");
   // Two calls, one message: the second finds the manager already active.
   EXPECT_EQ(std::count(gLines.begin(), gLines.end(), "Activating DirectInput..."), 1);

   gLines.clear();
   Con::executef(1, "deactivateDirectInput");
   EXPECT_FALSE(Input::isActive());
   EXPECT_FALSE(backend.devices[0].acquired);
   EXPECT_TRUE(sawLine("DirectInput deactivated."));
   gLines.clear();
   Con::executef(1, "deactivateDirectInput");
   EXPECT_TRUE(gLines.empty());

   // Both keep the argument count of their table: none.
   gLines.clear();
   // The count given to executef includes the function's name, so this passes one argument. The
   // call is refused before it can activate anything.
   Con::executef(2, "activateDirectInput", "1");
   EXPECT_FALSE(Input::isActive());
   ASSERT_FALSE(gLines.empty());
   EXPECT_NE(gLines[0].find("wrong number of arguments"), std::string::npos) << gLines[0];

   // Without a manager both do nothing.
   Input::destroy();
   Con::executef(1, "activateDirectInput");
   EXPECT_FALSE(Input::isActive());
}

// The SDL backend with a virtual game pad: the polled state is laid out as the device
// asked, and its axes, buttons and hat arrive as events.
TEST_F(InputManagerTest, SdlJoystickIsPolled)
{
   // Passing null takes the fake backend out, so that devices come from SDL. TearDown still
   // restores the backend from before the test.
   Host::setInputBackend(nullptr);
   // The pad has to exist before Input::init() looks for devices, so the test starts the joystick
   // subsystem itself.
   ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
   // Two axes, two buttons and one hat.
   S32 index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 1);
   ASSERT_GE(index, 0) << SDL_GetError();
   // The test needs its own handle to set the virtual values; the device under test is reached
   // through the manager.
   SDL_Joystick* pad = SDL_JoystickOpen(index);
   ASSERT_NE(nullptr, pad);

   Input::gJoystickEnabled = true;
   Input::init();
   Input::activate();
   ASSERT_NE(nullptr, manager());
   DInputDevice* device = manager()->findDevice(DInputDevice::JoystickType, 0);
   ASSERT_NE(nullptr, device);
   EXPECT_STREQ("joystick0", device->getName());
   EXPECT_TRUE(device->isPolled());
   EXPECT_TRUE(device->isAcquired());
   EXPECT_STREQ("2\tX\tY", Con::executef(2, "getJoystickAxes", "0"));

   // The two ends of SDL's axis range must map to exactly 1 and -1, although the negative side is
   // one count longer.
   SDL_JoystickSetVirtualAxis(pad, 0, 32767);
   SDL_JoystickSetVirtualAxis(pad, 1, -32768);
   manager()->process();
   std::vector<InputEvent> events = take();
   ASSERT_EQ(2u, events.size());
   EXPECT_FLOAT_EQ(1.0f, events[0].value);
   EXPECT_FLOAT_EQ(-1.0f, events[1].value);
   EXPECT_EQ(JoystickDeviceType, events[0].deviceType);

   SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED);
   SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
   manager()->process();
   events = take();
   // Both axes report again although they did not move, followed by the button and the hat. That
   // is why the checks start at index 2.
   ASSERT_EQ(4u, events.size());
   EXPECT_EQ(InputObjectButton, events[2].objectType);
   // The second button, as numbering starts at 0x100.
   EXPECT_EQ(0x101, events[2].objectInstance);
   EXPECT_EQ(InputActionMake, events[2].action);
   EXPECT_EQ(InputObjectPov, events[3].objectType);
   EXPECT_EQ(InputPovRight, events[3].objectInstance);

   // The manager goes before the pad is closed and detached, so that no device of the manager
   // outlives the joystick it reads.
   Input::destroy();
   SDL_JoystickClose(pad);
   SDL_JoystickDetachVirtual(index);
   SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
