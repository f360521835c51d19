// Input devices over SDL2 (buffered keyboard and mouse fed by the window pump, polled
// joysticks) and the scripted backend for tests.
#include "host/hostInput.h"
#include "host/hostSdl.h"
#include <cstring>
#include <dirent.h>

namespace Host {

// ---- SDL scancodes to scan codes and virtual keys -------------------------------------

namespace {

// One row ties an SDL scancode to its scan code and virtual key. Two rows may share a scan code,
// but a repeated sdl value would make the later row win in findKey.
struct KeyMapEntry
{
   S32 sdl;
   U8 scan;       ///< 0x80 added for extended keys
   U8 vk;
   // Virtual key while num lock is off; 0 means num lock makes no difference and vk applies.
   U8 vkNumLockOff;
};

// Row order also sets the object order of the SDL keyboard: A is object 0, B is object 1.
// Inserting a row in the middle therefore shifts the index of the keys after it. Extended keys
// carry the added 0x80, so left control is 0x1D and right control 0x9D.
const KeyMapEntry KeyMap[] = {
   {SDL_SCANCODE_A, 0x1E, 'A', 0}, {SDL_SCANCODE_B, 0x30, 'B', 0}, {SDL_SCANCODE_C, 0x2E, 'C', 0},
   {SDL_SCANCODE_D, 0x20, 'D', 0}, {SDL_SCANCODE_E, 0x12, 'E', 0}, {SDL_SCANCODE_F, 0x21, 'F', 0},
   {SDL_SCANCODE_G, 0x22, 'G', 0}, {SDL_SCANCODE_H, 0x23, 'H', 0}, {SDL_SCANCODE_I, 0x17, 'I', 0},
   {SDL_SCANCODE_J, 0x24, 'J', 0}, {SDL_SCANCODE_K, 0x25, 'K', 0}, {SDL_SCANCODE_L, 0x26, 'L', 0},
   {SDL_SCANCODE_M, 0x32, 'M', 0}, {SDL_SCANCODE_N, 0x31, 'N', 0}, {SDL_SCANCODE_O, 0x18, 'O', 0},
   {SDL_SCANCODE_P, 0x19, 'P', 0}, {SDL_SCANCODE_Q, 0x10, 'Q', 0}, {SDL_SCANCODE_R, 0x13, 'R', 0},
   {SDL_SCANCODE_S, 0x1F, 'S', 0}, {SDL_SCANCODE_T, 0x14, 'T', 0}, {SDL_SCANCODE_U, 0x16, 'U', 0},
   {SDL_SCANCODE_V, 0x2F, 'V', 0}, {SDL_SCANCODE_W, 0x11, 'W', 0}, {SDL_SCANCODE_X, 0x2D, 'X', 0},
   {SDL_SCANCODE_Y, 0x15, 'Y', 0}, {SDL_SCANCODE_Z, 0x2C, 'Z', 0},
   {SDL_SCANCODE_1, 0x02, '1', 0}, {SDL_SCANCODE_2, 0x03, '2', 0}, {SDL_SCANCODE_3, 0x04, '3', 0},
   {SDL_SCANCODE_4, 0x05, '4', 0}, {SDL_SCANCODE_5, 0x06, '5', 0}, {SDL_SCANCODE_6, 0x07, '6', 0},
   {SDL_SCANCODE_7, 0x08, '7', 0}, {SDL_SCANCODE_8, 0x09, '8', 0}, {SDL_SCANCODE_9, 0x0A, '9', 0},
   {SDL_SCANCODE_0, 0x0B, '0', 0},
   {SDL_SCANCODE_RETURN, 0x1C, 0x0D, 0}, {SDL_SCANCODE_ESCAPE, 0x01, 0x1B, 0},
   {SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, 0}, {SDL_SCANCODE_TAB, 0x0F, 0x09, 0},
   {SDL_SCANCODE_SPACE, 0x39, 0x20, 0}, {SDL_SCANCODE_MINUS, 0x0C, 0xBD, 0},
   {SDL_SCANCODE_EQUALS, 0x0D, 0xBB, 0}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, 0xDB, 0},
   {SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0xDD, 0}, {SDL_SCANCODE_BACKSLASH, 0x2B, 0xDC, 0},
   {SDL_SCANCODE_NONUSHASH, 0x2B, 0xDC, 0}, {SDL_SCANCODE_SEMICOLON, 0x27, 0xBA, 0},
   {SDL_SCANCODE_APOSTROPHE, 0x28, 0xDE, 0}, {SDL_SCANCODE_GRAVE, 0x29, 0xC0, 0},
   {SDL_SCANCODE_COMMA, 0x33, 0xBC, 0}, {SDL_SCANCODE_PERIOD, 0x34, 0xBE, 0},
   {SDL_SCANCODE_SLASH, 0x35, 0xBF, 0}, {SDL_SCANCODE_CAPSLOCK, 0x3A, 0x14, 0},
   {SDL_SCANCODE_F1, 0x3B, 0x70, 0}, {SDL_SCANCODE_F2, 0x3C, 0x71, 0}, {SDL_SCANCODE_F3, 0x3D, 0x72, 0},
   {SDL_SCANCODE_F4, 0x3E, 0x73, 0}, {SDL_SCANCODE_F5, 0x3F, 0x74, 0}, {SDL_SCANCODE_F6, 0x40, 0x75, 0},
   {SDL_SCANCODE_F7, 0x41, 0x76, 0}, {SDL_SCANCODE_F8, 0x42, 0x77, 0}, {SDL_SCANCODE_F9, 0x43, 0x78, 0},
   {SDL_SCANCODE_F10, 0x44, 0x79, 0}, {SDL_SCANCODE_F11, 0x57, 0x7A, 0}, {SDL_SCANCODE_F12, 0x58, 0x7B, 0},
   {SDL_SCANCODE_F13, 0x64, 0x7C, 0}, {SDL_SCANCODE_F14, 0x65, 0x7D, 0}, {SDL_SCANCODE_F15, 0x66, 0x7E, 0},
   {SDL_SCANCODE_PRINTSCREEN, 0xB7, 0x2C, 0}, {SDL_SCANCODE_SCROLLLOCK, 0x46, 0x91, 0},
   {SDL_SCANCODE_PAUSE, 0xC5, 0x13, 0},
   {SDL_SCANCODE_INSERT, 0xD2, 0x2D, 0}, {SDL_SCANCODE_HOME, 0xC7, 0x24, 0},
   {SDL_SCANCODE_PAGEUP, 0xC9, 0x21, 0}, {SDL_SCANCODE_DELETE, 0xD3, 0x2E, 0},
   {SDL_SCANCODE_END, 0xCF, 0x23, 0}, {SDL_SCANCODE_PAGEDOWN, 0xD1, 0x22, 0},
   {SDL_SCANCODE_RIGHT, 0xCD, 0x27, 0}, {SDL_SCANCODE_LEFT, 0xCB, 0x25, 0},
   {SDL_SCANCODE_DOWN, 0xD0, 0x28, 0}, {SDL_SCANCODE_UP, 0xC8, 0x26, 0},
   {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, 0x90, 0}, {SDL_SCANCODE_KP_DIVIDE, 0xB5, 0x6F, 0},
   {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0x6A, 0}, {SDL_SCANCODE_KP_MINUS, 0x4A, 0x6D, 0},
   {SDL_SCANCODE_KP_PLUS, 0x4E, 0x6B, 0}, {SDL_SCANCODE_KP_ENTER, 0x9C, 0x0D, 0},
   {SDL_SCANCODE_KP_1, 0x4F, 0x61, 0x23}, {SDL_SCANCODE_KP_2, 0x50, 0x62, 0x28},
   {SDL_SCANCODE_KP_3, 0x51, 0x63, 0x22}, {SDL_SCANCODE_KP_4, 0x4B, 0x64, 0x25},
   {SDL_SCANCODE_KP_5, 0x4C, 0x65, 0x0C}, {SDL_SCANCODE_KP_6, 0x4D, 0x66, 0x27},
   {SDL_SCANCODE_KP_7, 0x47, 0x67, 0x24}, {SDL_SCANCODE_KP_8, 0x48, 0x68, 0x26},
   {SDL_SCANCODE_KP_9, 0x49, 0x69, 0x21}, {SDL_SCANCODE_KP_0, 0x52, 0x60, 0x2D},
   {SDL_SCANCODE_KP_PERIOD, 0x53, 0x6E, 0x2E}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0xE2, 0},
   {SDL_SCANCODE_APPLICATION, 0xDD, 0x5D, 0},
   {SDL_SCANCODE_LCTRL, 0x1D, 0x11, 0}, {SDL_SCANCODE_LSHIFT, 0x2A, 0x10, 0},
   {SDL_SCANCODE_LALT, 0x38, 0x12, 0}, {SDL_SCANCODE_LGUI, 0xDB, 0x5B, 0},
   {SDL_SCANCODE_RCTRL, 0x9D, 0x11, 0}, {SDL_SCANCODE_RSHIFT, 0x36, 0x10, 0},
   {SDL_SCANCODE_RALT, 0xB8, 0x12, 0}, {SDL_SCANCODE_RGUI, 0xDC, 0x5C, 0},
};

// Looks a row up through an array indexed by SDL scancode, filled from KeyMap on the first call.
// Null comes back for a scancode without a row and for one outside the array's range.
const KeyMapEntry* findKey(S32 sdl)
{
   static const KeyMapEntry* bySdl[SDL_NUM_SCANCODES] = {};
   static bool built = false;
   if (!built)
   {
      for (const KeyMapEntry& e : KeyMap)
         bySdl[e.sdl] = &e;
      built = true;
   }
   return sdl >= 0 && sdl < SDL_NUM_SCANCODES ? bySdl[sdl] : nullptr;
}

}  // namespace

// On false both outputs are left as they were.
bool mapSdlScancode(S32 sdlScancode, bool numLock, U8& scanCode, U8& virtualKey)
{
   const KeyMapEntry* e = findKey(sdlScancode);
   if (!e)
      return false;
   scanCode = e->scan;
   // Keypad 1 gives 0x61 with num lock on and 0x23 with it off; A has 0 in vkNumLockOff and stays
   // 'A' either way.
   virtualKey = (!numLock && e->vkNumLockOff) ? e->vkNumLockOff : e->vk;
   return true;
}

// ---- SDL backend --------------------------------------------------------------------

namespace {

const U32 KeyboardDevice = 0;
const U32 MouseDevice = 1;
// Joystick ids are the SDL device index plus 2, so the first SDL joystick is device 2.
const U32 FirstJoystickDevice = 2;
// Also bounds the button numbers feedMouseButton accepts, since the mouse creates exactly this
// many button objects.
const U32 MouseButtonCount = 5;

class SdlKeyboardLink;
class SdlMouseLink;
// The pump feeds the most recently created SDL keyboard and mouse.
SdlKeyboardLink* gKeyboardLink = nullptr;
// Neither pointer owns its device; the device registers itself on construction and removes itself
// on destruction.
SdlMouseLink* gMouseLink = nullptr;

// Shared by the buffered SDL devices: object offsets and the item buffer.
class SdlBufferedLink : public InputDeviceLink
{
public:
   std::vector<InputObjectInfo> mObjects;
   // State offset by object index. It may be shorter than mObjects, and objects past its end are
   // never reported.
   std::vector<U32> mOffsets;
   std::deque<InputBufferedItem> mItems;
   U32 mBufferSize = 0;
   U32 mDataSize = 0;
   // Number of the last queued item. It keeps counting across unacquire and acquire, and a lost
   // item uses up no number.
   U32 mSequence = 0;
   bool mAcquired = false;
   bool mOverflowed = false;

   const std::vector<InputObjectInfo>& objects() override { return mObjects; }
   // Takes offsets for the leading objects; fewer than the device has is fine, more is refused and
   // leaves the previous format in place. The axis mode is ignored, because the mouse feed
   // delivers relative motion anyway.
   bool setDataFormat(bool, const std::vector<U32>& offsets, U32 dataSize) override
   {
      if (offsets.size() > mObjects.size())
         return false;
      mOffsets = offsets;
      mDataSize = dataSize;
      return true;
   }
   // Items already waiting are kept even if the new size is smaller. While the size is 0, its
   // initial value, every push counts as an overflow.
   bool setBufferSize(U32 items) override
   {
      mBufferSize = items;
      return true;
   }
   bool setRelativeAxisMode() override { return true; }
   InputStatus acquire() override
   {
      // Without offsets no item could be addressed, so setDataFormat with at least one offset has
      // to come first.
      if (mOffsets.empty())
         return InputInvalidParam;
      mAcquired = true;
      return InputOk;
   }
   bool unacquire() override
   {
      if (!mAcquired)
         return false;
      mAcquired = false;
      // Input left over from this acquisition is dropped, along with its overflow mark, so the
      // next acquire starts with an empty queue.
      mItems.clear();
      mOverflowed = false;
      return true;
   }
   // Hands out the oldest items first and reports an overflow once, together with whatever was
   // kept. With a buffer size of 2 and three pushes, a read with max 8 gives 2 items and
   // InputBufferOverflow, and the next read gives 0 items and InputOk.
   InputStatus readBuffered(InputBufferedItem* out, U32 max, U32& count) override
   {
      count = 0;
      if (!mAcquired)
         return InputNotAcquired;
      while (count < max && !mItems.empty())
      {
         out[count++] = mItems.front();
         mItems.pop_front();
      }
      if (mOverflowed)
      {
         mOverflowed = false;
         return InputBufferOverflow;
      }
      return InputOk;
   }
   // The window pump delivers the input, so there is nothing to fetch here.
   InputStatus poll() override { return InputOk; }

   // Queues the data of object index; an item beyond the buffer size is lost.
   void push(U32 objectIndex, U32 data)
   {
      // Input for an unacquired device or an object without an offset is ignored and does not
      // count as an overflow.
      if (!mAcquired || objectIndex >= mOffsets.size())
         return;
      // When the buffer is full the new item is the one lost; the older ones stay in order.
      if (mItems.size() >= mBufferSize)
      {
         mOverflowed = true;
         return;
      }
      InputBufferedItem item;
      item.offset = mOffsets[objectIndex];
      item.data = data;
      item.timeStamp = gSdl.GetTicks();
      item.sequence = ++mSequence;
      mItems.push_back(item);
   }
};

// Keyboard with one object per distinct scan code in KeyMap. Key changes arrive through
// feedKeyboard and the queue, while readState asks SDL directly and leaves the queue alone.
class SdlKeyboardLink : public SdlBufferedLink
{
public:
   // Object index by scan code, or -1 where no key has that code.
   S32 mObjectOfScan[256];

   SdlKeyboardLink()
   {
      // Filling with 0xFF bytes makes each S32 entry -1.
      std::memset(mObjectOfScan, -1, sizeof(mObjectOfScan));
      bool seen[256] = {};
      for (const KeyMapEntry& e : KeyMap)
      {
         // Backslash and the non-US hash key share scan code 0x2B, so the second row adds no
         // object and both keys report as the first one.
         if (seen[e.scan])
            continue;
         seen[e.scan] = true;
         InputObjectInfo o;
         o.kind = InputObjectKindKey;
         o.scanCode = e.scan;
         mObjectOfScan[e.scan] = S32(mObjects.size());
         mObjects.push_back(o);
      }
      gKeyboardLink = this;
   }
   ~SdlKeyboardLink() override
   {
      // An older keyboard deleted after a newer one was created must not cut off the newer one's
      // feed.
      if (gKeyboardLink == this)
         gKeyboardLink = nullptr;
   }
   bool getCapabilities(InputCapabilities& caps) override
   {
      caps = InputCapabilities();
      caps.buttons = U32(mObjects.size());
      return true;
   }
   InputStatus readState(U8* out, U32 size) override
   {
      if (!mAcquired)
         return InputNotAcquired;
      // The caller's buffer has to hold at least one whole state as declared to setDataFormat.
      if (size < mDataSize)
         return InputInvalidParam;
      // Keys start as up, and the loop below writes only pressed ones. That lets two keys on one
      // object work together: releasing one does not hide that the other is still held.
      std::memset(out, 0, size);
      int count = 0;
      const Uint8* keys = gSdl.GetKeyboardState(&count);
      for (const KeyMapEntry& e : KeyMap)
      {
         S32 index = mObjectOfScan[e.scan];
         // Skips keys that were given no offset and offsets that fall outside the caller's buffer.
         if (index < 0 || U32(index) >= mOffsets.size() || mOffsets[index] >= size)
            continue;
         if (keys && e.sdl < count && keys[e.sdl])
            out[mOffsets[index]] = 0x80;
      }
      return InputOk;
   }
};

// Mouse whose object order is relied on by the feed functions: 0 to 2 are the X, Y and wheel axes,
// 3 to 7 the buttons. Changing the order here means changing the indices there.
class SdlMouseLink : public SdlBufferedLink
{
public:
   SdlMouseLink()
   {
      const InputObjectKind axes[] = {InputObjectKindXAxis, InputObjectKindYAxis, InputObjectKindZAxis};
      for (InputObjectKind kind : axes)
      {
         InputObjectInfo o;
         o.kind = kind;
         mObjects.push_back(o);
      }
      for (U32 i = 0; i < MouseButtonCount; i++)
      {
         InputObjectInfo o;
         o.kind = InputObjectKindButton;
         mObjects.push_back(o);
      }
      gMouseLink = this;
   }
   ~SdlMouseLink() override
   {
      if (gMouseLink == this)
         gMouseLink = nullptr;
   }
   bool getCapabilities(InputCapabilities& caps) override
   {
      caps = InputCapabilities();
      caps.axes = 3;
      caps.buttons = MouseButtonCount;
      return true;
   }
   // Gives a zeroed state; motion, wheel and buttons are delivered as buffered items through
   // readBuffered.
   InputStatus readState(U8* out, U32 size) override
   {
      if (!mAcquired)
         return InputNotAcquired;
      std::memset(out, 0, size);
      return InputOk;
   }
};

// Polled joystick that owns its SDL handle and closes it on destruction. Objects are laid out as
// axes, then buttons, then hats, and readState finds the kind of an object from its index alone,
// so this order must match the constructor's.
class SdlJoystickLink : public InputDeviceLink
{
public:
   SDL_Joystick* mJoystick = nullptr;
   std::vector<InputObjectInfo> mObjects;
   std::vector<U32> mOffsets;
   U32 mAxes = 0;
   U32 mButtons = 0;
   U32 mHats = 0;
   bool mAcquired = false;

   explicit SdlJoystickLink(SDL_Joystick* joystick) : mJoystick(joystick)
   {
      S32 axes = gSdl.JoystickNumAxes(joystick);
      S32 buttons = gSdl.JoystickNumButtons(joystick);
      S32 hats = gSdl.JoystickNumHats(joystick);
      // SDL reports a failed count as a negative number, which would turn into a huge U32; it is
      // treated as none.
      mAxes = axes > 0 ? U32(axes) : 0;
      mButtons = buttons > 0 ? U32(buttons) : 0;
      mHats = hats > 0 ? U32(hats) : 0;
      const InputObjectKind axisKinds[] = {InputObjectKindXAxis,  InputObjectKindYAxis,  InputObjectKindZAxis,
                                           InputObjectKindRXAxis, InputObjectKindRYAxis, InputObjectKindRZAxis};
      for (U32 i = 0; i < mAxes; i++)
      {
         InputObjectInfo o;
         // The first six axes get named kinds; the seventh and later ones become sliders.
         o.kind = i < 6 ? axisKinds[i] : InputObjectKindSlider;
         o.hasRange = true;
         // SDL's fixed signed 16-bit axis range, the same for all devices.
         o.minimum = -32768;
         o.maximum = 32767;
         mObjects.push_back(o);
      }
      for (U32 i = 0; i < mButtons; i++)
      {
         InputObjectInfo o;
         o.kind = InputObjectKindButton;
         mObjects.push_back(o);
      }
      for (U32 i = 0; i < mHats; i++)
      {
         InputObjectInfo o;
         o.kind = InputObjectKindPov;
         mObjects.push_back(o);
      }
   }
   ~SdlJoystickLink() override
   {
      if (mJoystick)
         gSdl.JoystickClose(mJoystick);
   }
   bool getCapabilities(InputCapabilities& caps) override
   {
      caps.polled = true;
      caps.axes = mAxes;
      caps.buttons = mButtons;
      caps.povs = mHats;
      return true;
   }
   const std::vector<InputObjectInfo>& objects() override { return mObjects; }
   bool setDataFormat(bool, const std::vector<U32>& offsets, U32) override
   {
      if (offsets.size() > mObjects.size())
         return false;
      mOffsets = offsets;
      return true;
   }
   bool setBufferSize(U32) override { return true; }
   bool setRelativeAxisMode() override { return true; }
   // Unlike the buffered devices this needs no data format first; without one, readState just
   // returns zeros.
   InputStatus acquire() override
   {
      mAcquired = true;
      return InputOk;
   }
   bool unacquire() override
   {
      if (!mAcquired)
         return false;
      mAcquired = false;
      return true;
   }
   // Joysticks queue no items, so callers have to use poll and readState.
   InputStatus readBuffered(InputBufferedItem*, U32, U32& count) override
   {
      count = 0;
      return InputInvalidParam;
   }
   // Refreshes the values SDL holds, which readState then copies, so a poll belongs before each
   // state read. An unplugged device gives InputLost before any update.
   InputStatus poll() override
   {
      if (!mAcquired)
         return InputNotAcquired;
      if (!gSdl.JoystickGetAttached(mJoystick))
         return InputLost;
      gSdl.JoystickUpdate();
      return InputOk;
   }
   // Turns a hat position into hundredths of a degree clockwise from up, in steps of 45 degrees:
   // right and down together give 13500. The default case covers the centred hat.
   static U32 hatToPov(Uint8 hat)
   {
      switch (hat)
      {
         case SDL_HAT_UP: return 0;
         case SDL_HAT_RIGHTUP: return 4500;
         case SDL_HAT_RIGHT: return 9000;
         case SDL_HAT_RIGHTDOWN: return 13500;
         case SDL_HAT_DOWN: return 18000;
         case SDL_HAT_LEFTDOWN: return 22500;
         case SDL_HAT_LEFT: return 27000;
         case SDL_HAT_LEFTUP: return 31500;
         default: return 0xFFFFFFFFu;
      }
   }
   InputStatus readState(U8* out, U32 size) override
   {
      if (!mAcquired)
         return InputNotAcquired;
      std::memset(out, 0, size);
      // With 2 axes, 4 buttons and 1 hat, index 1 is axis 1, index 3 is button 1 (3 - 2) and index
      // 6 is hat 0 (6 - 2 - 4).
      for (U32 i = 0; i < mOffsets.size(); i++)
      {
         U32 offset = mOffsets[i];
         if (i < mAxes)
         {
            // Axes and hats take 4 bytes, so an offset of 12 fits a 16-byte state and 13 does not;
            // a value that would not fit is skipped.
            if (offset + 4 > size)
               continue;
            // Widened to 32 bits with its sign, then copied with memcpy because the offset need
            // not be aligned.
            S32 v = gSdl.JoystickGetAxis(mJoystick, int(i));
            std::memcpy(out + offset, &v, 4);
         }
         else if (i < mAxes + mButtons)
         {
            if (offset < size)
               out[offset] = gSdl.JoystickGetButton(mJoystick, int(i - mAxes)) ? 0x80 : 0;
         }
         else if (offset + 4 <= size)
         {
            U32 v = hatToPov(gSdl.JoystickGetHat(mJoystick, int(i - mAxes - mButtons)));
            std::memcpy(out + offset, &v, 4);
         }
      }
      return InputOk;
   }
};

// True when the system shows a joystick: a joystick device node, or a udev link naming
// one. Without one (and SDL not in the process already) the joystick subsystem, and SDL
// with it, is never started.
bool systemHasJoystick()
{
   // Tells whether a folder holds an entry that match accepts; a folder that cannot be opened
   // counts as empty. The matchers capture nothing, which is what lets them convert to plain
   // function pointers.
   auto anyEntry = [](const char* folder, bool (*match)(const char*)) {
      DIR* dir = opendir(folder);
      if (!dir)
         return false;
      bool found = false;
      while (dirent* entry = readdir(dir))
         if (match(entry->d_name))
         {
            found = true;
            break;
         }
      closedir(dir);
      return found;
   };
   if (anyEntry("/dev/input", [](const char* name) { return std::strncmp(name, "js", 2) == 0; }))
      return true;
   return anyEntry("/dev/input/by-id", [](const char* name) {
      size_t length = std::strlen(name);
      // The suffix "-joystick" is 9 characters; the length test comes first so that a shorter name
      // never yields a pointer before its start.
      return length >= 9 && std::strcmp(name + length - 9, "-joystick") == 0;
   });
}

// Offers the keyboard and mouse unconditionally, without starting SDL, and joysticks only once
// joysticksUp succeeds. Methods that deal with joysticks go through joysticksUp before any SDL
// joystick call.
class SdlInputBackend : public InputBackend
{
public:
   bool mOpen = false;
   // The joystick subsystem starts on the first joystick query, once per open.
   bool mJoysticksTried = false;
   // True while this backend holds a joystick subsystem start that close has to give back.
   bool mJoysticksUp = false;

   bool open() override
   {
      mOpen = true;
      return true;
   }
   void close() override
   {
      if (!mOpen)
         return;
      if (mJoysticksUp)
      {
         gSdl.QuitSubSystem(SDL_INIT_JOYSTICK);
         // With no subsystem left, SDL lets go of its shared state (the message bus too).
         if (gSdl.WasInit(SDL_INIT_EVERYTHING) == 0)
            gSdl.Quit();
      }
      // Clearing mJoysticksTried lets the next open look for joysticks again.
      mOpen = mJoysticksTried = mJoysticksUp = false;
   }
   // Starts the joystick subsystem on first use and afterwards repeats the stored answer, failure
   // included. A joystick plugged in after a failed try is therefore not seen until the backend is
   // closed and opened again.
   bool joysticksUp()
   {
      if (!mOpen)
         return false;
      if (!mJoysticksTried)
      {
         mJoysticksTried = true;
         // The order matters: loadSdl runs only when a joystick was found or SDL is already in the
         // process.
         if ((systemHasJoystick() || sdlInProcess()) && loadSdl())
         {
            // Lets joysticks report while no window of the program has the focus.
            gSdl.SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            mJoysticksUp = gSdl.InitSubSystem(SDL_INIT_JOYSTICK) == 0;
         }
      }
      return mJoysticksUp;
   }
   std::vector<U32> enumerate(U8 deviceClass) override
   {
      std::vector<U32> list;
      if (deviceClass == InputClassKeyboard)
         list.push_back(KeyboardDevice);
      else if (deviceClass == InputClassMouse)
         list.push_back(MouseDevice);
      else if ((deviceClass == InputClassJoystick || deviceClass == InputClassGamepad) && joysticksUp())
      {
         S32 count = gSdl.NumJoysticks();
         for (S32 i = 0; i < count; i++)
         {
            bool pad = gSdl.JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            // A device is listed under one of the two classes, never both. The id keeps the SDL
            // index: with a gamepad at index 0 and a joystick at 1, the gamepad list is {2} and
            // the joystick list {3}.
            if (pad == (deviceClass == InputClassGamepad))
               list.push_back(FirstJoystickDevice + U32(i));
         }
      }
      return list;
   }
   bool getDeviceInfo(U32 device, InputDeviceInfo& info) override
   {
      // Cleared first, so a failed call leaves default values rather than old ones.
      info = InputDeviceInfo();
      if (device == KeyboardDevice)
      {
         info.deviceClass = InputClassKeyboard;
         info.productName = "Keyboard";
         return true;
      }
      if (device == MouseDevice)
      {
         info.deviceClass = InputClassMouse;
         info.productName = "Mouse";
         return true;
      }
      S32 index = S32(device - FirstJoystickDevice);
      // The index is checked against the current count, as devices may have gone since enumerate
      // ran.
      if (index < 0 || !joysticksUp() || index >= gSdl.NumJoysticks())
         return false;
      bool pad = gSdl.JoystickGetDeviceType(index) == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      info.deviceClass = pad ? InputClassGamepad : InputClassJoystick;
      const char* name = gSdl.JoystickNameForIndex(index);
      // SDL may return null for the name, and a std::string cannot be built from null.
      info.productName = name ? name : "";
      return true;
   }
   InputDeviceLink* createDevice(U32 device) override
   {
      if (device == KeyboardDevice)
         return new SdlKeyboardLink();
      if (device == MouseDevice)
         return new SdlMouseLink();
      S32 index = S32(device - FirstJoystickDevice);
      if (index < 0 || !joysticksUp() || index >= gSdl.NumJoysticks())
         return nullptr;
      // Ownership of the handle passes to the new link, whose destructor closes it.
      SDL_Joystick* joystick = gSdl.JoystickOpen(index);
      return joystick ? new SdlJoystickLink(joystick) : nullptr;
   }
};

SdlInputBackend gSdlBackend;
// Replacement backend, not owned; null selects gSdlBackend.
InputBackend* gBackend = nullptr;

}  // namespace

InputBackend& inputBackend()
{
   return gBackend ? *gBackend : gSdlBackend;
}

// Returns null if the SDL backend was in use. Passing the returned pointer back restores the
// earlier choice, and the caller keeps the installed backend alive meanwhile.
InputBackend* setInputBackend(InputBackend* backend)
{
   InputBackend* previous = gBackend;
   gBackend = backend;
   return previous;
}

void feedKeyboard(U8 scanCode, bool down)
{
   // A U8 cannot exceed the 256-entry table, so only the -1 of an unknown key needs a test.
   if (gKeyboardLink && gKeyboardLink->mObjectOfScan[scanCode] >= 0)
      gKeyboardLink->push(U32(gKeyboardLink->mObjectOfScan[scanCode]), down ? 0x80 : 0);
}

// Queues one item per axis that moved, X before Y. Negative motion keeps its bits in the U32: -3
// is stored as 0xFFFFFFFD and reads back as -3 once cast to S32.
void feedMouseMotion(S32 dx, S32 dy)
{
   if (!gMouseLink)
      return;
   if (dx)
      gMouseLink->push(0, U32(dx));
   if (dy)
      gMouseLink->push(1, U32(dy));
}

void feedMouseWheel(S32 delta)
{
   if (gMouseLink && delta)
      gMouseLink->push(2, U32(delta));
}

void feedMouseButton(U32 button, bool down)
{
   // Button 0 is object 3 and button 4 is object 7; higher numbers are ignored.
   if (gMouseLink && button < MouseButtonCount)
      gMouseLink->push(3 + button, down ? 0x80 : 0);
}

// ---- Scripted backend ---------------------------------------------------------------

namespace {

// Keeps no state of its own: it reads and writes the Device, so a test can see what was set up and
// steer what comes next. It holds a reference into the backend's devices vector, which must not
// grow or shrink while a link exists.
class FakeLink : public InputDeviceLink
{
public:
   FakeInputBackend::Device& mDevice;
   explicit FakeLink(FakeInputBackend::Device& device) : mDevice(device) {}

   bool getCapabilities(InputCapabilities& caps) override
   {
      if (mDevice.failCapabilities)
         return false;
      caps = mDevice.caps;
      return true;
   }
   const std::vector<InputObjectInfo>& objects() override { return mDevice.objects; }
   bool setDataFormat(bool relativeAxes, const std::vector<U32>& offsets, U32 dataSize) override
   {
      if (mDevice.failDataFormat || offsets.size() > mDevice.objects.size())
         return false;
      mDevice.relativeAxes = relativeAxes;
      mDevice.offsets = offsets;
      mDevice.dataSize = dataSize;
      // Zeroes the polled state at its new size, so values written with set before this call are
      // lost.
      mDevice.state.assign(dataSize, 0);
      return true;
   }
   bool setBufferSize(U32 items) override
   {
      if (mDevice.failBufferSize)
         return false;
      mDevice.bufferSize = items;
      return true;
   }
   bool setRelativeAxisMode() override { return !mDevice.failRelativeMode; }
   InputStatus acquire() override
   {
      if (mDevice.acquireResult != InputOk)
         return mDevice.acquireResult;
      mDevice.acquired = true;
      // Counts successful acquires only; a scripted failure returns above.
      mDevice.acquireCount++;
      return InputOk;
   }
   bool unacquire() override
   {
      if (!mDevice.acquired)
         return false;
      // Waiting items stay queued here, unlike with the SDL devices, which clear them.
      mDevice.acquired = false;
      return true;
   }
   InputStatus readBuffered(InputBufferedItem* out, U32 max, U32& count) override
   {
      count = 0;
      // A scripted status is returned once, even if the device is not acquired, and leaves the
      // waiting items for the next read.
      if (mDevice.nextReadStatus != InputOk)
      {
         InputStatus s = mDevice.nextReadStatus;
         mDevice.nextReadStatus = InputOk;
         return s;
      }
      if (!mDevice.acquired)
         return InputNotAcquired;
      while (count < max && !mDevice.items.empty())
      {
         out[count++] = mDevice.items.front();
         mDevice.items.pop_front();
      }
      // As with the SDL devices, the overflow is reported along with the items already copied, and
      // once.
      if (mDevice.overflowNext)
      {
         mDevice.overflowNext = false;
         return InputBufferOverflow;
      }
      return InputOk;
   }
   InputStatus poll() override
   {
      if (mDevice.nextPollStatus != InputOk)
      {
         InputStatus s = mDevice.nextPollStatus;
         mDevice.nextPollStatus = InputOk;
         return s;
      }
      return mDevice.acquired ? InputOk : InputNotAcquired;
   }
   InputStatus readState(U8* out, U32 size) override
   {
      if (!mDevice.acquired)
         return InputNotAcquired;
      std::memset(out, 0, size);
      // Copies as much as both sides hold; the rest of a larger caller buffer stays zero.
      std::memcpy(out, mDevice.state.data(), size < mDevice.state.size() ? size : mDevice.state.size());
      mDevice.stateReads++;
      return InputOk;
   }
};

}  // namespace

// The offset is looked up at this moment, so the data format must be set first; otherwise the item
// carries 0xFFFFFFFF. Neither acquired nor bufferSize is checked, so a test can queue items at any
// time.
void FakeInputBackend::Device::push(U32 objectIndex, U32 data)
{
   InputBufferedItem item;
   item.offset = objectIndex < offsets.size() ? offsets[objectIndex] : 0xFFFFFFFFu;
   item.data = data;
   items.push_back(item);
}

void FakeInputBackend::Device::set(U32 objectIndex, U32 value)
{
   if (objectIndex >= offsets.size())
      return;
   InputObjectKind kind = InputObjectKindUnknown;
   // Finds the kind by counting known objects only, since offsets leaves out the unknown ones.
   // With the objects X axis, unknown, button, index 1 is the button.
   for (U32 i = 0, known = 0; i < objects.size(); i++)
   {
      if (objects[i].kind == InputObjectKindUnknown)
         continue;
      if (known++ == objectIndex)
      {
         kind = objects[i].kind;
         break;
      }
   }
   U32 offset = offsets[objectIndex];
   // Buttons and keys take the low byte of value, other kinds the full 4 bytes; a value that does
   // not fit in the state is dropped.
   if (isButtonObject(kind))
   {
      if (offset < state.size())
         state[offset] = U8(value);
   }
   else if (offset + 4 <= state.size())
      std::memcpy(&state[offset], &value, 4);
}

// The device id is simply the position in devices, which getDeviceInfo and createDevice use as an
// index.
std::vector<U32> FakeInputBackend::enumerate(U8 deviceClass)
{
   std::vector<U32> list;
   for (U32 i = 0; i < devices.size(); i++)
      if (devices[i].info.deviceClass == deviceClass)
         list.push_back(i);
   return list;
}

bool FakeInputBackend::getDeviceInfo(U32 device, InputDeviceInfo& info)
{
   if (device >= devices.size())
      return false;
   info = devices[device].info;
   return true;
}

InputDeviceLink* FakeInputBackend::createDevice(U32 device)
{
   if (device >= devices.size() || devices[device].failCreate)
      return nullptr;
   return new FakeLink(devices[device]);
}

}  // namespace Host
