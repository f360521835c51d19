#pragma once
// Input devices and the input manager: keyboards, mice and joysticks read through the
// host's input backend, turned into InputEvents.
#include "host/hostInput.h"
#include "platform/event.h"
#include "platform/tVector.h"
#include "host/hostSync.h"

/// A device of the input manager.
class InputDevice
{
public:
   virtual ~InputDevice() = default;
   /// Turns the device's new data into events; false when it could not be read.
   virtual bool process() = 0;
};

/// The owner of the input devices (its members, in the order they were added).
class InputManager
{
public:
   virtual ~InputManager() = default;
   virtual bool enable() = 0;
   virtual void disable() = 0;
   virtual void process() = 0;
   bool isEnabled() const { return mEnabled; }

   U32 size() const { return mDevices.size(); }
   InputDevice* at(U32 index) const { return mDevices[index]; }

protected:
   /// Adds a device (held, not owned) at the end, or takes it out.
   void addObject(InputDevice* device) { mDevices.push_back(device); }
   void removeObject(InputDevice* device);

   bool mEnabled = false;

private:
   Vector<InputDevice*> mDevices;
};

class DInputDevice : public InputDevice
{
   typedef InputDevice Parent;

public:
   enum DeviceType : U8
   {
      UnknownType = 0,
      MouseType = 1,
      KeyboardType = 2,
      JoystickType = 3,
   };

   /// One entry of the object table.
   struct ObjectEntry
   {
      U16 type;       ///< InputObjectType; 1 for objects that are never reported
      U16 code;       ///< object instance code
      S32 minimum;
      S32 maximum;
   };
   static const U16 NeverReportedType = 1;
   static const S32 UnknownRangeMinimum = S32(0x80000000);
   static const S32 UnknownRangeMaximum = 0x7FFFFFFF;
   static const U32 BufferedItemCount = 128;
   static const U16 PovCentred = 0xFFFF;

   /// Takes the device's class and the instance number of its kind.
   DInputDevice(U32 backendIndex, const Host::InputDeviceInfo& info, U32 instance);
   ~DInputDevice() override;

   /// Creates the device through the backend and lays out its objects; false, with the
   /// failing step's message, when it cannot be used.
   bool create();
   void destroy();

   bool acquire();
   bool unacquire();
   bool process() override;
   bool processAsync();
   bool processPolled();
   /// Reads the whole keyboard state and posts the presses and releases missed.
   bool syncKeyboardState();

   const char* getName() const { return mName; }
   U8 getDeviceType() const { return mDeviceType; }
   U32 getInstance() const { return mInstance; }
   bool isAcquired() const { return mAcquired; }
   bool isPolled() const { return mCaps.polled; }
   U32 getObjectCount() const { return mObjectCount; }
   U32 getDataSize() const { return mDataSize; }
   const ObjectEntry& getObject(U32 index) const { return mObjectTable[index]; }
   U32 getObjectOffset(U32 index) const { return mDataOffsets[index]; }
   Host::InputObjectKind getObjectKind(U32 index) const { return mObjectKinds[index]; }
   const Host::InputCapabilities& getCapabilities() const { return mCaps; }

private:
   /// Object enumeration: offsets, data size and object table.
   void enumerateObjects();
   /// One object's data as events. previous is the object's previous data (hats).
   void buildEvent(U32 objectIndex, U32 data, U32 previous);
   void postPovEvents(U32 objectIndex, U32 data, U32 previous);

   char mName[32];
   Host::InputDeviceLink* mLink = nullptr;
   U32 mBackendIndex;
   Host::InputDeviceInfo mInfo;
   Host::InputCapabilities mCaps;
   U8 mDeviceType;
   U32 mInstance;
   bool mAcquired = false;
   bool mNeedSync = false;

   Vector<Host::InputObjectKind> mObjectKinds;
   Vector<U32> mDataOffsets;
   Vector<ObjectEntry> mObjectTable;
   Vector<U8> mStateBuffers[2];
   S32 mPrevState = -1;           ///< index of the previous state buffer; -1 before the first poll
   U32 mPrevPovValue = 0xFFFFFFFFu;
   U32 mDataSize = 0;
   U32 mObjectCount = 0;
};

class DInputManager : public InputManager
{
   typedef InputManager Parent;

public:
   DInputManager();
   ~DInputManager() override;

   bool enable() override;
   void disable() override;
   void process() override;

   /// Acquires (or unacquires) the devices of a type (0: all) and instance (-1: all);
   /// true when at least one of them was acquired (unacquired).
   bool acquire(U8 deviceType, S32 instance);
   void unacquire(U8 deviceType, S32 instance);

   bool isKeyboardActive() const { return mKeyboardActive; }
   bool isMouseActive() const { return mMouseActive; }
   bool isJoystickActive() const { return mJoystickActive; }
   void setKeyboardActive(bool on) { mKeyboardActive = on; }
   void setMouseActive(bool on) { mMouseActive = on; }
   void setJoystickActive(bool on) { mJoystickActive = on; }

   /// Devices of one type, for the script functions.
   DInputDevice* findDevice(U8 deviceType, U32 instance);
   U32 countDevices(U8 deviceType);

private:
   void enumerateDevices(U8 deviceClass);

   Host::Mutex mLock;
   bool mBackendOpen = false;
   bool mKeyboardActive = false;
   bool mMouseActive = false;
   bool mJoystickActive = false;
   U32 mNextInstance[4] = {};
};

namespace Input {

void init();
void destroy();
void activate();
void deactivate();
bool isActive();
InputManager* getManager();
/// The manager as a DInputManager when one exists and is enabled.
DInputManager* getEnabledManager();
/// Whether the keyboard, or the mouse, is read through the input manager.
bool keyboardReadByManager();
bool mouseReadByManager();

/// The modifier state of the manager's keyboard.
extern U8 gDIModifiers;
/// Down state by scan code, as last reported by the manager's keyboard.
extern bool gDIKeyDown[256];

/// The three preferences.
extern bool gKeyboardEnabled;
extern bool gMouseEnabled;
extern bool gJoystickEnabled;

/// Installs the platform hooks of the input manager (done at start-up).
void installHooks();

}  // namespace Input
