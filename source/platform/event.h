#pragma once
// Game event records.
//
// Every record is one contiguous block that starts with a GameEvent header and is
// copied byte for byte: into the event queue and into journal files. The layouts are
// therefore fixed (little-endian, checked below) and every byte of a record is a named
// field, padding included, so that a record built with `Record r{}` has no stray bytes.
#include "platform/types.h"
#include <cstddef>
#include <cstring>

/// A network address as it travels in events and journals (16 bytes).
struct NetAddress
{
   enum Type : U32
   {
      IPAddress = 0,
      IPXAddress = 1,
   };

   U32 type;        ///< IPAddress or IPXAddress
   U8 netNumber[4]; ///< IP: the IPv4 address in network byte order; IPX: the network number
   U8 nodeNumber[6];///< IPX node (all 0xFF for a broadcast); unused for IP
   U16 port;        ///< host byte order
};
static_assert(sizeof(NetAddress) == 16);
static_assert(offsetof(NetAddress, type) == 0);
static_assert(offsetof(NetAddress, netNumber) == 4);
static_assert(offsetof(NetAddress, nodeNumber) == 8);
static_assert(offsetof(NetAddress, port) == 14);

enum GameEventType : U16
{
   InputEventType = 0,
   MouseMoveEventType = 1,
   PacketReceiveEventType = 2,
   TimeEventType = 3,
   QuitEventType = 4,
   ConsoleEventType = 5,
   ConnectedReceiveEventType = 6,
   ConnectionAcceptEventType = 7,
   ConnectionStateEventType = 8,
};

/// The largest record a journal may hold, header included.
static const U32 MaxEventRecordSize = 3076;
/// The largest datagram a packet event carries.
static const U32 MaxPacketDataSize = 1500;

/// Header of every record.
struct GameEvent
{
   U16 type;   ///< GameEventType
   U16 size;   ///< size of the whole record in bytes, header included
};
static_assert(sizeof(GameEvent) == 4);
static_assert(offsetof(GameEvent, type) == 0);
static_assert(offsetof(GameEvent, size) == 2);

enum InputDeviceType : U16
{
   UnknownDeviceType = 0,
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3,
};

enum InputObjectType : U16
{
   InputObjectButton = 2,
   InputObjectPov = 3,
   InputObjectKey = 10,
   InputObjectXAxis = 0x20B,
   InputObjectYAxis = 0x20C,
   InputObjectZAxis = 0x20D,   ///< also the mouse wheel
   InputObjectRXAxis = 0x20E,
   InputObjectRYAxis = 0x20F,
   InputObjectRZAxis = 0x210,
   InputObjectSlider = 0x211,
};

enum InputAction : U8
{
   InputActionMake = 1,
   InputActionBreak = 2,
   InputActionMove = 3,
   InputActionRepeat = 4,   ///< a held key repeated by the keyboard
};

enum InputModifier : U8
{
   InputModLeftShift = 0x01,
   InputModRightShift = 0x02,
   InputModLeftControl = 0x04,
   InputModRightControl = 0x08,
   InputModLeftAlt = 0x10,
   InputModRightAlt = 0x20,
   InputModLeftOption = 0x40,
   InputModRightOption = 0x80,
};

/// Type 0: a key, button, hat or axis (24 bytes).
struct InputEvent
{
   GameEvent header{InputEventType, 24};
   U32 deviceInstance;   ///< 0 for the window's mouse and keyboard, else the device's instance number
   F32 value;            ///< 1 make, 0 break; the movement or position of an axis
   U16 deviceType;       ///< InputDeviceType
   U16 objectType;       ///< InputObjectType, or the axis code itself
   U16 character;        ///< character the key produces under the current layout, 0 when none
   U16 objectInstance;   ///< key code, 0x100 + n for button n, 0 for axes, hat direction code
   U8 action;            ///< InputAction
   U8 modifiers;         ///< InputModifier flags
   U8 padding[2];
};
static_assert(sizeof(InputEvent) == 24);
static_assert(offsetof(InputEvent, deviceInstance) == 4);
static_assert(offsetof(InputEvent, value) == 8);
static_assert(offsetof(InputEvent, deviceType) == 12);
static_assert(offsetof(InputEvent, objectType) == 14);
static_assert(offsetof(InputEvent, character) == 16);
static_assert(offsetof(InputEvent, objectInstance) == 18);
static_assert(offsetof(InputEvent, action) == 20);
static_assert(offsetof(InputEvent, modifiers) == 21);
static_assert(offsetof(InputEvent, padding) == 22);

/// Type 1: the cursor's client-area position (16 bytes).
struct MouseMoveEvent
{
   GameEvent header{MouseMoveEventType, 16};
   S32 x;
   S32 y;
   U8 modifiers;
   U8 padding[3];
};
static_assert(sizeof(MouseMoveEvent) == 16);
static_assert(offsetof(MouseMoveEvent, x) == 4);
static_assert(offsetof(MouseMoveEvent, y) == 8);
static_assert(offsetof(MouseMoveEvent, modifiers) == 12);
static_assert(offsetof(MouseMoveEvent, padding) == 13);

/// Type 2: one received datagram; size = 20 + datagram length.
struct PacketReceiveEvent
{
   static const U32 HeaderSize = 20;

   GameEvent header{PacketReceiveEventType, HeaderSize};
   NetAddress sender;
   U8 data[MaxPacketDataSize];

   U32 dataSize() const { return header.size - HeaderSize; }
   /// Fills in the sender and the datagram; false (record unchanged) when it is too long.
   bool set(const NetAddress& from, const void* bytes, U32 byteCount)
   {
      if (byteCount > MaxPacketDataSize)
         return false;
      sender = from;
      if (byteCount)
         std::memcpy(data, bytes, byteCount);
      header.size = U16(HeaderSize + byteCount);
      return true;
   }
};
static_assert(offsetof(PacketReceiveEvent, sender) == 4);
static_assert(offsetof(PacketReceiveEvent, data) == PacketReceiveEvent::HeaderSize);
static_assert(sizeof(PacketReceiveEvent) == PacketReceiveEvent::HeaderSize + MaxPacketDataSize);

/// Type 3: real milliseconds since the previous time event (8 bytes).
struct TimeEvent
{
   GameEvent header{TimeEventType, 8};
   U32 elapsedMs;
};
static_assert(sizeof(TimeEvent) == 8);
static_assert(offsetof(TimeEvent, elapsedMs) == 4);

/// Type 4: the header alone.
struct QuitEvent
{
   GameEvent header{QuitEventType, 4};
};
static_assert(sizeof(QuitEvent) == 4);

/// Type 5: a command line; size = text length + 5 (header and terminating NUL).
struct ConsoleEvent
{
   static const U32 HeaderSize = 4;
   static const U32 MaxTextLength = MaxEventRecordSize - HeaderSize - 1;

   GameEvent header{ConsoleEventType, HeaderSize + 1};
   char data[MaxEventRecordSize - HeaderSize];

   /// Copies the command text; false (record unchanged) when it is longer than MaxTextLength.
   bool set(const char* text)
   {
      size_t len = std::strlen(text);
      if (len > MaxTextLength)
         return false;
      std::memcpy(data, text, len + 1);
      header.size = U16(HeaderSize + len + 1);
      return true;
   }
};
static_assert(offsetof(ConsoleEvent, data) == 4);
static_assert(sizeof(ConsoleEvent) == MaxEventRecordSize);

/// Type 6: bytes received on a script TCP socket; size = 8 + byte count.
struct ConnectedReceiveEvent
{
   static const U32 HeaderSize = 8;

   GameEvent header{ConnectedReceiveEventType, HeaderSize};
   U32 tag;
   U8 data[MaxEventRecordSize - HeaderSize];

   U32 dataSize() const { return header.size - HeaderSize; }
};
static_assert(offsetof(ConnectedReceiveEvent, tag) == 4);
static_assert(offsetof(ConnectedReceiveEvent, data) == 8);
static_assert(sizeof(ConnectedReceiveEvent) == MaxEventRecordSize);

/// Type 7: a connection accepted on a listening socket (28 bytes).
struct ConnectionAcceptEvent
{
   GameEvent header{ConnectionAcceptEventType, 28};
   U32 listenTag;   ///< tag of the listening socket
   U32 socket;      ///< the accepted socket
   NetAddress peer;
};
static_assert(sizeof(ConnectionAcceptEvent) == 28);
static_assert(offsetof(ConnectionAcceptEvent, listenTag) == 4);
static_assert(offsetof(ConnectionAcceptEvent, socket) == 8);
static_assert(offsetof(ConnectionAcceptEvent, peer) == 12);

/// Type 8: a script TCP socket changed state (12 bytes).
struct ConnectionStateEvent
{
   GameEvent header{ConnectionStateEventType, 12};
   U32 state;   ///< 0 to 4, one script callback each
   U32 tag;
};
static_assert(sizeof(ConnectionStateEvent) == 12);
static_assert(offsetof(ConnectionStateEvent, state) == 4);
static_assert(offsetof(ConnectionStateEvent, tag) == 8);

/// Room for any one record, suitably aligned; used where records are read from outside.
union EventRecordBuffer
{
   GameEvent header;
   InputEvent input;
   MouseMoveEvent mouseMove;
   PacketReceiveEvent packet;
   TimeEvent time;
   QuitEvent quit;
   ConsoleEvent console;
   ConnectedReceiveEvent connectedReceive;
   ConnectionAcceptEvent connectionAccept;
   ConnectionStateEvent connectionState;
   U8 bytes[MaxEventRecordSize];

   EventRecordBuffer() { std::memset(bytes, 0, sizeof(bytes)); }
};
static_assert(sizeof(EventRecordBuffer) == MaxEventRecordSize);

/// Whether a record's size suits its type, so that a handler can trust its fields.
/// Records of unknown type pass (dispatch ignores them); a console record must hold
/// its terminating NUL.
inline bool isEventRecordValid(const GameEvent* event)
{
   U32 size = event->size;
   if (size < sizeof(GameEvent) || size > MaxEventRecordSize)
      return false;
   switch (event->type)
   {
      case InputEventType:
         return size == sizeof(InputEvent);
      case MouseMoveEventType:
         return size == sizeof(MouseMoveEvent);
      case PacketReceiveEventType:
         return size >= PacketReceiveEvent::HeaderSize && size <= sizeof(PacketReceiveEvent);
      case TimeEventType:
         return size == sizeof(TimeEvent);
      case QuitEventType:
         return size == sizeof(QuitEvent);
      case ConsoleEventType:
      {
         if (size <= ConsoleEvent::HeaderSize)
            return false;
         const char* text = reinterpret_cast<const char*>(event) + ConsoleEvent::HeaderSize;
         return std::memchr(text, 0, size - ConsoleEvent::HeaderSize) != nullptr;
      }
      case ConnectedReceiveEventType:
         return size >= ConnectedReceiveEvent::HeaderSize;
      case ConnectionAcceptEventType:
         return size == sizeof(ConnectionAcceptEvent);
      case ConnectionStateEventType:
         return size == sizeof(ConnectionStateEvent);
      default:
         return true;
   }
}
