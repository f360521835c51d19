// Strings on the wire: a connection's least-recently-used table of 32 slots and its
// NetStringEvents, the packed form of script strings, tag expansion, and the global
// table staying bounded when a peer keeps sending new texts.
#include "netTestSupport.h"
#include "sim/connectionStringTable.h"
#include "sim/netStringEvent.h"
#include <algorithm>
#include <cstring>

namespace {

class ConnectionStringTableTest : public LocalPairTest
{
protected:
   static U32 countMappings()
   {
      U32 count = 0;
      // rfind with position 0 can match at the start of the line and nowhere else, which makes it
      // a prefix test.
      for (const std::string& line : lines())
         count += line.rfind("Mapping string: ", 0) == 0;
      return count;
   }
};

TEST_F(ConnectionStringTableTest, ThirtyThirdTagEvictsTheLeastRecentlyUsed)
{
   connect();
   ConnectionStringTable* table = client->getStringTable();
   std::vector<U32> ids;
   // Each addString takes a reference that the loop at the end of the test gives back.
   for (U32 i = 0; i < 33; i++)
      ids.push_back(gNetStringTable->addString(("tag" + std::to_string(i)).c_str()));
   // An empty table hands out its slots in order, so the tag with index i gets slot i.
   for (U32 i = 0; i < 32; i++)
      EXPECT_EQ(table->checkString(ids[i]), i);
   EXPECT_EQ(table->checkString(ids[0]), 0u);  // a hit: slot 0 becomes the most recent
   exchange(2);
   EXPECT_EQ(countMappings(), 32u);
   EXPECT_TRUE(printed("Mapping string: tag5 to index: 5"));
   EXPECT_TRUE(table->isDelivered(5));
   // Both ends live in one process and share gNetStringTable, so the server's id for a text equals
   // the client's.
   EXPECT_EQ(server->getStringTable()->lookupRemote(5), ids[5]);

   EXPECT_EQ(table->checkString(ids[32]), 1u);  // slot 1 was used least recently
   // A reused slot loses its delivered state: until the new mapping has crossed, the server would
   // still read tag1 for index 1.
   EXPECT_FALSE(table->isDelivered(1));
   exchange(2);
   EXPECT_EQ(countMappings(), 33u);
   EXPECT_TRUE(printed("Mapping string: tag32 to index: 1"));
   EXPECT_EQ(server->getStringTable()->lookupRemote(1), ids[32]);
   EXPECT_TRUE(table->isDelivered(1));

   // The index comes from the peer, so a value beyond the 32 slots must give 0 instead of reading
   // past the table.
   for (U32 index : {32u, 1000u, 0xFFFFFFFFu})
      EXPECT_EQ(server->getStringTable()->lookupRemote(index), 0u);
   for (U32 id : ids)
      gNetStringTable->removeString(id);
}

TEST_F(ConnectionStringTableTest, PackedStringKindsAndSizes)
{
   struct Case
   {
      std::string text;
      S32 bits;  // -1: a plain string, whose size depends on its compression
      std::string readBack;
   };
   const std::string tag = std::string(1, StringTagPrefixByte) + "3";
   // A number is packed as one if it would read back as the same text, so 007, -0 and +5 stay
   // strings. Magnitudes up to 127 take 7 bits, up to 32767 take 15 and up to 2147483647 take 31;
   // one more, as in -2147483648, falls back to a string. A tag takes 5 bits, enough for 32 slots.
   const Case cases[] = {
      {"", 2, ""},
      {"hello", -1, "hello"},
      {"007", -1, "007"},
      {"-0", -1, "-0"},
      {"+5", -1, "+5"},
      {"-5", 2 + 2 + 7, "-5"},
      {"127", 2 + 2 + 7, "127"},
      {"128", 2 + 3 + 15, "128"},
      {"-32767", 2 + 3 + 15, "-32767"},
      {"32768", 2 + 3 + 31, "32768"},
      {"2147483647", 2 + 3 + 31, "2147483647"},
      {"-2147483648", -1, "-2147483648"},
      {"99999999999", -1, "99999999999"},
      {tag, 2 + 5, tag},
   };
   for (const Case& c : cases)
   {
      U8 buffer[512];
      BitStream out(buffer, sizeof(buffer));
      packString(c.text.c_str(), &out);
      BitStream in(buffer, S32(out.getPosition()));
      if (c.bits >= 0)
         EXPECT_EQ(out.getBitPosition(), c.bits) << c.text;
      else
         EXPECT_EQ(in.readInt(2), 1u) << c.text;
      // The first reader may have moved past the two kind bits, so unpacking starts again from bit
      // 0.
      BitStream again(buffer, S32(out.getPosition()));
      EXPECT_EQ(unpackString(&again), c.readBack) << c.text;
   }
}

TEST_F(ConnectionStringTableTest, ExpansionReplacesArgumentsIntoTheSharedBuffer)
{
   // Traced with two arguments: %1 and %2 are replaced, %3 and %9 have no argument and vanish, %%
   // gives %, %x loses its percent sign and the last % is dropped.
   U32 id = gNetStringTable->addString("%1 and %2, %3%% %x %9 end%");
   // An argument that is itself a tag contributes the text after its number and space, here "inner
   // text".
   std::string received = std::string(1, StringTagPrefixByte) + "12 inner text";
   const char* args[] = {"one", received.c_str()};
   std::string expected = std::string(1, StringTagPrefixByte) + std::to_string(id) + " one and inner text, % x  end";
   const char* result = gNetStringTable->expandString(id, 2, args);
   EXPECT_EQ(result, expected);
   EXPECT_EQ(result, NetStringTable::getSharedBuffer());
   // An argument may be the previous result, a received tag: its text counts.
   U32 wrap = gNetStringTable->addString("[%1]");
   // Here the argument lies in the very buffer the result is written to, so expansion must not
   // overwrite it before reading it.
   const char* again[] = {result};
   EXPECT_EQ(std::string(gNetStringTable->expandString(wrap, 1, again)),
             std::string(1, StringTagPrefixByte) + std::to_string(wrap) + " [one and inner text, % x  end]");
   EXPECT_EQ(std::string(gNetStringTable->expandString(0, 0, nullptr)),
             std::string(1, StringTagPrefixByte) + "0 <NULL>");
   // The result is cut at 1024 bytes.
   std::string longArg(2000, 'a');
   const char* longArgs[] = {longArg.c_str()};
   // The 1024 bytes include the terminator, which leaves 1023 characters.
   EXPECT_EQ(std::strlen(gNetStringTable->expandString(wrap, 1, longArgs)), 1023u);
   gNetStringTable->removeString(id);
   gNetStringTable->removeString(wrap);
}

TEST_F(ConnectionStringTableTest, NewTextsFromAPeerLeaveTheTableBounded)
{
   Con::setVariable("pref::Net::PacketSize", "450");
   connect();
   U32 mostUsed = 0;
   for (U32 i = 0; i < 100000; i++)
   {
      U32 id = gNetStringTable->addString(("text number " + std::to_string(i)).c_str());
      // Slots are reused in turn, so each text replaces the one sent 32 earlier.
      client->postNetEvent(new NetStringEvent(i % ConnectionStringTable::EntryCount, id));
      // This gives up the loop's own reference. From here the text lives as long as the event or a
      // slot holds it, which is what lets the table shrink again.
      gNetStringTable->removeString(id);
      if (i % 8 == 7)
      {
         exchange();
         mostUsed = std::max(mostUsed, gNetStringTable->getUsedCount());
         // Each mapping prints a line, so the captured output is emptied along the way to keep
         // 100000 of them from piling up.
         lines().clear();
         Con::clearLogBuffer();
      }
   }
   exchange(3);
   EXPECT_EQ(client->errors + serverTest()->errors, 0u);
   EXPECT_LE(gNetStringTable->getUsedCount(), ConnectionStringTable::EntryCount);
   EXPECT_LE(mostUsed, 100u);
   EXPECT_LE(gNetStringTable->getTableSize(), 1024u);
   // 99999 % 32 = 31, so the last text must be the one left in slot 31.
   EXPECT_EQ(server->getStringTable()->lookupRemote(31), gNetStringTable->findString("text number 99999"));
}

}  // namespace
