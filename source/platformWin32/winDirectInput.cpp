// Input devices: object layout, buffered and polled reading, and the translation of
// buttons, keys, hats and axes into InputEvents.
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindow.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "host/hostLog.h"
#include "host/hostSync.h"
#include <cstdio>
#include <cstring>

namespace {

// Turns what the host input backend reports into InputEvents posted to the game. The manager opens
// the backend and owns one device object for each entry it could create; its process call steps
// through them. A device first lays its objects out in a state block, then reads either buffered
// changes or whole snapshots, and both ways end in buildEvent. Key-down and modifier state sits in
// Input's globals, shared between keyboards, and is updated as key events are built. A device
// delivers nothing until it has been created and acquired.
const U32 MaxPollStateSize = 1u << 20;

const char* acquireErrorText(Host::InputStatus status)
{
   switch (status)
   {
      case Host::InputOtherAppHasPriority: return "Other app has priority";
      case Host::InputNotInitialized: return "Not initialized";
      case Host::InputInvalidParam: return "Invalid parameter";
      default: return "Unknown error";
   }
}

const char* syncErrorText(Host::InputStatus status)
{
   switch (status)
   {
      case Host::InputPending: return "E_PENDING";
      case Host::InputNotAcquired: return "DIERR_NOTACQUIRED";
      case Host::InputLost: return "DIERR_INPUTLOST";
      case Host::InputInvalidParam: return "DIERR_INVALIDPARAM";
      default: return "Unknown Error";
   }
}

// Relies on the axis kinds being the lowest enum values, ending with the slider. enumerateObjects
// indexes its seven-entry tables with a kind that passes this test, so a new axis kind means
// larger tables as well.
bool isAxisKind(Host::InputObjectKind kind)
{
   return kind <= Host::InputObjectKindSlider;
}

}  // namespace

// ---- DInputDevice -----------------------------------------------------------------------

DInputDevice::DInputDevice(U32 backendIndex, const Host::InputDeviceInfo& info, U32 instance)
   : mBackendIndex(backendIndex), mInfo(info), mInstance(instance)
{
   const char* kind;
   switch (info.deviceClass)
   {
      case Host::InputClassMouse:
         mDeviceType = MouseType;
         kind = "mouse";
         break;
      case Host::InputClassKeyboard:
         mDeviceType = KeyboardType;
         kind = "keyboard";
         break;
      case Host::InputClassJoystick:
      case Host::InputClassGamepad:
         mDeviceType = JoystickType;
         kind = "joystick";
         break;
      default:
         mDeviceType = UnknownType;
         kind = "unknown";
         break;
   }
   std::snprintf(mName, sizeof(mName), "%s%u", kind, instance);
}

DInputDevice::~DInputDevice()
{
   destroy();
}

// Gives the device up before deleting its link. Clearing the pointer makes a repeated call
// harmless, which matters because the destructor calls this too.
void DInputDevice::destroy()
{
   if (mLink)
   {
      if (mAcquired)
         mLink->unacquire();
      delete mLink;
      mLink = nullptr;
   }
   mAcquired = false;
}

// The order is fixed: enumerateObjects needs the capabilities, and the data format needs the
// offsets and size it works out. A failure leaves the link in place for the destructor to free, so
// the caller only has to delete the device.
bool DInputDevice::create()
{
   mLink = Host::inputBackend().createDevice(mBackendIndex);
   if (!mLink)
   {
      LogSink::errorf("  CreateDevice failed for the %s input device!", mName);
      return false;
   }
   if (!mLink->getCapabilities(mCaps))
   {
      LogSink::errorf("  Failed to get the capabilities of the %s input device.", mName);
      return false;
   }
   enumerateObjects();

   std::vector<U32> offsets(mDataOffsets.begin(), mDataOffsets.end());
   if (!mLink->setDataFormat(mDeviceType == MouseType, offsets, mDataSize))
   {
      LogSink::errorf("  Failed to set the data format for the %s input device.", mName);
      return false;
   }
   if (!mLink->setBufferSize(mCaps.polled ? mDataSize : BufferedItemCount))
   {
      LogSink::errorf("  Failed to set the buffer size property for the %s input device.", mName);
      return false;
   }
   // Relative mode makes each mouse move a distance since the last one; buildEvent passes that
   // number on unscaled.
   if (mDeviceType == MouseType && !mLink->setRelativeAxisMode())
   {
      LogSink::errorf("  Failed to set relative axis mode for the %s input device.", mName);
      return false;
   }
   LogSink::printf("   %s input device created.", mName);
   return true;
}

// Gives each object a place in the state block: one byte for a button or key, four aligned bytes
// for the rest. Two axes, three buttons and a hat get offsets 0, 4, 8, 9, 10 and 12, and the block
// is 16 bytes. Kinds, offsets and table entries are parallel arrays, so an index means the same
// object in all three.
void DInputDevice::enumerateObjects()
{
   // Widening the first operand makes the whole sum 64-bit, so large reported counts cannot wrap.
   U64 capacity = U64(mCaps.axes) + mCaps.buttons + mCaps.povs;
   const std::vector<Host::InputObjectInfo>& objects = mLink->objects();
   // A device cannot report more objects than it has (nor more than it lists).
   if (capacity > objects.size())
      capacity = objects.size();

   mObjectKinds.clear();
   mDataOffsets.clear();
   mObjectTable.clear();
   U32 running = 0;
   U32 buttons = 0, hats = 0;
   U32 axisCounts[7] = {};
   static const U16 axisTypes[7] = {InputObjectXAxis,  InputObjectYAxis,  InputObjectZAxis, InputObjectRXAxis,
                                    InputObjectRYAxis, InputObjectRZAxis, InputObjectSlider};

   for (const Host::InputObjectInfo& info : objects)
   {
      if (mObjectKinds.size() >= capacity)
         break;
      if (info.kind == Host::InputObjectKindUnknown)
         continue;
      bool button = Host::isButtonObject(info.kind);
      if (!button)
         running = (running + 3) & ~3u;
      mObjectKinds.push_back(info.kind);
      mDataOffsets.push_back(running);
      running += button ? 1 : 4;

      // An object of the "other" kind keeps this type: it takes up room in the layout, but
      // buildEvent drops its data.
      ObjectEntry entry = {NeverReportedType, 0, 0, 0};
      if (info.kind == Host::InputObjectKindButton)
      {
         entry.type = InputObjectButton;
         entry.code = U16(InputButton0 + buttons++);
      }
      else if (info.kind == Host::InputObjectKindPov)
      {
         entry.type = InputObjectPov;
         // Hats are numbered from 0 in listing order, and postPovEvents picks its set of direction
         // codes by this number.
         entry.code = U16(hats++);
      }
      else if (info.kind == Host::InputObjectKindKey)
      {
         entry.type = InputObjectKey;
         entry.code = Input::scanCodeToKeyCode(info.scanCode);
      }
      else if (isAxisKind(info.kind))
      {
         entry.type = axisTypes[info.kind];
         // Each axis kind counts separately, so two sliders become slider 0 and slider 1.
         entry.code = U16(axisCounts[info.kind]++);
      }
      if (isAxisKind(info.kind) || info.kind == Host::InputObjectKindOther)
      {
         if (info.hasRange)
         {
            entry.minimum = info.minimum;
            entry.maximum = info.maximum;
         }
         else
         {
            // These markers make buildEvent report the raw value, as there is no range to scale it
            // by.
            entry.minimum = UnknownRangeMinimum;
            entry.maximum = UnknownRangeMaximum;
         }
      }
      mObjectTable.push_back(entry);
   }
   mObjectCount = mObjectKinds.size();
   mDataSize = (running + 3) & ~3u;

   // -1 means no snapshot has been read yet. Only polled devices get state buffers; buffered ones
   // leave them empty.
   mPrevState = -1;
   for (Vector<U8>& buffer : mStateBuffers)
   {
      buffer.clear();
      if (mCaps.polled)
      {
         buffer.setSize(mDataSize);
         if (mDataSize)
            std::memset(buffer.address(), 0, mDataSize);
      }
   }
}

// Already being acquired counts as success. A buffered device is also marked for a sync, because
// keys may have changed while it was not being read.
bool DInputDevice::acquire()
{
   if (mAcquired)
      return true;
   if (!mLink)
      return false;
   Host::InputStatus status = mLink->acquire();
   if (status != Host::InputOk)
   {
      LogSink::errorf("%s input device NOT acquired: %s", mName, acquireErrorText(status));
      return false;
   }
   LogSink::printf("%s input device acquired.", mName);
   mAcquired = true;
   if (!mCaps.polled)
      mNeedSync = true;
   return true;
}

// If the link refuses, the device stays marked as acquired, so the call can be repeated.
bool DInputDevice::unacquire()
{
   if (!mAcquired)
      return false;
   if (!mLink->unacquire())
   {
      LogSink::errorf("%s input device NOT unacquired.", mName);
      return false;
   }
   LogSink::printf("%s input device unacquired.", mName);
   mAcquired = false;
   return true;
}

bool DInputDevice::process()
{
   if (!mAcquired || !mLink)
      return false;
   return mCaps.polled ? processPolled() : processAsync();
}

// Reads the waiting items in batches until a read comes back empty. A false return means reading
// stopped early; events already posted stand.
bool DInputDevice::processAsync()
{
   if (mNeedSync)
   {
      if (mDeviceType == KeyboardType)
         syncKeyboardState();
      mNeedSync = false;
   }

   Host::InputBufferedItem items[BufferedItemCount];
   for (;;)
   {
      U32 count = 0;
      Host::InputStatus status = mLink->readBuffered(items, BufferedItemCount, count);
      // Keeps the loop below inside the array whatever count comes back.
      if (count > BufferedItemCount)
         count = BufferedItemCount;
      switch (status)
      {
         case Host::InputOk:
            break;
         // The items that did arrive are still handled, since the break leaves only the switch.
         // The sync runs at the start of the next call and makes up for key changes that were
         // dropped.
         case Host::InputBufferOverflow:
            LogSink::errorf("DInputDevice::processAsync -- %s input device's event buffer overflowed!", mName);
            mNeedSync = true;
            break;
         case Host::InputNotAcquired:
            mAcquired = false;
            return false;
         // Tries to get the device back at once, but reading resumes only on a later step. If the
         // attempt fails, process does nothing until acquire succeeds.
         case Host::InputLost:
            mAcquired = false;
            acquire();
            return false;
         case Host::InputInvalidParam:
            LogSink::errorf("DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the %s input device!",
                        mName);
            return false;
         default:
            return false;
      }
      if (count == 0)
         break;
      for (U32 i = 0; i < count; i++)
      {
         // Items of no known object are dropped.
         for (U32 j = 0; j < mObjectCount; j++)
         {
            if (mDataOffsets[j] == items[i].offset)
            {
               // Taken before the update below; otherwise the old and new hat readings would be
               // equal and postPovEvents would post nothing.
               U32 previous = mPrevPovValue;
               if (mObjectKinds[j] == Host::InputObjectKindPov)
                  mPrevPovValue = items[i].data;
               buildEvent(j, items[i].data, previous);
               break;
            }
         }
      }
   }
   return true;
}

bool DInputDevice::processPolled()
{
   Host::InputStatus status = mLink->poll();
   // The two buffers take turns: the first read goes to 0, the next to 1, then 0 again. mPrevState
   // moves on only after a full pass, so a failed read leaves the last good snapshot as the one to
   // compare with.
   U32 current = mPrevState == 0 ? 1 : 0;
   if (status == Host::InputOk)
   {
      // readState writes mDataSize bytes, so the buffer must hold that many.
      if (mDataSize > MaxPollStateSize || mStateBuffers[current].size() < mDataSize)
         return false;
      status = mLink->readState(mStateBuffers[current].address(), mDataSize);
   }
   switch (status)
   {
      case Host::InputOk:
         break;
      case Host::InputLost:
         mAcquired = false;
         acquire();
         return false;
      case Host::InputPending:
         LogSink::warnf("DInputDevice::processPolled -- Data not yet available for the %s input device!", mName);
         return false;
      case Host::InputNotAcquired:
         LogSink::errorf("DInputDevice::processPolled -- GetDeviceState called when %s input device is not acquired!", mName);
         return false;
      case Host::InputInvalidParam:
         LogSink::errorf("DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on %s input device!",
                     mName);
         return false;
      default:
         return false;
   }

   const U8* now = mStateBuffers[current].address();
   const U8* before = mPrevState >= 0 ? mStateBuffers[mPrevState].address() : nullptr;
   for (U32 i = 0; i < mObjectCount; i++)
   {
      U32 offset = mDataOffsets[i];
      Host::InputObjectKind kind = mObjectKinds[i];
      if (Host::isButtonObject(kind))
      {
         // The first snapshot only sets the baseline: a button already held then posts nothing
         // until it changes.
         if (before && now[offset] != before[offset])
            buildEvent(i, now[offset], before[offset]);
      }
      else
      {
         U32 value, previous = 0;
         // Copied byte by byte because the buffer is plain bytes, which avoids alignment and
         // aliasing trouble.
         std::memcpy(&value, now + offset, 4);
         if (before)
            std::memcpy(&previous, before + offset, 4);
         // Hats are posted when their low 16 bits change from an earlier snapshot. Axes are posted
         // on each successful poll, moved or not, including the first.
         if (kind == Host::InputObjectKindPov)
         {
            if (before && (value & 0xFFFF) != (previous & 0xFFFF))
               buildEvent(i, value, previous);
         }
         else
            buildEvent(i, value, previous);
      }
   }
   mPrevState = S32(current);
   return true;
}

// Compares the real keyboard with the shared key-down table and posts an event for each
// difference. A key held when the device was lost and let go meanwhile is still down in the table
// but has bit 0x80 clear here, so it gets its missing release. buildEvent then corrects the table.
bool DInputDevice::syncKeyboardState()
{
   if (mDataSize == 0 || mDataSize > MaxPollStateSize)
      return false;
   Vector<U8> state;
   state.setSize(mDataSize);
   std::memset(state.address(), 0, mDataSize);
   Host::InputStatus status = mLink->readState(state.address(), mDataSize);
   if (status != Host::InputOk)
   {
      LogSink::errorf("DInputDevice::syncKeyboardState - %s", syncErrorText(status));
      return false;
   }
   for (U32 i = 0; i < mObjectCount; i++)
   {
      if (mObjectKinds[i] != Host::InputObjectKindKey)
         continue;
      U8 scan = Input::keyCodeToScanCode(mObjectTable[i].code);
      bool down = (state[mDataOffsets[i]] & 0x80) != 0;
      if (down != Input::gDIKeyDown[scan])
         buildEvent(i, down ? 0x80 : 0, 0);
   }
   return true;
}

// Turns a hat angle, in hundredths of a degree, into presses and releases of four directions, as
// if they were buttons. Movement within one direction posts nothing.
void DInputDevice::postPovEvents(U32 objectIndex, U32 data, U32 previous)
{
   static const U16 directionCodes[4] = {InputPovUp, InputPovRight, InputPovDown, InputPovLeft};
   static const U16 secondHatOffset = InputPovUp2 - InputPovUp;

   auto direction = [](U32 value) -> S32 {
      if ((value & 0xFFFF) == PovCentred)
         return -1;
      // Each direction spans 90 degrees around its centre. For 0, 31500 / 9000 is 3, plus 1 is 4,
      // and modulo 4 gives 0, up. For 4500, 36000 / 9000 is 4, plus 1 is 5, giving 1, so an exact
      // up-right diagonal counts as right. 31500 gives 8 and so up again.
      return S32(((value + 31500) / 9000 + 1) % 4);
   };
   S32 newDirection = direction(data);
   S32 oldDirection = direction(previous);
   if (newDirection == oldDirection)
      return;

   const ObjectEntry& entry = mObjectTable[objectIndex];
   // Hat 0 uses the first set of direction codes; a higher number uses the second.
   U16 offset = entry.code != 0 ? secondHatOffset : 0;
   InputEvent event{};
   event.deviceInstance = mInstance;
   event.deviceType = mDeviceType;
   event.objectType = entry.type;
   event.modifiers = Input::gDIModifiers;
   // The old direction is released before the new one is pressed, so the game does not see both
   // held. Going from up to right posts a break for up, then a make for right; moving to or from
   // the centre posts just one event.
   if (oldDirection >= 0)
   {
      event.objectInstance = U16(directionCodes[oldDirection] + offset);
      event.action = InputActionBreak;
      event.value = 0.0f;
      if (gGame)
         gGame->postEvent(event.header);
   }
   if (newDirection >= 0)
   {
      event.objectInstance = U16(directionCodes[newDirection] + offset);
      event.action = InputActionMake;
      event.value = 1.0f;
      if (gGame)
         gGame->postEvent(event.header);
   }
}

// Both reading paths and the keyboard sync end here. The previous value matters only to hats;
// buttons and axes are reported from the new data alone.
void DInputDevice::buildEvent(U32 objectIndex, U32 data, U32 previous)
{
   const ObjectEntry& entry = mObjectTable[objectIndex];
   Host::InputObjectKind kind = mObjectKinds[objectIndex];
   if (entry.type == NeverReportedType)
      return;
   if (kind == Host::InputObjectKindPov)
   {
      postPovEvents(objectIndex, data, previous);
      return;
   }

   InputEvent event{};
   event.deviceInstance = mInstance;
   event.deviceType = mDeviceType;
   event.objectType = entry.type;
   event.objectInstance = entry.code;
   event.modifiers = Input::gDIModifiers;

   if (Host::isButtonObject(kind))
   {
      // The high bit of the byte means pressed; the other bits are ignored.
      bool down = (data & 0x80) != 0;
      event.action = down ? InputActionMake : InputActionBreak;
      event.value = down ? 1.0f : 0.0f;
      if (kind == Host::InputObjectKindKey && mDeviceType == KeyboardType)
      {
         U8 scan = Input::keyCodeToScanCode(entry.code);
         // Code 0 stands for no scan code, so its table slot is left alone.
         if (scan)
            Input::gDIKeyDown[scan] = down;
         U8 flag = 0;
         switch (entry.code)
         {
            case KeyLControl: flag = InputModLeftControl; break;
            case KeyRControl: flag = InputModRightControl; break;
            case KeyLAlt: flag = InputModLeftAlt; break;
            case KeyRAlt: flag = InputModRightAlt; break;
            case KeyLShift: flag = InputModLeftShift; break;
            case KeyRShift: flag = InputModRightShift; break;
            default: break;
         }
         // Left and right keys have separate bits, so releasing left shift while right shift is
         // held leaves shift active. The modifier's own event carries no modifiers and the plain
         // character, unlike the keys pressed along with it.
         if (flag)
         {
            if (down)
               Input::gDIModifiers |= flag;
            else
               Input::gDIModifiers &= U8(~flag);
            gWindowState.modifiers = Input::gDIModifiers;
            event.modifiers = 0;
            event.character = Input::getKeyCharacter(entry.code, 0);
         }
         else
         {
            U8 mods = Input::gDIModifiers;
            // Selects the character: 0 plain, 1 with shift, 2 with control or alt. Shift wins when
            // it is held together with the others.
            U32 variant = 0;
            if (mods & (InputModLeftShift | InputModRightShift))
               variant = 1;
            else if (mods & (InputModLeftControl | InputModRightControl | InputModLeftAlt | InputModRightAlt))
               variant = 2;
            event.modifiers = mods;
            event.character = Input::getKeyCharacter(entry.code, variant);
         }
      }
   }
   else
   {
      event.action = InputActionMove;
      S32 raw = S32(data);
      // Scales an axis to -1 through 1 over its range: with 0 to 1000, raw 750 gives (1500 - 1000)
      // / 1000 = 0.5. Mouse distances and unknown ranges stay raw, and so does an empty range,
      // which would divide by zero. The 64-bit floats keep the doubling from overflowing.
      if (mDeviceType == MouseType || entry.minimum == UnknownRangeMinimum || entry.maximum == UnknownRangeMaximum ||
          entry.maximum == entry.minimum)
         event.value = F32(raw);
      else
         event.value = F32((2.0 * F64(raw) - F64(entry.minimum) - F64(entry.maximum)) /
                           (F64(entry.maximum) - F64(entry.minimum)));
   }
   // The key and modifier state above is updated even when there is no game to post to.
   if (gGame)
      gGame->postEvent(event.header);
}

// ---- InputManager ----------------------------------------------------------------------

void InputManager::removeObject(InputDevice* device)
{
   // Only takes the device off the list; deleting it is left to the caller. The later entries move
   // down by one, which callers looping over the list must allow for.
   for (U32 i = 0; i < mDevices.size(); i++)
      if (mDevices[i] == device)
      {
         mDevices.erase(i);
         return;
      }
}

// ---- DInputManager ---------------------------------------------------------------------

DInputManager::DInputManager() = default;

DInputManager::~DInputManager()
{
   disable();
}

// Starts from a clean slate by disabling first. disable takes the same lock again on this thread,
// so the mutex has to allow nested locking.
bool DInputManager::enable()
{
   Host::MutexLock guard(mLock);
   disable();
   if (!Host::inputBackend().open())
   {
      disable();
      return false;
   }
   mBackendOpen = true;

   // The key-down table is cleared once per process, not on later enables, so a sync can still
   // notice keys released while input was off.
   static bool firstEnable = true;
   if (firstEnable)
   {
      std::memset(Input::gDIKeyDown, 0, sizeof(Input::gDIKeyDown));
      firstEnable = false;
   }
   Input::gDIModifiers = 0;

   for (U32& next : mNextInstance)
      next = 0;
   // Joysticks and gamepads share one type and one counter, so after two joysticks the first
   // gamepad is named joystick2.
   enumerateDevices(Host::InputClassKeyboard);
   enumerateDevices(Host::InputClassMouse);
   enumerateDevices(Host::InputClassJoystick);
   enumerateDevices(Host::InputClassGamepad);
   mEnabled = true;
   return true;
}

void DInputManager::enumerateDevices(U8 deviceClass)
{
   Host::InputBackend& backend = Host::inputBackend();
   for (U32 index : backend.enumerate(deviceClass))
   {
      Host::InputDeviceInfo info;
      if (!backend.getDeviceInfo(index, info))
         continue;
      U32 type;
      switch (info.deviceClass)
      {
         case Host::InputClassMouse: type = DInputDevice::MouseType; break;
         case Host::InputClassKeyboard: type = DInputDevice::KeyboardType; break;
         case Host::InputClassJoystick:
         case Host::InputClassGamepad: type = DInputDevice::JoystickType; break;
         default: type = DInputDevice::UnknownType; break;
      }
      // The number is used up even if creation then fails, so a later device of that type keeps a
      // gap before it.
      DInputDevice* device = new DInputDevice(index, info, mNextInstance[type]++);
      addObject(device);
      if (!device->create())
      {
         removeObject(device);
         delete device;
      }
   }
}

// Deletes the devices before closing the backend that supplied their links. The loop runs
// backwards because removeObject shifts the entries behind the removed one.
void DInputManager::disable()
{
   Host::MutexLock guard(mLock);
   unacquire(0, -1);
   for (U32 i = size(); i-- > 0;)
   {
      if (DInputDevice* device = dynamic_cast<DInputDevice*>(at(i)))
      {
         removeObject(device);
         delete device;
      }
   }
   if (mBackendOpen)
   {
      Host::inputBackend().close();
      mBackendOpen = false;
   }
   mKeyboardActive = mMouseActive = mJoystickActive = false;
   mEnabled = false;
}

// The lock is held for the whole pass, so events are posted to the game while it is taken.
void DInputManager::process()
{
   Host::MutexLock guard(mLock);
   for (U32 i = 0; i < size(); i++)
      if (DInputDevice* device = dynamic_cast<DInputDevice*>(at(i)))
         device->process();
}

// Type 0 matches all types and a negative instance matches all instances. The result is true if at
// least one matching device is acquired, including one that already was.
bool DInputManager::acquire(U8 deviceType, S32 instance)
{
   bool any = false;
   for (U32 i = 0; i < size(); i++)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(at(i));
      if (!device || (deviceType && device->getDeviceType() != deviceType) ||
          (instance >= 0 && device->getInstance() != U32(instance)))
         continue;
      if (device->acquire())
         any = true;
   }
   return any;
}

void DInputManager::unacquire(U8 deviceType, S32 instance)
{
   for (U32 i = 0; i < size(); i++)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(at(i));
      if (!device || (deviceType && device->getDeviceType() != deviceType) ||
          (instance >= 0 && device->getInstance() != U32(instance)))
         continue;
      device->unacquire();
   }
}

// Here type and instance must match exactly, with no wildcards. The manager keeps ownership, so
// the pointer is no longer valid after disable.
DInputDevice* DInputManager::findDevice(U8 deviceType, U32 instance)
{
   for (U32 i = 0; i < size(); i++)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(at(i));
      if (device && device->getDeviceType() == deviceType && device->getInstance() == instance)
         return device;
   }
   return nullptr;
}

// Devices whose creation failed are not counted, as enumerateDevices has already taken them off
// the list.
U32 DInputManager::countDevices(U8 deviceType)
{
   U32 count = 0;
   for (U32 i = 0; i < size(); i++)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(at(i));
      if (device && device->getDeviceType() == deviceType)
         count++;
   }
   return count;
}
