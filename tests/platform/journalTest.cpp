// Journal files: recording through saveJournal, playback through playJournal, 4-byte
// values, script entries, the random seed and damaged journals.
#include "platform/gameInterface.h"
#include "platform/platformMemory.h"
#include "platform/platformNet.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "platform/fileStream.h"
#include "platform/stringTable.h"
#include "math/mathRandom.h"
#include "host/tempFolder.h"
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<U8> Bytes;

// Copies a whole record, not just its header: the header sits at the start of each event, and its
// size field tells how many bytes follow from that address. Two records are equal when these bytes
// are.
Bytes recordBytes(const GameEvent& event)
{
   const U8* p = reinterpret_cast<const U8*>(&event);
   return Bytes(p, p + event.size);
}

/// Keeps every dispatched record byte for byte.
class CapturingGame : public GameInterface
{
public:
   std::vector<Bytes> seen;

   void processInputEvent(const InputEvent* e) override { seen.push_back(recordBytes(e->header)); }
   void processMouseMoveEvent(const MouseMoveEvent* e) override { seen.push_back(recordBytes(e->header)); }
   void processPacketReceiveEvent(const PacketReceiveEvent* e) override { seen.push_back(recordBytes(e->header)); }
   void processTimeEvent(const TimeEvent* e) override { seen.push_back(recordBytes(e->header)); }
   void processConsoleEvent(const ConsoleEvent* e) override { seen.push_back(recordBytes(e->header)); }
   // A quit clears the running flag and adds nothing to seen, so seen can still be compared with
   // the posted records after the game has stopped.
   void processQuitEvent() override { setRunning(false); }

   /// One main-loop pass as far as the journal is concerned.
   void pass()
   {
      // The journal goes first, so the record it posts is dispatched by processEvents in the same
      // pass. Swapped, each record would show up one pass late.
      journalProcess();
      processEvents();
   }
};

// Shared with the fixture through a global because the console takes a plain function, which
// cannot carry a pointer to the test.
std::vector<std::string> gErrors;
void collectErrors(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

class Journal : public ::testing::Test
{
protected:
   TempFolder folder;
   std::unique_ptr<WorkingDirectoryScope> inFolder;
   std::string path;

   // Journals are written below the working directory: the tests run in the
   // temporary folder and name their journals relative to it.
   void SetUp() override
   {
      // The string table is shared by the whole process, so it is made only if no earlier test has
      // done so, and it is left in place afterwards.
      if (!StringTable)
         InternedStringTable::create();
      inFolder = std::make_unique<WorkingDirectoryScope>(folder.path());
      path = "run.jrn";
      // Lines kept from an earlier test are dropped before the consumer is added, so a test's
      // counts start at zero.
      gErrors.clear();
      Con::addConsumer(collectErrors);
   }
   void TearDown() override
   {
      Con::removeConsumer(collectErrors);
      // The working directory scope ends here, before the fixture's members are destroyed and the
      // temporary folder with them.
      inFolder.reset();
   }

   // Returns void because the ASSERT macros leave the function with a plain return. A failed write
   // is therefore recorded as a test failure, but the calling test carries on.
   void writeFile(const Bytes& bytes)
   {
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), FileStream::Write));
      // An empty vector may give a null data pointer, so the write is skipped and the file is just
      // created empty.
      if (!bytes.empty())
      {
         ASSERT_TRUE(out.write(U32(bytes.size()), bytes.data()));
      }
      ASSERT_TRUE(out.close());
   }
   // Asks the file system, not the journal, so during a recording it counts only the bytes that
   // have already reached the file.
   U64 fileSize() { return std::filesystem::file_size(path); }
};

// The records a recording posts, in order.
std::vector<Bytes> syntheticRecords()
{
   // The tests pick these records by index, 0 to 4, so their order and number must stay as they
   // are.
   std::vector<Bytes> records;
   InputEvent input{};
   input.deviceType = KeyboardDeviceType;
   input.objectType = InputObjectKey;
   input.objectInstance = 33;
   input.character = 'a';
   input.action = InputActionMake;
   input.value = 1.0f;
   records.push_back(recordBytes(input.header));
   MouseMoveEvent move{};
   move.x = -4;
   // 70000 does not fit in 16 bits: a coordinate cut to that width would come back as 4464. The
   // negative x checks the sign in the same way.
   move.y = 70000;
   records.push_back(recordBytes(move.header));
   PacketReceiveEvent packet{};
   const U8 data[3] = {9, 8, 7};
   NetAddress from{};
   from.netNumber[0] = 127;
   from.port = 28000;
   // The sender and data must be in place before the record is copied, since recordBytes goes by
   // the size found in the header at that moment.
   packet.set(from, data, 3);
   records.push_back(recordBytes(packet.header));
   TimeEvent time{};
   time.elapsedMs = 16;
   records.push_back(recordBytes(time.header));
   ConsoleEvent console{};
   console.set("echo(\"x\");");
   records.push_back(recordBytes(console.header));
   return records;
}

// Turns stored bytes back into an event. The vector must hold a complete record, since its
// header's size decides how much of it counts; its heap storage is aligned well enough for the
// cast.
void post(GameInterface& game, const Bytes& record)
{
   game.postEvent(*reinterpret_cast<const GameEvent*>(record.data()));
}

}  // namespace

TEST_F(Journal, RecordingPlaysBackTheSameRecordsOnePerPass)
{
   writeFile(Bytes(5000, 'x'));   // an older, longer file is replaced
   const std::vector<Bytes> records = syntheticRecords();

   CapturingGame game;
   ASSERT_TRUE(game.saveJournal(path.c_str()));
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
   post(game, records[0]);
   post(game, records[1]);
   // Values and script entries carry no event record of their own; they sit in the file between
   // the records. This one follows the second record, so playback has to read it after exactly two
   // passes.
   game.journalWrite(0xDEADBEEF);
   post(game, records[2]);
   game.journalScriptWrite("scripts/main.cs", "echo(1);", 8);
   game.journalScriptWrite("missing.cs", nullptr, 0);
   post(game, records[3]);
   post(game, records[4]);
   game.processEvents();
   EXPECT_EQ(game.seen, records);   // recording holds nothing back

   // Every record is on disk as soon as it is posted.
   U64 expectedSize = 4;   // the 4-byte value
   // The sum also shows that nothing is left of the 5000 bytes written at the start.
   for (const Bytes& r : records)
      expectedSize += r.size();
   // One byte for the name's length, 15 for "scripts/main.cs", one flag byte, a 4-byte count and
   // the 8 bytes of text.
   expectedSize += 1 + 15 + 1 + 4 + 8;   // found script entry
   // A missing script ends after its flag byte: no count and no text follow the 10 characters of
   // the name.
   expectedSize += 1 + 10 + 1;           // missing script entry
   EXPECT_EQ(fileSize(), expectedSize);

   game.seen.clear();
   // Goes straight from recording to playback of the same file, without turning the journal off in
   // between.
   ASSERT_TRUE(game.playJournal(path.c_str(), false));
   InputEvent live{};
   game.postEvent(live.header);   // live input is cut off during playback

   game.pass();
   game.pass();
   // Reads must come in the order of the writes. One more pass here would take the four value
   // bytes for the start of a record.
   U32 value = 0;
   EXPECT_TRUE(game.journalRead(&value));
   EXPECT_EQ(value, 0xDEADBEEFu);
   game.pass();

   // The stored length is a single byte, so a name has at most 255 characters and 256 hold it with
   // its terminator.
   char name[256];
   char* text = nullptr;
   U32 size = 0;
   ASSERT_TRUE(game.journalScriptRead(name, &text, &size));
   EXPECT_STREQ(name, "scripts/main.cs");
   ASSERT_EQ(size, 8u);
   // The file holds just the 8 characters, yet the string comparison needs a terminator, so the
   // reader has to add one beyond the size it reports.
   EXPECT_STREQ(text, "echo(1);");
   // The text belongs to the caller, who gives it back through memoryFree.
   memoryFree(text);
   // At this point text still holds the freed address, so the null check below proves that a
   // missing script overwrites it.
   EXPECT_FALSE(game.journalScriptRead(name, &text, &size));
   EXPECT_STREQ(name, "missing.cs");
   EXPECT_EQ(text, nullptr);
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);   // a missing script is no damage

   game.pass();
   game.pass();
   EXPECT_EQ(game.seen, records);
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);

   game.pass();   // the journal has run out: live input again
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   EXPECT_TRUE(game.isRunning());
   // Posted as live input this time: the same kind of call that was ignored during playback now
   // adds a record.
   post(game, records[3]);
   game.processEvents();
   EXPECT_EQ(game.seen.size(), records.size() + 1);
   EXPECT_TRUE(gErrors.empty());
}

TEST_F(Journal, BreakFlagStopsTheGameAfterTheLastRecord)
{
   const std::vector<Bytes> records = syntheticRecords();
   {
      CapturingGame recorder;
      ASSERT_TRUE(recorder.saveJournal(path.c_str()));
      for (const Bytes& r : records)
         post(recorder, r);
      // Ends the recording before another game object opens the same file.
      recorder.setJournal(GameInterface::JournalOff, nullptr);
   }

   CapturingGame game;
   ASSERT_TRUE(game.playJournal(path.c_str(), true));
   // Five passes use up the five records without noticing the end. Only the sixth finds nothing
   // left, and that is where the break flag takes effect.
   for (size_t i = 0; i < records.size(); i++)
      game.pass();
   EXPECT_TRUE(game.isRunning());
   game.pass();
   EXPECT_FALSE(game.isRunning());
   EXPECT_EQ(game.seen, records);
}

TEST_F(Journal, ScriptFunctionsStartRecordingAndPlayback)
{
   // The console has to be set up before its functions can be looked up. The other tests call the
   // game's methods directly and do without it.
   Con::init();
   ASSERT_TRUE(Con::isFunction("saveJournal"));
   ASSERT_TRUE(Con::isFunction("playJournal"));
   CapturingGame game;

   // The count includes the function's name: 2 is the name and the path, 3 adds the break
   // argument. The script call names no game; the checks show that it reaches the one made above.
   Con::executef(2, "saveJournal", path.c_str());
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
   TimeEvent time{};
   time.elapsedMs = 5;
   game.postEvent(time.header);

   const struct
   {
      const char* breakArgument;   // null: absent
      // The expected reading of the argument: "true" in upper case and nonzero numbers count as
      // true, while "0", other words and a missing argument count as false.
      bool breakAtEnd;
   } cases[] = {{nullptr, false}, {"TRUE", true}, {"0", false}, {"2", true}, {"yes", false}};
   // Each call starts playback afresh from the same one-record file. No pass runs in between, so
   // the record is still unread after the last case.
   for (const auto& c : cases)
   {
      if (c.breakArgument)
         Con::executef(3, "playJournal", path.c_str(), c.breakArgument);
      else
         Con::executef(2, "playJournal", path.c_str());
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);
      EXPECT_EQ(game.getJournalBreak(), c.breakAtEnd) << (c.breakArgument ? c.breakArgument : "(absent)");
   }
   // The time event posted while recording is still waiting in the queue. It is dispatched and
   // forgotten first, so the single record seen next can only come from the journal.
   game.processEvents();
   game.seen.clear();
   game.pass();
   ASSERT_EQ(game.seen.size(), 1u);
   EXPECT_EQ(game.seen[0], recordBytes(time.header));
   game.setJournal(GameInterface::JournalOff, nullptr);
}

TEST_F(Journal, UnopenableFileIsReportedAndNothingIsRecorded)
{
   std::filesystem::create_directories(folder.file("dir"));
   std::ofstream(folder.file("plain.txt")) << "a file";
   // Three ways to fail: a folder on the way is really a file, the target is itself a folder, and
   // the name is empty.
   const std::string targets[] = {"plain.txt/run.jrn", "dir", ""};
   for (const std::string& target : targets)
   {
      // A new game for each target, so the mode starts as off and cannot be left over from the
      // case before.
      CapturingGame game;
      gErrors.clear();
      EXPECT_FALSE(game.saveJournal(target.c_str())) << target;
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff) << target;
      EXPECT_EQ(gErrors.size(), 1u) << target;
      game.journalWrite(1);   // no effect, no crash
   }
   // Starting a recording replaces what was there, so this makes sure that an empty folder of that
   // name was not removed.
   EXPECT_TRUE(std::filesystem::is_directory(folder.file("dir")));

   // A journal that cannot be opened for playback ends in the first pass.
   CapturingGame game;
   gErrors.clear();
   EXPECT_FALSE(game.playJournal(folder.file("absent.jrn").c_str(), false));
   EXPECT_EQ(gErrors.size(), 1u);
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);
   game.pass();
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
}

// Folders of the journal's path are made, as for every file written.
TEST_F(Journal, MissingFoldersAreMade)
{
   CapturingGame game;
   gErrors.clear();
   ASSERT_TRUE(game.saveJournal("journals/today/play.jrn"));
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
   game.journalWrite(7);
   game.setJournal(GameInterface::JournalOff, nullptr);
   EXPECT_TRUE(gErrors.empty());
   // The four bytes of the single journalWrite; the path is relative and so lies below the
   // temporary folder.
   EXPECT_EQ(std::filesystem::file_size("journals/today/play.jrn"), 4u);
}

// Journals follow the write-path rule: a path leaving the game folder is
// refused and the file there is neither deleted nor recreated.
TEST_F(Journal, PathsOutsideTheGameFolderAreRefused)
{
   std::filesystem::create_directories("game");
   // Made absolute before the working directory changes; afterwards the same relative name would
   // mean a file inside "game".
   const std::string outside = std::filesystem::absolute("outside.jrn").string();
   {
      std::ofstream out(outside, std::ios::binary);
      out << "keep";
   }
   // From here "game" is the folder that may be written, and the file to protect lies one level
   // above it, still within the temporary folder.
   std::filesystem::current_path("game");
   // The third path only leaves the folder once it is resolved: "sub/.." cancels out and
   // "../outside.jrn" remains. The others use a parent folder, an absolute path, backslashes, a
   // home folder and a drive letter.
   const std::string targets[] = {"../outside.jrn", outside, "sub/../../outside.jrn", "..\\outside.jrn",
                                  "~/outside.jrn", "c:outside.jrn"};
   for (const std::string& target : targets)
   {
      CapturingGame game;
      gErrors.clear();
      EXPECT_FALSE(game.saveJournal(target.c_str())) << target;
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff) << target;
      ASSERT_EQ(gErrors.size(), 1u) << target;
      // The message quotes the path as it was passed in, not in a resolved form.
      EXPECT_EQ(gErrors[0], "saveJournal - unable to create the journal file \"" + target + "\"; nothing is recorded.");
      std::ifstream in(outside, std::ios::binary);
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, "keep") << target;
   }
   // A refused path makes no folder on the way.
   EXPECT_FALSE(std::filesystem::exists("sub"));
   CapturingGame game;
   // A plain name in the same folder is accepted, so the refusals above came from the paths and
   // not from the folder.
   EXPECT_TRUE(game.saveJournal("inside.jrn"));
   game.setJournal(GameInterface::JournalOff, nullptr);
}

TEST_F(Journal, DamagedJournalsEndPlaybackWithAnError)
{
   // Bytes 2 and 3 hold the record's size, low byte first: 8 and 0 make 8, the length of the whole
   // array.
   const Bytes good = {3, 0, 8, 0, 1, 0, 0, 0};
   // 3077 is 12 * 256 + 5, so the size bytes are 5 and 12. The record is then filled up to that
   // full length, which leaves the size limit, not a short file, as the only reason to refuse it.
   Bytes oversized = {5, 0, U8(3077 & 0xFF), U8(3077 >> 8)};
   oversized.resize(3077, 'x');
   // In the script cases the first byte is the name's length. The bytes E8 03 00 00 announce 1000
   // characters where 4 follow, and the count of all FF bytes would wrap round if it were added to
   // a 32-bit position.
   const struct
   {
      const char* name;
      Bytes tail;
      bool scriptEntry;   // read as a script entry after the good record
   } cases[] = {
      {"size below the header", {3, 0, 2, 0, 1, 0, 0, 0}, false},
      {"size beyond the largest record", oversized, false},
      {"truncated header", {3, 0}, false},
      {"truncated record", {3, 0, 8, 0, 2, 0}, false},
      {"script longer than the journal", {4, 'a', '.', 'c', 's', 1, 0xE8, 0x03, 0, 0, 'e', 'c', 'h', 'o'}, true},
      {"script count past the end", {4, 'a', '.', 'c', 's', 1, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"script without its count", {4, 'a', '.', 'c', 's', 1, 8}, true},
      {"script name cut short", {10, 'a', '.', 'c'}, true},
   };
   for (const auto& c : cases)
   {
      // The sound record in front shows that playback worked up to the damage; without it a
      // journal that never started would look the same.
      Bytes bytes = good;
      bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
      writeFile(bytes);

      CapturingGame game;
      gErrors.clear();
      ASSERT_TRUE(game.playJournal(path.c_str(), false));
      game.pass();
      ASSERT_EQ(game.seen.size(), 1u) << c.name;
      if (c.scriptEntry)
      {
         char name[256];
         // Filled with values that no failed read may leave behind, so the checks below prove that
         // both outputs are reset.
         char* text = reinterpret_cast<char*>(1);
         U32 size = 7;
         EXPECT_FALSE(game.journalScriptRead(name, &text, &size)) << c.name;
         EXPECT_EQ(text, nullptr) << c.name;
         EXPECT_EQ(size, 0u) << c.name;
      }
      else
         game.pass();
      // Still only the sound record: nothing of the damaged tail has been dispatched.
      EXPECT_EQ(game.seen.size(), 1u) << c.name;
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff) << c.name;
      // Damage ends the playback, not the game.
      EXPECT_TRUE(game.isRunning()) << c.name;
      EXPECT_EQ(gErrors.size(), 1u) << c.name;
   }
}

TEST_F(Journal, ValuesAndRandomSeedFollowTheJournal)
{
   CapturingGame game;
   ASSERT_TRUE(game.saveJournal(path.c_str()));
   // While recording, setting the seed also stores it in the journal, so the file holds the seed
   // first and the 7 after it.
   Math::setRandomSeed(1234);
   EXPECT_EQ(Math::getRandomSeed(), 1234);
   game.journalWrite(7);

   ASSERT_TRUE(game.playJournal(path.c_str(), false));
   Math::setRandomSeed(99);   // the recorded seed wins
   EXPECT_EQ(Math::getRandomSeed(), 1234);
   U32 value = 0;
   EXPECT_TRUE(game.journalRead(&value));
   EXPECT_EQ(value, 7u);

   // Reading past the end ends playback.
   gErrors.clear();
   // A value that is asked for and not there is an error, whereas a pass that finds the journal
   // finished between records ends playback silently.
   EXPECT_FALSE(game.journalRead(&value));
   EXPECT_EQ(gErrors.size(), 1u);
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);

   // With the journal off, values are neither written nor read.
   EXPECT_FALSE(game.journalRead(&value));
   Math::setRandomSeed(55);
   EXPECT_EQ(Math::getRandomSeed(), 55);
}

TEST_F(Journal, SecureRandomValuesFollowTheJournal)
{
   CapturingGame game;
   // Drawn before recording starts, so these two values are not in the file, and its size below is
   // 2 * 4 bytes.
   U32 a = Net::secureRandom32();
   U32 b = Net::secureRandom32();
   EXPECT_NE(a, b);   // 1 in 2^32 to fail

   ASSERT_TRUE(game.saveJournal(path.c_str()));
   // Values in braces are evaluated from left to right, so recorded[0] is also the first one in
   // the file.
   U32 recorded[2] = {Net::secureRandom32(), Net::secureRandom32()};
   EXPECT_EQ(fileSize(), 8u);

   ASSERT_TRUE(game.playJournal(path.c_str(), false));
   EXPECT_EQ(Net::secureRandom32(), recorded[0]);
   EXPECT_EQ(Net::secureRandom32(), recorded[1]);
}
