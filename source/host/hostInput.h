#pragma once
// Input devices of the host: the keyboard, the mouse and the joysticks, described as
// lists of objects (axes, buttons, keys, hats) and read either as buffered items or as
// whole polled states. The engine lays out the device state itself (data offsets per
// object); the backend fills items and states at those offsets.
//
// The SDL backend offers one buffered keyboard and one buffered mouse, fed by the
// window pump, and one polled device per joystick. A scripted backend serves tests.
#include "platform/types.h"
#include <deque>
#include <string>
#include <vector>

namespace Host {

/// Device classes, as enumeration reports them.
enum InputDeviceClass : U8
{
   InputClassMouse = 0x12,
   InputClassKeyboard = 0x13,
   InputClassJoystick = 0x14,
   InputClassGamepad = 0x15,
};

enum InputObjectKind : U8
{
   InputObjectKindXAxis,
   InputObjectKindYAxis,
   InputObjectKindZAxis,
   InputObjectKindRXAxis,
   InputObjectKindRYAxis,
   InputObjectKindRZAxis,
   InputObjectKindSlider,
   InputObjectKindButton,
   InputObjectKindKey,        ///< a keyboard key (a button with a scan code)
   InputObjectKindPov,        ///< hundredths of a degree clockwise from north, 0xFFFF centred
   InputObjectKindOther,      ///< a known object of no kind above (never reported)
   InputObjectKindUnknown,    ///< an object of unknown type (skipped at enumeration)
};

inline bool isButtonObject(InputObjectKind kind)
{
   return kind == InputObjectKindButton || kind == InputObjectKindKey;
}

struct InputObjectInfo
{
   InputObjectKind kind = InputObjectKindUnknown;
   U8 scanCode = 0;         ///< keys: set-1 scan code, 0x80 added for extended keys
   bool hasRange = false;   ///< axes: whether the range can be read
   S32 minimum = 0;
   S32 maximum = 0;
};

struct InputDeviceInfo
{
   U8 deviceClass = 0;      ///< InputDeviceClass (other values: unknown devices)
   std::string productName;
};

/// Capabilities of a created device.
struct InputCapabilities
{
   bool polled = false;
   U32 axes = 0;
   U32 buttons = 0;
   U32 povs = 0;
};

/// One buffered item: the data offset of the object and its new data.
struct InputBufferedItem
{
   U32 offset = 0;
   U32 data = 0;
   U32 timeStamp = 0;
   U32 sequence = 0;
};

enum InputStatus
{
   InputOk,
   InputBufferOverflow,   ///< items were lost; the read still returns what was kept
   InputNotAcquired,
   InputLost,
   InputInvalidParam,
   InputPending,
   InputNotInitialized,
   InputOtherAppHasPriority,
   InputFailed,
};

/// One created device.
class InputDeviceLink
{
public:
   virtual ~InputDeviceLink() = default;
   virtual bool getCapabilities(InputCapabilities& caps) = 0;
   virtual const std::vector<InputObjectInfo>& objects() = 0;
   /// The data offset of each object in objects() order, objects of unknown kind left
   /// out (only the first offsets.size() of the others are used), and the size of one
   /// state in bytes.
   virtual bool setDataFormat(bool relativeAxes, const std::vector<U32>& offsets, U32 dataSize) = 0;
   virtual bool setBufferSize(U32 items) = 0;
   virtual bool setRelativeAxisMode() = 0;
   virtual InputStatus acquire() = 0;
   virtual bool unacquire() = 0;
   /// Takes up to max waiting items.
   virtual InputStatus readBuffered(InputBufferedItem* out, U32 max, U32& count) = 0;
   virtual InputStatus poll() = 0;
   /// Reads the whole state (size bytes, laid out by setDataFormat).
   virtual InputStatus readState(U8* out, U32 size) = 0;
};

class InputBackend
{
public:
   virtual ~InputBackend() = default;
   /// Starts the backend; false when input devices cannot be used at all.
   virtual bool open() = 0;
   virtual void close() = 0;
   /// The attached devices of one class, in enumeration order.
   virtual std::vector<U32> enumerate(U8 deviceClass) = 0;
   virtual bool getDeviceInfo(U32 device, InputDeviceInfo& info) = 0;
   /// Creates the device; null on failure. The caller deletes it.
   virtual InputDeviceLink* createDevice(U32 device) = 0;
};

/// The installed backend (the SDL one unless a test installed another).
InputBackend& inputBackend();
InputBackend* setInputBackend(InputBackend* backend);

/// The set-1 scan code (0x80 added for extended keys) and the virtual key of an SDL
/// scancode; false for keys with none. numLock picks the keypad's digit keys over its
/// navigation keys.
bool mapSdlScancode(S32 sdlScancode, bool numLock, U8& scanCode, U8& virtualKey);

/// Called by the window pump with SDL's key and mouse input for the buffered devices.
void feedKeyboard(U8 scanCode, bool down);
void feedMouseMotion(S32 dx, S32 dy);
void feedMouseWheel(S32 delta);
void feedMouseButton(U32 button, bool down);

/// A scripted backend for tests: devices are described up front; items and states are
/// queued by object index; failures are chosen per step.
class FakeInputBackend : public InputBackend
{
public:
   struct Device
   {
      InputDeviceInfo info;
      InputCapabilities caps;
      std::vector<InputObjectInfo> objects;
      // Failures of the creation steps.
      bool failCreate = false;
      bool failCapabilities = false;
      bool failDataFormat = false;
      bool failBufferSize = false;
      bool failRelativeMode = false;
      InputStatus acquireResult = InputOk;
      // What the engine set up.
      bool acquired = false;
      bool relativeAxes = false;
      std::vector<U32> offsets;
      U32 dataSize = 0;
      U32 bufferSize = 0;
      U32 acquireCount = 0;
      // Buffered items waiting, and a status for the next read.
      std::deque<InputBufferedItem> items;
      bool overflowNext = false;
      InputStatus nextReadStatus = InputOk;
      // Polled state.
      std::vector<U8> state;
      InputStatus nextPollStatus = InputOk;
      U32 stateReads = 0;

      /// Queues an item for object index (by its data offset). Indices count the
      /// objects of known kind, as the data format does.
      void push(U32 objectIndex, U32 data);
      /// Writes a polled value for object index (1 byte for buttons and keys, 4 otherwise).
      void set(U32 objectIndex, U32 value);
   };

   bool openResult = true;
   bool opened = false;
   std::vector<Device> devices;

   bool open() override { opened = openResult; return openResult; }
   void close() override { opened = false; }
   std::vector<U32> enumerate(U8 deviceClass) override;
   bool getDeviceInfo(U32 device, InputDeviceInfo& info) override;
   InputDeviceLink* createDevice(U32 device) override;
};

}  // namespace Host
