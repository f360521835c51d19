// A server's answers to pings, info and master info requests, the per-source answer
// limit, and heartbeats.
#include "serverQueryTestSupport.h"
#include "game/net/queryRateLimiter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ServerQuery;

// Drives the server side of the query protocol within one process: a test sets console variables,
// delivers a hand-built request as if it came from a given address, and reads the datagrams that
// the fake network recorded. The answers take their content from the variables set before each
// test, so the expected values below come from SetUp unless a test overrides them. Time is a
// settable clock, which lets the limiter tests place requests on exact milliseconds. Answers count
// against a budget per source machine, so a test that asks often must either move the clock or
// change the source.
class ServerAnswersTest : public ServerQueryTest
{
protected:
   NetAddress probe = address("IP:127.0.0.1:40000");

   void SetUp() override
   {
      ServerQueryTest::SetUp();
      Con::setVariable("Pref::Server::Name", "A server with a rather long name");
      Con::setVariable("Server::GameType", "Race");
      Con::setVariable("Server::MissionType", "Laps");
      Con::setVariable("Server::MissionName", "track.mis");
      Con::setVariable("Server::PlayerCount", "3");
      Con::setVariable("Pref::Server::MaxPlayers", "16");
      Con::setVariable("Server::BotCount", "2");
      Con::setVariable("Pref::Server::Info", "Be nice");
      Con::evaluate("function onServerInfoQuery() { return \"Doing well\"; }");
   }

   /// Sends a request from source; the answers it produced.
   std::vector<SentDatagram> request(U8 type, U8 flags, U32 key, const NetAddress& source)
   {
      // The record of sent datagrams keeps growing through a test, so the answers to this request
      // are the ones past the old size. The result is a copy and stays valid when later requests
      // extend the record.
      size_t before = net.sent.size();
      deliver(source, PacketBuilder(type, flags, key).bytes);
      return std::vector<SentDatagram>(net.sent.begin() + S32(before), net.sent.end());
   }
   std::vector<SentDatagram> request(U8 type, U8 flags, U32 key = 0x12345678) { return request(type, flags, key, probe); }
};

TEST_F(ServerAnswersTest, PingAnswersCarryVersionsAndTheCutName)
{
   // Both string encodings are tried. The reader's second argument must match the flag that was
   // sent, or the strings and all that follows them would be misread.
   for (U8 flags : {U8(ShortStringsFlag), U8(0)})
   {
      std::vector<SentDatagram> answers = request(GamePingRequest, flags);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_TRUE(Net::compareAddresses(&answers[0].to, &probe));
      PacketReader answer(answers[0].bytes, flags == 0);
      EXPECT_EQ(answer.u8(), U32(GamePingResponse));
      EXPECT_EQ(answer.u8(), U32(flags));
      // The key comes back unchanged, which lets the asker match an answer to its request.
      EXPECT_EQ(answer.u32(), 0x12345678u);
      EXPECT_EQ(answer.str(), "VER1");
      EXPECT_EQ(answer.u32(), 12u);
      EXPECT_EQ(answer.u32(), 12u);
      EXPECT_EQ(answer.u32(), 1420u);
      // The name is cut to 24 characters: the configured one goes on with "ong name".
      EXPECT_EQ(answer.str(), "A server with a rather l");
      EXPECT_TRUE(answer.valid());
   }
}

TEST_F(ServerAnswersTest, RequestsThatGetNoAnswer)
{
   EXPECT_TRUE(request(GamePingRequest, NoAnswerFlag).empty());
   EXPECT_TRUE(request(GameInfoRequest, NoAnswerFlag | ShortStringsFlag).empty());
   // A single-player server answers info requests but not pings.
   Con::setVariable("Server::ServerType", "SinglePlayer");
   EXPECT_TRUE(request(GamePingRequest, 0).empty());
   // This is the one request in the test that gets an answer; the count at the end relies on it.
   EXPECT_EQ(request(GameInfoRequest, 0).size(), 1u);
   Con::setVariable("Server::ServerType", "MultiPlayer");
   // Nothing while connections are not allowed.
   net.setAllowsConnections(false);
   EXPECT_TRUE(request(GamePingRequest, 0).empty());
   EXPECT_TRUE(request(GameInfoRequest, 0).empty());
   EXPECT_TRUE(request(GameMasterInfoRequest, 0).empty());
   // A truncated header is ignored.
   deliver(probe, {GamePingRequest, 0, 1, 2});
   // The total covers the whole test: the single info answer above, and nothing for the four-byte
   // datagram, which ends before the six-byte header of type, flags and key is complete.
   EXPECT_TRUE(net.sent.size() == 1);
}

TEST_F(ServerAnswersTest, InfoAnswerCarriesStatusCountsAndTheScriptText)
{
   Con::setVariable("Server::Dedicated", "1");
   Con::setVariable("Pref::Server::Password", "secret");
   // An unusual key, 77, shows that the answer echoes the request and not the default key.
   std::vector<SentDatagram> answers = request(GameInfoRequest, ShortStringsFlag, 77);
   ASSERT_EQ(answers.size(), 1u);
   PacketReader answer(answers[0].bytes);
   EXPECT_EQ(answer.u8(), U32(GameInfoResponse));
   EXPECT_EQ(answer.u8(), U32(ShortStringsFlag));
   EXPECT_EQ(answer.u32(), 77u);
   EXPECT_EQ(answer.str(), "Race");
   EXPECT_EQ(answer.str(), "Laps");
   EXPECT_EQ(answer.str(), "track.mis");
   // The first 3 is the status byte, with dedicated and password both set; the second is the
   // player count, which happens to be 3 as well. The maximum of 16 and the bot count of 2 follow.
   EXPECT_EQ(answer.u8(), 3u);
   EXPECT_EQ(answer.u8(), 3u);
   EXPECT_EQ(answer.u8(), 16u);
   EXPECT_EQ(answer.u8(), 2u);
   answer.u16();   // the processor clock differs from machine to machine
   EXPECT_EQ(answer.str(), "Be nice");
   EXPECT_EQ(answer.longStr(), "Doing well");
   EXPECT_TRUE(answer.valid());
   // The reader ends exactly at the last byte, so the answer has no unread fields or padding after
   // the script's text.
   EXPECT_EQ(answer.stream.getPosition(), answers[0].bytes.size());

   // Not dedicated, no password.
   Con::setVariable("Server::Dedicated", "");
   Con::setVariable("Pref::Server::Password", "");
   PacketReader plain(request(GameInfoRequest, ShortStringsFlag).at(0).bytes);
   // Six single bytes skip the header: type, flags and the four bytes of the key. Three strings
   // come next, and then the status byte, which is 0 with both settings empty.
   for (U32 i = 0; i < 6; i++)
      plain.u8();
   plain.str();
   plain.str();
   plain.str();
   EXPECT_EQ(plain.u8(), 0u);
}

TEST_F(ServerAnswersTest, AnOverlongScriptTextIsCutToFitThePacket)
{
   // Ten digits doubled nine times make 10 * 512 = 5120 characters, far more than one packet
   // holds.
   Con::evaluate("function onServerInfoQuery() { %t = \"0123456789\"; for (%i = 0; %i < 9; %i++) %t = %t @ %t; return %t; }");
   for (U8 flags : {U8(ShortStringsFlag), U8(0)})
   {
      std::vector<SentDatagram> answers = request(GameInfoRequest, flags);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_LE(answers[0].bytes.size(), size_t(BitStream::PacketBufferSize));
      // The cut must also not waste space: at most one byte of the packet buffer may stay unused.
      EXPECT_GE(answers[0].bytes.size(), size_t(BitStream::PacketBufferSize) - 1);
      PacketReader answer(answers[0].bytes, flags == 0);
      answer.u8();
      answer.u8();
      answer.u32();
      answer.str();
      answer.str();
      answer.str();
      answer.u8();
      answer.u8();
      answer.u8();
      answer.u8();
      answer.u16();
      answer.str();
      std::string text = answer.longStr();
      EXPECT_TRUE(answer.valid());
      EXPECT_GT(text.size(), 1300u);
      // Twelve characters reach past the first ten digits, so the check also covers the seam where
      // the text repeats.
      EXPECT_EQ(text.substr(0, 12), "012345678901");
   }
}

TEST_F(ServerAnswersTest, MasterInfoIsAnsweredToConfiguredMastersOnly)
{
   // No master is configured yet, so the request is logged as coming from a machine and gets no
   // answer.
   EXPECT_TRUE(request(GameMasterInfoRequest, 0).empty());
   EXPECT_TRUE(printed("Received info request from IP:127.0.0.1:40000 [a machine]."));

   // The matching master is the second entry, so the search must go on past a first one that does
   // not match. Its configured port is 28002 while the request comes from 5000, as only the
   // machine's address counts.
   Con::setVariable("Pref::Master0", "2:IP:10.0.0.9:28002");
   Con::setVariable("Pref::Master1", "1:IP:127.0.0.1:28002");
   Con::setVariable("Server::GuidList", "1001\t1002");
   Con::setVariable("Pref::Server::RegionMask", "6");
   // The master's address, any port.
   std::vector<SentDatagram> answers = request(GameMasterInfoRequest, 0, 99, address("IP:127.0.0.1:5000"));
   EXPECT_TRUE(printed("Received info request from IP:127.0.0.1:5000 [a master server]."));
   ASSERT_EQ(answers.size(), 1u);
   PacketReader answer(answers[0].bytes);
   EXPECT_EQ(answer.u8(), U32(GameMasterInfoResponse));
   answer.u8();
   EXPECT_EQ(answer.u32(), 99u);
   EXPECT_EQ(answer.str(), "Race");
   EXPECT_EQ(answer.str(), "Laps");
   EXPECT_EQ(answer.u8(), 16u);
   EXPECT_EQ(answer.u32(), 6u);
   EXPECT_EQ(answer.u32(), 1420u);
   EXPECT_EQ(answer.u8(), 0u);
   EXPECT_EQ(answer.u8(), 2u);
   answer.u32();
   // The player count of 3 decides how many ids follow. The list holds only 1001 and 1002, so the
   // third place is filled with 0.
   EXPECT_EQ(answer.u8(), 3u);
   EXPECT_EQ(answer.u32(), 1001u);
   EXPECT_EQ(answer.u32(), 1002u);
   EXPECT_EQ(answer.u32(), 0u);
   EXPECT_TRUE(answer.valid());
   EXPECT_EQ(answer.stream.getPosition(), answers[0].bytes.size());
}

TEST_F(ServerAnswersTest, EachSourceGetsAtMostTenAnswersASecond)
{
   U32 answered = 0;
   // Pings and info requests alternate at one instant and draw on the same budget: 10 of the 30
   // are answered, not 10 of each type.
   for (U32 i = 0; i < 30; i++)
      answered += U32(request(i % 2 ? GamePingRequest : GameInfoRequest, ShortStringsFlag).size());
   EXPECT_EQ(answered, 10u);
   // Another port of the same machine shares the budget; another machine has its own.
   EXPECT_TRUE(request(GamePingRequest, 0, 1, address("IP:127.0.0.1:40001")).empty());
   EXPECT_EQ(request(GamePingRequest, 0, 1, address("IP:127.0.0.2:40000")).size(), 1u);
   // The ten answers fill the second up to and including 999 ms after them; at exactly 1000 ms
   // they no longer count.
   now() += 999;
   EXPECT_TRUE(request(GamePingRequest, 0).empty());
   now() += 1;
   EXPECT_EQ(request(GamePingRequest, 0).size(), 1u);
}

// A flood from one source that spans the end of the first answer's second: the
// limit holds for every second, not only from the first answer on.
TEST_F(ServerAnswersTest, NoSecondHoldsMoreThanTenAnswersToOneSource)
{
   const U32 start = now();
   std::vector<U32> answeredAt;
   auto ask = [&](U32 i) {
      if (!request(i % 2 ? GamePingRequest : GameInfoRequest, ShortStringsFlag).empty())
         answeredAt.push_back(now() - start);
   };
   ask(0);
   now() = start + 900;
   // One request each 5 ms from 900 to 2395. The answers at 900, 905 and so on to 940 are nine,
   // which with the one at 0 fill the budget. Refused requests must not count, or this steady
   // flood would keep the source shut out for good.
   for (U32 i = 0; i < 300; i++, now() += 5)
      ask(i);
   // 0, then 9 from 900 on, then one at 1000 (when the first leaves the second), then
   // ten from 1900 on.
   ASSERT_EQ(answeredAt.size(), 21u);
   EXPECT_EQ(answeredAt[9], 940u);
   // A limiter that simply began a fresh count here would allow ten more from 1000 to 1045, 19
   // answers within the 146 ms from 900 on. Instead one place opens at 1000, and the next at 1900
   // when the answer at 900 expires.
   EXPECT_EQ(answeredAt[10], 1000u);
   EXPECT_EQ(answeredAt[11], 1900u);
   // It is enough to try the seconds that begin at an answer, since any fuller second could be
   // moved forward to begin at its first answer without losing one.
   for (size_t first = 0; first < answeredAt.size(); first++)
   {
      size_t inSecond = 0;
      for (size_t i = first; i < answeredAt.size() && answeredAt[i] - answeredAt[first] < 1000; i++)
         inSecond++;
      EXPECT_LE(inSecond, 10u) << "from " << answeredAt[first];
   }
}

TEST(QueryRateLimiterTest, TheSourceTableStaysBounded)
{
   // 256 sources span more than a second, so a new one always finds an old one to
   // replace.
   QueryRateLimiter limiter(2);
   for (U32 source = 0; source < 5000; source++)
      EXPECT_TRUE(limiter.allow(source, 1000 + 4 * source));
   EXPECT_EQ(limiter.getEntryCount(), U32(QueryRateLimiter::TableSize));
   // The most recent sources are still counted.
   const U32 last = 1000 + 4 * 4999;
   // The loop already counted source 4999 once at this same time, so with a limit of 2 one more
   // call passes and the next is refused.
   EXPECT_TRUE(limiter.allow(4999, last));
   EXPECT_FALSE(limiter.allow(4999, last));
   // The clock wraps.
   QueryRateLimiter wrapping(1);
   EXPECT_TRUE(wrapping.allow(7, 0xFFFFFF00u));
   EXPECT_FALSE(wrapping.allow(7, 0xFFFFFFF0u));
   // From 0xFFFFFF00 to 0x400 is 0x500, or 1280 ms, across the wrap, so the old answer has
   // expired. Comparing the raw times instead of their unsigned difference would get this wrong.
   EXPECT_TRUE(wrapping.allow(7, 0x400u));
}

// More sources than the table holds, asking in turn 20 to a millisecond (each about 66
// times a second) for three seconds: none gets more than ten answers in any second,
// the sources that fit get their ten, and once the flood has been quiet for a second
// a new source is answered.
TEST_F(ServerAnswersTest, ManySourcesInTurnAreEachLimited)
{
   const U32 sources = 300;
   const U32 start = now();
   std::vector<std::vector<U32>> answeredAt(sources);
   // Each source needs its own machine address, because ports share a budget. Source 299, for
   // example, becomes 127.1.1.43.
   auto from = [](U32 source) {
      return address("IP:127.1." + std::to_string(source / 256) + "." + std::to_string(source % 256) + ":40000");
   };
   for (U32 i = 0; i < 60000; i++)
   {
      // Twenty requests share each millisecond, so 60000 of them take 3000 ms and a given source
      // returns every 300 / 20 = 15 ms.
      now() = start + i / 20;
      const U32 source = i % sources;
      if (!request(GamePingRequest, 0, 1, from(source)).empty())
         answeredAt[source].push_back(now() - start);
   }
   U32 limited = 0;
   for (U32 source = 0; source < sources; source++)
   {
      const std::vector<U32>& times = answeredAt[source];
      size_t most = 0;
      for (size_t first = 0; first < times.size(); first++)
      {
         size_t inSecond = 0;
         for (size_t i = first; i < times.size() && times[i] - times[first] < 1000; i++)
            inSecond++;
         most = std::max(most, inSecond);
      }
      EXPECT_LE(most, 10u) << "source " << source;
      // Adds 1 for a source that reached the full ten within some second.
      limited += most == 10;
   }
   EXPECT_GE(limited, U32(QueryRateLimiter::TableSize));
   now() = start + 3000 + 1000;
   // The index 300 is one past the flood's last source, so this address has not asked before and
   // needs a place in a table that the flood had filled.
   EXPECT_EQ(request(GamePingRequest, 0, 1, from(sources)).size(), 1u);
}

TEST_F(ServerAnswersTest, HeartbeatsGoToEveryMasterUntilStopped)
{
   Con::setVariable("Pref::Master0", "1:IP:127.0.0.1:28002");
   Con::setVariable("Pref::Master2", "2:IP:127.0.0.2:28003");
   // Slot 1 is left unset and slot 3 holds no address; neither may keep the master in slot 2 from
   // its heartbeat.
   Con::setVariable("Pref::Master3", "bad");
   NetAddress first = address("IP:127.0.0.1:28002");
   NetAddress second = address("IP:127.0.0.2:28003");
   Con::evaluate("startHeartbeat();");
   EXPECT_EQ(countPrinted("Sending heartbeat to master server [IP:127.0.0.1:28002]"), 1u);
   EXPECT_EQ(countPrinted("Sending heartbeat to master server [IP:127.0.0.2:28003]"), 1u);
   ASSERT_EQ(sentTo(first, GameHeartbeat).size(), 1u);
   // A heartbeat is the bare header: type, flags and the four-byte key.
   EXPECT_EQ(sentTo(first, GameHeartbeat)[0].bytes.size(), 6u);
   EXPECT_EQ(sentTo(second, GameHeartbeat).size(), 1u);

   // The series repeats after 120000 ms; one millisecond short of that nothing more is sent.
   Sim::advanceTime(119999);
   EXPECT_EQ(sentTo(first, GameHeartbeat).size(), 1u);
   Sim::advanceTime(1);
   EXPECT_EQ(sentTo(first, GameHeartbeat).size(), 2u);
   Sim::advanceTime(120000);
   EXPECT_EQ(sentTo(first, GameHeartbeat).size(), 3u);

   // A pending timer of a stopped series sends nothing; a new series starts at once.
   Con::evaluate("stopHeartbeat();");
   Sim::advanceTime(240000);
   EXPECT_EQ(sentTo(first, GameHeartbeat).size(), 3u);
   Con::evaluate("startHeartbeat();");
   Con::evaluate("startHeartbeat();");
   Sim::advanceTime(120000);
   // Each start sends at once, making 4 and 5, and only the second series' timer adds the sixth.
   // If the first series' timer still counted, the total would be 7.
   EXPECT_EQ(sentTo(first, GameHeartbeat).size(), 6u);
}

}  // namespace
