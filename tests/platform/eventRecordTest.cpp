// Event records byte for byte: these are the bytes the queue copies and journals store.
#include "platform/event.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

typedef std::vector<U8> Bytes;

// Comparing raw bytes covers field order, byte order and padding together. Variable-sized records
// pass their used size, because the struct itself has room for the longest content.
template <class T>
Bytes bytesOf(const T& record, U32 size = sizeof(T))
{
   const U8* p = reinterpret_cast<const U8*>(&record);
   return Bytes(p, p + size);
}

// Fills the storage with garbage first so that any byte a record leaves unset shows.
template <class T>
T* dirtyRecord(std::vector<U8>& storage)
{
   storage.assign(sizeof(T), 0xCD);
   // The returned pointer lasts only until the next call with the same storage, which overwrites
   // or moves the bytes. That is why each record is checked before the next one is built.
   return new (storage.data()) T{};
}

}  // namespace

TEST(EventRecord, LayoutsMatchTheStoredFormat)
{
   std::vector<U8> storage;

   InputEvent* input = dirtyRecord<InputEvent>(storage);
   input->deviceInstance = 0x04030201;
   input->value = 1.0f;   // 0x3F800000
   input->deviceType = KeyboardDeviceType;
   input->objectType = InputObjectKey;
   input->character = 'a';
   input->objectInstance = 0x21;
   input->action = InputActionRepeat;
   input->modifiers = InputModRightShift;
   // Numbers are stored low byte first, so 0x04030201 reads 1, 2, 3, 4 and 1.0f ends in 0x80,
   // 0x3F. No assignment above sets the last two bytes, yet they must be zero and not the 0xCD
   // filler.
   EXPECT_EQ(bytesOf(*input), (Bytes{0, 0, 24, 0, 1, 2, 3, 4, 0, 0, 0x80, 0x3F,
                                     2, 0, 10, 0, 'a', 0, 0x21, 0, 4, 2, 0, 0}));

   MouseMoveEvent* move = dirtyRecord<MouseMoveEvent>(storage);
   move->x = -2;
   move->y = 0x0102;
   move->modifiers = InputModLeftControl;
   // Coordinates are signed 32-bit values: -2 is stored as 0xFE, 0xFF, 0xFF, 0xFF.
   EXPECT_EQ(bytesOf(*move), (Bytes{1, 0, 16, 0, 0xFE, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 4, 0, 0, 0}));

   TimeEvent* time = dirtyRecord<TimeEvent>(storage);
   time->elapsedMs = 17;
   EXPECT_EQ(bytesOf(*time), (Bytes{3, 0, 8, 0, 17, 0, 0, 0}));

   QuitEvent* quit = dirtyRecord<QuitEvent>(storage);
   EXPECT_EQ(bytesOf(*quit), (Bytes{4, 0, 4, 0}));

   ConnectionStateEvent* state = dirtyRecord<ConnectionStateEvent>(storage);
   state->state = 3;
   state->tag = 0x0A0B;
   EXPECT_EQ(bytesOf(*state), (Bytes{8, 0, 12, 0, 3, 0, 0, 0, 0x0B, 0x0A, 0, 0}));

   ConnectionAcceptEvent* accept = dirtyRecord<ConnectionAcceptEvent>(storage);
   accept->listenTag = 1;
   accept->socket = 2;
   accept->peer.type = NetAddress::IPAddress;
   accept->peer.netNumber[0] = 127;
   accept->peer.netNumber[3] = 1;
   accept->peer.port = 28000;   // 0x6D60
   // The peer address fills the last 16 bytes, with the net number from its fifth byte and the
   // port at its end. The port is stored low byte first, 0x60, 0x6D, and not in network order.
   EXPECT_EQ(bytesOf(*accept), (Bytes{7, 0, 28, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                                      0, 0, 0, 0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x60, 0x6D}));
}

TEST(EventRecord, VariableSizedRecords)
{
   // An eight-character command: header, text and its NUL.
   ConsoleEvent console{};
   ASSERT_TRUE(console.set("echo(1);"));
   EXPECT_EQ(console.header.size, 13);
   EXPECT_EQ(bytesOf(console, 13), (Bytes{5, 0, 13, 0, 'e', 'c', 'h', 'o', '(', '1', ')', ';', 0}));

   ConsoleEvent empty{};
   ASSERT_TRUE(empty.set(""));
   // An empty command still needs its NUL, so 5 bytes is the smallest console record.
   EXPECT_EQ(empty.header.size, 5);

   // Text of this length fills the record exactly, header and NUL included. One character more
   // makes set return false; the text is not cut to fit.
   std::string longest(ConsoleEvent::MaxTextLength, 'x');
   EXPECT_TRUE(console.set(longest.c_str()));
   EXPECT_EQ(console.header.size, MaxEventRecordSize);
   EXPECT_FALSE(console.set((longest + "x").c_str()));
   EXPECT_EQ(console.header.size, MaxEventRecordSize);   // unchanged

   PacketReceiveEvent packet{};
   NetAddress from{};
   from.port = 5;
   const U8 datagram[3] = {9, 8, 7};
   ASSERT_TRUE(packet.set(from, datagram, 3));
   // 4 bytes of header, 16 of address and 3 of data; dataSize works back from this total, 23 - 20
   // = 3.
   EXPECT_EQ(packet.header.size, 23);
   EXPECT_EQ(packet.dataSize(), 3u);
   EXPECT_EQ(bytesOf(packet, 23), (Bytes{2, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 9, 8, 7}));
   std::vector<U8> big(MaxPacketDataSize + 1);
   EXPECT_FALSE(packet.set(from, big.data(), U32(big.size())));
   EXPECT_TRUE(packet.set(from, big.data(), MaxPacketDataSize));
}

TEST(EventRecord, SizeCheckByType)
{
   struct Case
   {
      U16 type;
      U16 size;
      bool valid;
   };
   // Fixed-size types must match exactly, so an input event is valid at 24 but not at 23 or 25.
   // Types with variable content accept a range: 20 to 1520 for packets, 8 to 3076 for received
   // data.
   const Case cases[] = {
      {InputEventType, 24, true},       {InputEventType, 23, false},     {InputEventType, 25, false},
      {MouseMoveEventType, 16, true},   {MouseMoveEventType, 4, false},
      {PacketReceiveEventType, 20, true}, {PacketReceiveEventType, 1520, true},
      {PacketReceiveEventType, 19, false}, {PacketReceiveEventType, 1521, false},
      {TimeEventType, 8, true},         {TimeEventType, 4, false},
      {QuitEventType, 4, true},         {QuitEventType, 8, false},
      {ConsoleEventType, 4, false},     // no room for the NUL
      {ConnectedReceiveEventType, 8, true}, {ConnectedReceiveEventType, 7, false},
      {ConnectedReceiveEventType, 3076, true}, {ConnectedReceiveEventType, 3077, false},
      {ConnectionAcceptEventType, 28, true}, {ConnectionAcceptEventType, 12, false},
      {ConnectionStateEventType, 12, true}, {ConnectionStateEventType, 8, false},
      {9, 4, true},                     // unknown types pass: dispatch ignores them
      {9, 3, false},                    // but never a size below the header
      {0xFFFF, 0, false},
   };
   // Only the header is set per row, which is enough where the size decides. Validity of a console
   // record also depends on its text, so that case is checked separately below.
   EventRecordBuffer record;
   for (const Case& c : cases)
   {
      record.header.type = c.type;
      record.header.size = c.size;
      EXPECT_EQ(isEventRecordValid(&record.header), c.valid) << "type " << c.type << " size " << c.size;
   }

   // A console record must carry its NUL inside its own size.
   ConsoleEvent console{};
   console.set("abc");
   EXPECT_TRUE(isEventRecordValid(&console.header));
   // "abc" makes an 8-byte record whose NUL is data[3]. Overwriting it leaves the size unchanged
   // but the text unterminated within that size.
   console.data[3] = 'd';
   EXPECT_FALSE(isEventRecordValid(&console.header));
}
