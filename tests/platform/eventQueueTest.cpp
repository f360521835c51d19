// The game object's event queue: posting, the swap, dispatch by type, and journals.
#include "platform/gameInterface.h"
#include "platform/fileStream.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what reaches each handler as "type:detail".
class RecordingGame : public GameInterface
{
public:
   std::vector<std::string> seen;
   // Posted from inside the next handler call, to check it waits a pass.
   std::vector<TimeEvent> postFromHandler;

   // Each handler appends its text before calling handled(), so an entry is already in place when
   // further events are posted.
   void processInputEvent(const InputEvent* e) override { seen.push_back("input:" + std::to_string(e->objectInstance)); handled(); }
   void processMouseMoveEvent(const MouseMoveEvent* e) override { seen.push_back("move:" + std::to_string(e->x)); handled(); }
   void processPacketReceiveEvent(const PacketReceiveEvent* e) override { seen.push_back("packet:" + std::to_string(e->dataSize())); handled(); }
   void processTimeEvent(const TimeEvent* e) override { seen.push_back("time:" + std::to_string(e->elapsedMs)); handled(); }
   // Quit does not call handled(), so events waiting in postFromHandler are not posted once the
   // game is stopping.
   void processQuitEvent() override { seen.push_back("quit"); setRunning(false); }
   void processConsoleEvent(const ConsoleEvent* e) override { seen.push_back(std::string("console:") + e->data); handled(); }
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* e) override { seen.push_back("receive:" + std::to_string(e->tag)); handled(); }
   void processConnectionAcceptEvent(const ConnectionAcceptEvent* e) override { seen.push_back("accept:" + std::to_string(e->socket)); handled(); }
   void processConnectionStateEvent(const ConnectionStateEvent* e) override { seen.push_back("state:" + std::to_string(e->state)); handled(); }

   // The event is a local variable, so the queue depends on postEvent copying the bytes before
   // this function returns. The braces also fill in the header's type and size.
   void postTime(U32 ms)
   {
      TimeEvent e{};
      e.elapsedMs = ms;
      postEvent(e.header);
   }
   void postQuit()
   {
      QuitEvent e{};
      postEvent(e.header);
   }

private:
   void handled()
   {
      std::vector<TimeEvent> pending;
      // Swapping empties the member list before anything is posted. Otherwise each later handler
      // call would post the same events again, and the queue would never run dry.
      pending.swap(postFromHandler);
      for (const TimeEvent& e : pending)
         postEvent(e.header);
   }
};

// The checks wrap Seen{...} in an extra pair of parentheses, because the preprocessor would
// otherwise split the braced list at its commas into separate macro arguments.
typedef std::vector<std::string> Seen;

}  // namespace

TEST(EventQueue, DispatchesEveryTypeInPostingOrder)
{
   RecordingGame game;
   // Constructing a game is enough to make it the current one in gGame.
   EXPECT_EQ(gGame, &game);

   InputEvent input{};
   input.objectInstance = 7;
   MouseMoveEvent move{};
   move.x = -3;
   PacketReceiveEvent packet{};
   const U8 bytes[2] = {1, 2};
   // The handler reports the payload, 2 bytes, not the record size, which is 22: a 4-byte header,
   // a 16-byte address and the data.
   packet.set(NetAddress{}, bytes, 2);
   ConsoleEvent console{};
   console.set("echo(1);");
   ConnectedReceiveEvent receive{};
   receive.tag = 11;
   ConnectionAcceptEvent accept{};
   accept.socket = 12;
   ConnectionStateEvent state{};
   state.state = 4;

   game.postEvent(input.header);
   game.postEvent(move.header);
   game.postEvent(packet.header);
   game.postTime(16);
   game.postEvent(console.header);
   game.postEvent(receive.header);
   game.postEvent(accept.header);
   game.postEvent(state.header);
   // Posting only queues: all eight records are still waiting here, and handlers run inside
   // processEvents.
   EXPECT_EQ(game.getPendingEventCount(), 8u);
   game.processEvents();

   EXPECT_EQ(game.seen, (Seen{"input:7", "move:-3", "packet:2", "time:16", "console:echo(1);",
                              "receive:11", "accept:12", "state:4"}));
   EXPECT_EQ(game.getPendingEventCount(), 0u);
}

TEST(EventQueue, EventPostedByHandlerRunsNextPass)
{
   RecordingGame game;
   TimeEvent later{};
   later.elapsedMs = 2;
   game.postFromHandler.push_back(later);
   game.postTime(1);

   // The handler for time:1 posts time:2 while the pass is running. The pass works through only
   // the batch it took at the start, so a handler that keeps posting cannot stop a pass from
   // ending.
   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:1"}));
   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:1", "time:2"}));
}

TEST(EventQueue, QuitInTheMiddleOfABatchDropsTheRest)
{
   RecordingGame game;
   game.postTime(1);
   game.postQuit();
   game.postTime(2);
   game.postTime(3);

   // The events 2 and 3 belong to the same batch as the quit, so the running state has to be
   // checked between records and not just once per pass.
   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:1", "quit"}));
   EXPECT_FALSE(game.isRunning());

   // Nothing is dispatched once the game has begun to stop; the records are still freed.
   game.postTime(4);
   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:1", "quit"}));
   EXPECT_EQ(game.getPendingEventCount(), 0u);
}

TEST(EventQueue, UnknownAndMalformedRecordsAreDropped)
{
   RecordingGame game;
   EventRecordBuffer record;
   record.header.type = 9;
   record.header.size = 16;
   game.postEvent(record.header);
   record.header.type = TimeEventType;   // a time record of the wrong size
   record.header.size = 12;
   game.postEvent(record.header);
   record.header.size = 2;               // below the header: refused at posting
   game.postEvent(record.header);
   // Bad records are turned away at two points. A size below the 4-byte header is refused by
   // postEvent, so only two of the three are counted. The unknown type and the 12-byte time record
   // do enter the queue and are dropped at dispatch, without losing the good record behind them.
   EXPECT_EQ(game.getPendingEventCount(), 2u);
   game.postTime(5);

   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:5"}));
   EXPECT_TRUE(game.isRunning());
}

TEST(EventQueue, PostingFromAnotherThread)
{
   RecordingGame game;
   const U32 count = 200;
   // The producer only posts. Handlers run inside processEvents on the main thread, so seen is
   // never touched by two threads.
   std::thread producer([&] {
      for (U32 i = 0; i < count; i++)
         game.postTime(i);
   });
   Seen expected;
   for (U32 i = 0; i < count; i++)
      expected.push_back("time:" + std::to_string(i));
   // The 200 events may be spread over any number of passes, but with one producer their order
   // must hold. The loop ends only when all have arrived, so a lost event shows as a hang and not
   // as a failed comparison.
   while (game.seen.size() < count)
   {
      game.processEvents();
      std::this_thread::yield();
   }
   producer.join();
   EXPECT_EQ(game.seen, expected);
}

// ---- Journals ---------------------------------------------------------------------

class EventJournal : public ::testing::Test
{
protected:
   std::filesystem::path dir;
   std::string path;

   void SetUp() override
   {
      // The test's name is part of the folder name, so the tests of this fixture do not share a
      // journal file.
      dir = std::filesystem::temp_directory_path() /
            ("eventJournal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // Clears what a run that stopped before TearDown may have left behind.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      path = (dir / "run.jrn").string();
   }
   void TearDown() override { std::filesystem::remove_all(dir); }

   // A failed ASSERT in this helper leaves only the helper; the calling test carries on.
   void writeFile(const std::vector<U8>& bytes)
   {
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), FileStream::Write));
      ASSERT_TRUE(out.write(U32(bytes.size()), bytes.data()));
      ASSERT_TRUE(out.close());
   }

   // Records three time events and a console event through postEvent.
   void record()
   {
      RecordingGame recorder;
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), FileStream::Write));
      recorder.setJournal(GameInterface::JournalSave, &out);
      recorder.postTime(10);
      recorder.postTime(20);
      ConsoleEvent console{};
      console.set("a");
      recorder.postEvent(console.header);
      recorder.postTime(30);
      // The journal is switched off before the stream is closed, so no later event is written to a
      // closed file. The queued events are processed only after that, which means the journal
      // bytes were written at posting and not at dispatch.
      recorder.setJournal(GameInterface::JournalOff, nullptr);
      ASSERT_TRUE(out.close());
      recorder.processEvents();
      EXPECT_EQ(recorder.seen.size(), 4u);   // recording does not hold events back
   }
};

TEST_F(EventJournal, RecordsWholeRecordsInPostingOrder)
{
   record();
   // Each record is a little-endian type and total size followed by its payload: 3, 0, 8, 0 opens
   // an 8-byte time event, and 10, 0, 0, 0 is its 10 ms. The console record takes 6 bytes, header,
   // 'a' and NUL, and the next record follows at offset 22 with no padding.
   std::vector<U8> expected = {3, 0, 8, 0, 10, 0, 0, 0, 3, 0, 8, 0, 20, 0, 0, 0,
                               5, 0, 6, 0, 'a', 0, 3, 0, 8, 0, 30, 0, 0, 0};
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   ASSERT_EQ(in.getStreamSize(), expected.size());
   std::vector<U8> actual(expected.size());
   ASSERT_TRUE(in.read(U32(actual.size()), actual.data()));
   EXPECT_EQ(actual, expected);
}

TEST_F(EventJournal, PlaybackFeedsOneRecordPerPassThenLiveInputResumes)
{
   record();
   RecordingGame game;
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   game.setJournal(GameInterface::JournalPlay, &in);

   game.postTime(99);   // live events are dropped during playback
   for (int pass = 0; pass < 4; pass++)
   {
      // journalProcess dispatches its record itself, so processEvents has nothing to add here;
      // calling it shows that the dropped 99 does not turn up later.
      game.journalProcess();
      game.processEvents();
   }
   EXPECT_EQ(game.seen, (Seen{"time:10", "time:20", "console:a", "time:30"}));
   // The fourth pass used up the last record, but the end is noticed only by the next pass, which
   // finds nothing to read.
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);

   game.journalProcess();   // end of the journal
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   EXPECT_TRUE(game.isRunning());
   game.postTime(99);
   game.processEvents();
   EXPECT_EQ(game.seen.back(), "time:99");
}

TEST_F(EventJournal, PlaybackWithBreakStopsTheGameAtTheEnd)
{
   record();
   RecordingGame game;
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   // The third argument makes the end of the journal stop the game. Four passes play the four
   // records and leave it running; the fifth meets the end.
   game.setJournal(GameInterface::JournalPlay, &in, true);
   for (int pass = 0; pass < 4; pass++)
      game.journalProcess();
   EXPECT_TRUE(game.isRunning());
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());
   EXPECT_EQ(game.seen.size(), 4u);
}

TEST_F(EventJournal, QuitDuringPlaybackStopsTheGame)
{
   record();
   RecordingGame game;
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   game.setJournal(GameInterface::JournalPlay, &in);
   game.journalProcess();
   // Unlike the time event in the playback test, a live quit gets through during playback, and the
   // remaining records are not played.
   game.postQuit();
   game.processEvents();
   EXPECT_EQ(game.seen, (Seen{"time:10", "quit"}));
   EXPECT_FALSE(game.isRunning());
}

TEST_F(EventJournal, MalformedRecordsEndPlaybackUndispatched)
{
   const std::vector<U8> good = {3, 0, 8, 0, 1, 0, 0, 0};
   // 3077 is 0x0C05, stored low byte first as 5, 12. It is one more than the largest size the
   // record check accepts.
   std::vector<U8> oversized = {5, 0, U8(3077 & 0xFF), U8(3077 >> 8)};
   oversized.resize(3077, 'x');   // the bytes are there; the size alone refuses it
   struct Case
   {
      const char* name;
      std::vector<U8> tail;
   };
   // The sizes fail in different ways: 2 is less than the header, 12 is less than the 20 bytes of
   // header and address, and the truncated record announces 8 bytes but has 6.
   const Case cases[] = {
      {"size beyond the record buffer", oversized},
      {"size below the header", {3, 0, 2, 0, 1, 0, 0, 0}},
      {"packet shorter than its address", {2, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"console text without its NUL", {5, 0, 7, 0, 'a', 'b', 'c'}},
      {"truncated last record", {3, 0, 8, 0, 2, 0}},
   };
   for (const Case& c : cases)
   {
      // Each bad tail follows one good record, so time:1 alone shows that playback reached the bad
      // record and ended there.
      std::vector<U8> bytes = good;
      bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
      writeFile(bytes);

      RecordingGame game;
      FileStream in;
      ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
      game.setJournal(GameInterface::JournalPlay, &in);
      // The first pass plays the good record, the second meets the bad one, and the third checks
      // that nothing more is dispatched afterwards.
      for (int pass = 0; pass < 3; pass++)
         game.journalProcess();
      EXPECT_EQ(game.seen, (Seen{"time:1"})) << c.name;
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff) << c.name;
      EXPECT_TRUE(game.isRunning()) << c.name;
   }
}

TEST_F(EventJournal, EmptyJournalEndsInTheFirstPass)
{
   writeFile({});
   RecordingGame game;
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   // With no record to read, the first pass is already the end, so the break setting stops the
   // game at once.
   game.setJournal(GameInterface::JournalPlay, &in, true);
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());
   EXPECT_TRUE(game.seen.empty());
}
