/*
 * Drives FileStream and the File commit holds against real files and checks the outcome from
 * outside. The fixture gives each test its own temporary directory and reaches the disk through
 * plain standard streams, so a fault in FileStream cannot hide itself in the comparison. The early
 * tests cover modes, failed opens, seeks and transfers around 8192-byte blocks. The later ones
 * cover when a save or an append reaches its target, and what is left after a failure. Directory
 * listings are compared as well, because a leftover temporary file shows up there and not in the
 * target's bytes.
 */
#include "platform/fileStream.h"
#include "fileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Owns the scratch directory. The helpers take names relative to it, so tests do not touch each
// other's files and need no clean-up of their own.
class FileStreamTest : public testing::Test
{
protected:
   fs::path dir;

   void SetUp() override
   {
      // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
      // same string then holds the name of the created directory.
      std::string pattern = (fs::temp_directory_path() / "fileStreamTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = pattern;
   }
   // Removal is recursive because tests leave subdirectories, a pipe and a symbolic link behind.
   // The link itself is removed, not followed.
   void TearDown() override { fs::remove_all(dir); }

   std::string path(const char* name) const { return (dir / name).string(); }

   // Truncates an existing file and writes straight to the target, with no temporary file and no
   // regard for a hold, so it also serves to reset a file between passes.
   void writeFile(const char* name, const std::vector<U8>& bytes) const
   {
      std::ofstream out(path(name), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }
   // Yields an empty vector for a missing file as well as for an empty one. Where that difference
   // matters, check existence or the listing too.
   std::vector<U8> readFile(const char* name) const
   {
      std::ifstream in(path(name), std::ios::binary);
      // Stream buffer iterators take the raw bytes; formatted extraction would skip those that
      // look like white space.
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   // Deterministic test bytes. The i * 31 term alone repeats every 256 bytes, so i >> 8 is added
   // to tell the pages apart: with seed 0, offset 0 holds 0, offset 256 holds 1 and offset 8192
   // holds 32. Data taken from the wrong block therefore does not compare equal. The seed shifts
   // the whole sequence, so seed 3 starts at 21.
   static std::vector<U8> pattern(U32 size, U32 seed = 0)
   {
      std::vector<U8> bytes(size);
      for (U32 i = 0; i < size; i++)
         bytes[i] = U8((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
      return bytes;
   }
   // Lists the top level only, hidden names included. Sorting is needed because directory
   // iteration has no defined order.
   std::vector<std::string> listNames() const
   {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir))
         names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
   }
};

}  // namespace

TEST_F(FileStreamTest, ModesSetCapabilities)
{
   // The file must exist for the Read case. Its contents do not matter, since later cases open it
   // for writing.
   writeFile("f.bin", pattern(10));
   struct Case
   {
      FileAccessMode mode;
      bool read, write;
   } cases[] = {
      {FileStream::Read, true, false},
      {FileStream::Write, false, true},
      {FileStream::ReadWrite, true, true},
      {FileStream::WriteAppend, false, true},
      {FileStream::SaveAppend, false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(int(c.mode));
      FileStream s;
      ASSERT_TRUE(s.open(path("f.bin").c_str(), c.mode));
      EXPECT_EQ(s.getStatus(), Stream::Ok);
      EXPECT_EQ(s.hasCapability(Stream::StreamRead), c.read);
      EXPECT_EQ(s.hasCapability(Stream::StreamWrite), c.write);
      EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));

      U8 byte = 0;
      // A refused read must report IllegalCall, which is distinct from an I/O error or the end of
      // the stream. The close below has to work from that state too.
      if (!c.read)
      {
         EXPECT_FALSE(s.read(&byte));
         EXPECT_EQ(s.getStatus(), Stream::IllegalCall);
      }
      s.close();
      EXPECT_EQ(s.getStatus(), Stream::Closed);
      EXPECT_FALSE(s.hasCapability(Stream::StreamRead));
   }

   // The loop tries the forbidden direction for the write modes; this is the counterpart for a
   // stream that may only read.
   FileStream readOnly;
   ASSERT_TRUE(readOnly.open(path("f.bin").c_str(), FileStream::Read));
   EXPECT_FALSE(readOnly.write(U8(1)));
   EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);
}

TEST_F(FileStreamTest, OpenFailures)
{
   // One stream serves all the attempts, so a failed open must also leave it fit for the next one.
   FileStream s;
   EXPECT_FALSE(s.open(path("missing.bin").c_str(), FileStream::Read));
   EXPECT_EQ(s.getStatus(), Stream::IOError);
   // Missing parent directories make the open fail; they are not created.
   EXPECT_FALSE(s.open(path("no/such/dir/x.bin").c_str(), FileStream::Write));
   EXPECT_FALSE(s.open(dir.string().c_str(), FileStream::Read));  // a directory is not a file
   EXPECT_FALSE(s.open(dir.string().c_str(), FileStream::Write));
   EXPECT_FALSE(s.open("", FileStream::Read));
   EXPECT_FALSE(s.open(nullptr, FileStream::Read));

   // A pipe is refused at once instead of blocking the open.
   ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
   // With no writer on the other end, an ordinary blocking open for reading would hang the test
   // here.
   EXPECT_FALSE(s.open(path("pipe").c_str(), FileStream::Read));
   // On Linux a pipe opened for both directions does not block but succeeds, so this mode needs
   // the refusal in its own right.
   EXPECT_FALSE(s.open(path("pipe").c_str(), FileStream::ReadWrite));
}

TEST_F(FileStreamTest, ShortReadFailsThenEndOfStream)
{
   writeFile("two.bin", {0xA1, 0xA2});
   FileStream s;
   ASSERT_TRUE(s.open(path("two.bin").c_str(), FileStream::Read));
   U8 buf[4] = {0, 0, 0, 0};
   // Asking for 4 bytes when 2 remain returns false yet still delivers those 2. The status stays
   // Ok because the read did not start at the end; the next one does, and that one reports EOS.
   EXPECT_FALSE(s.read(4, buf));
   EXPECT_EQ(buf[0], 0xA1);
   EXPECT_EQ(buf[1], 0xA2);
   EXPECT_EQ(s.getStatus(), Stream::Ok);

   EXPECT_FALSE(s.read(1, buf));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_FALSE(s.read(1, buf));

   // Moving back inside the file clears the end of stream.
   EXPECT_TRUE(s.setPosition(1));
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   EXPECT_TRUE(s.read(1, buf));
   EXPECT_EQ(buf[0], 0xA2);
}

TEST_F(FileStreamTest, BlockSizedFileReadByteByByte)
{
   // The file is exactly one block long, so its last byte is also the last of the block. Read 8192
   // must still succeed, and the one after it must give EOS rather than stale bytes.
   std::vector<U8> bytes = pattern(8192);
   writeFile("block.bin", bytes);
   FileStream s;
   ASSERT_TRUE(s.open(path("block.bin").c_str(), FileStream::Read));
   for (U32 i = 0; i < 8192; i++)
   {
      U8 b;
      ASSERT_TRUE(s.read(&b)) << i;
      ASSERT_EQ(b, bytes[i]) << i;
   }
   U8 b;
   EXPECT_FALSE(s.read(&b));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
}

TEST_F(FileStreamTest, ReadCrossingABlockGoesStraightToTheFile)
{
   std::vector<U8> bytes = pattern(20000);
   writeFile("big.bin", bytes);
   FileStream s;
   ASSERT_TRUE(s.open(path("big.bin").c_str(), FileStream::Read));
   // Starting at 100, the 10000 bytes run to offset 10099 and cross the block edge at 8192, with
   // an unaligned start and end.
   ASSERT_TRUE(s.setPosition(100));
   std::vector<U8> buf(10000);
   ASSERT_TRUE(s.read(10000, buf.data()));
   EXPECT_TRUE(std::equal(buf.begin(), buf.end(), bytes.begin() + 100));
   EXPECT_EQ(s.getPosition(), 10100u);

   // A small read after the large one shows that buffered reading resumes at 10100 and not at a
   // position left from before.
   U8 next;
   ASSERT_TRUE(s.read(&next));
   EXPECT_EQ(next, bytes[10100]);
}

TEST_F(FileStreamTest, WritesAndReadsAcrossBlockBoundaries)
{
   // Three full blocks and a partial one, 25076 bytes, so the last transfer ends inside a block.
   const U32 total = 3 * 8192 + 500;
   const std::vector<U8> bytes = pattern(total, 3);
   // Sizes just below, at and just above a block, plus tiny and larger ones. Each write size is
   // paired with each read size, 49 passes in all.
   const U32 chunkSizes[] = {1, 7, 4096, 8191, 8192, 8193, 12000};
   for (U32 writeChunk : chunkSizes)
   {
      for (U32 readChunk : chunkSizes)
      {
         SCOPED_TRACE(testing::Message() << "write " << writeChunk << " read " << readChunk);
         {
            FileStream out;
            ASSERT_TRUE(out.open(path("chunks.bin").c_str(), FileStream::Write));
            // The last chunk is cut to what is left: with 12000 the writes are 12000, 12000 and
            // 1076 bytes.
            for (U32 pos = 0; pos < total; pos += writeChunk)
               ASSERT_TRUE(out.write(std::min(writeChunk, total - pos), bytes.data() + pos));
            EXPECT_EQ(out.getStreamSize(), total);
            ASSERT_TRUE(out.close());
         }
         // Checking the disk before reading back separates a writing fault from a reading one.
         ASSERT_EQ(readFile("chunks.bin"), bytes);

         FileStream in;
         ASSERT_TRUE(in.open(path("chunks.bin").c_str(), FileStream::Read));
         EXPECT_EQ(in.getStreamSize(), total);
         std::vector<U8> back(total);
         for (U32 pos = 0; pos < total; pos += readChunk)
            ASSERT_TRUE(in.read(std::min(readChunk, total - pos), back.data() + pos)) << pos;
         EXPECT_EQ(back, bytes);
      }
   }
}

TEST_F(FileStreamTest, MixedSeeksReadsAndWritesMatchAModel)
{
   // The vector mirrors what the file should hold. Every operation is applied to both, and
   // position and size are compared after each, so a failure names the first operation that
   // diverged.
   std::vector<U8> model = pattern(30000, 9);
   writeFile("rw.bin", model);
   FileStream s;
   ASSERT_TRUE(s.open(path("rw.bin").c_str(), FileStream::ReadWrite));

   U32 seed = 12345;
   // A small generator with a fixed start, so each run performs the same operations. Unsigned
   // overflow wraps by definition, and the shift drops the low bits, which repeat in short cycles.
   auto next = [&seed](U32 range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % range;
   };
   U32 pos = 0;
   for (int op = 0; op < 3000; op++)
   {
      U32 kind = next(3);
      // About one size in five may reach 20000 and so span blocks; the rest stay within 64 bytes
      // to stay mostly inside one.
      U32 size = next(5) == 0 ? next(20000) + 1 : next(64) + 1;
      if (kind == 0)
      {
         // The range reaches up to 9 bytes past the end, which must be a legal position: a read
         // there fails and a write there makes a gap.
         pos = next(U32(model.size()) + 10);
         ASSERT_TRUE(s.setPosition(pos));
      }
      else if (kind == 1)
      {
         std::vector<U8> buf(size);
         U32 available = pos < model.size() ? U32(model.size()) - pos : 0;
         bool ok = s.read(size, buf.data());
         ASSERT_EQ(ok, size <= available) << "op " << op;
         // A failed read still hands over what was available, so the part before the end is
         // compared and counted in both cases.
         U32 got = std::min(size, available);
         ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + got, model.begin() + pos)) << "op " << op;
         pos += got;
         if (!ok)
         {
            // Reads stop at the end; move back to where the model is.
            ASSERT_TRUE(s.setPosition(pos));
         }
      }
      else
      {
         // Seeding with the operation number gives overwrites new bytes; repeating the old ones
         // would hide a lost write.
         std::vector<U8> buf = pattern(size, U32(op));
         ASSERT_TRUE(s.write(size, buf.data())) << "op " << op;
         if (pos > model.size())
            model.resize(pos, 0);  // writing past the end leaves a zero-filled gap
         if (pos + size > model.size())
            model.resize(pos + size);
         std::copy(buf.begin(), buf.end(), model.begin() + pos);
         pos += size;
      }
      ASSERT_EQ(s.getPosition(), pos) << "op " << op;
      ASSERT_EQ(s.getStreamSize(), model.size()) << "op " << op;
   }
   ASSERT_TRUE(s.close());
   EXPECT_EQ(readFile("rw.bin"), model);
}

TEST_F(FileStreamTest, OverwriteInsideTheWindow)
{
   {
      // The stream goes back into bytes it has just written, changes the third and leaves the size
      // at 5. No close is called, so the result also depends on the destructor committing the
      // file.
      FileStream s;
      ASSERT_TRUE(s.open(path("five.bin").c_str(), FileStream::Write));
      const U8 five[5] = {1, 2, 3, 4, 5};
      ASSERT_TRUE(s.write(5, five));
      EXPECT_EQ(s.getStreamSize(), 5u);
      ASSERT_TRUE(s.setPosition(2));
      ASSERT_TRUE(s.write(U8(9)));
   }  // destruction flushes and closes
   EXPECT_EQ(readFile("five.bin"), (std::vector<U8>{1, 2, 9, 4, 5}));
}

TEST_F(FileStreamTest, SizeCountsUnflushedBytes)
{
   FileStream s;
   ASSERT_TRUE(s.open(path("ten.bin").c_str(), FileStream::Write));
   const std::vector<U8> bytes = pattern(10);
   ASSERT_TRUE(s.write(10, bytes.data()));
   EXPECT_EQ(s.getStreamSize(), 10u);
}

TEST_F(FileStreamTest, WriteAppendKeepsContentsAndStartsAtZero)
{
   writeFile("log.bin", pattern(100));
   FileStream s;
   ASSERT_TRUE(s.open(path("log.bin").c_str(), FileStream::WriteAppend));
   // Despite the mode's name the position starts at 0, so the caller seeks to the end before
   // adding to the file.
   EXPECT_EQ(s.getPosition(), 0u);
   EXPECT_EQ(s.getStreamSize(), 100u);
   ASSERT_TRUE(s.setPosition(s.getStreamSize()));
   ASSERT_TRUE(s.write(U32(0xDDCCBBAA)));
   ASSERT_TRUE(s.close());

   std::vector<U8> expected = pattern(100);
   // The integer is stored low byte first: 0xDDCCBBAA becomes AA BB CC DD.
   expected.insert(expected.end(), {0xAA, 0xBB, 0xCC, 0xDD});
   EXPECT_EQ(readFile("log.bin"), expected);
}

TEST_F(FileStreamTest, ReadWriteCreatesOrKeeps)
{
   FileStream s;
   ASSERT_TRUE(s.open(path("new.bin").c_str(), FileStream::ReadWrite));
   EXPECT_EQ(s.getStreamSize(), 0u);
   ASSERT_TRUE(s.write(U16(0x0201)));
   s.close();
   // The second open must keep the two bytes and start at 0 again, otherwise the read would find
   // nothing.
   ASSERT_TRUE(s.open(path("new.bin").c_str(), FileStream::ReadWrite));
   U16 v = 0;
   ASSERT_TRUE(s.read(&v));
   EXPECT_EQ(v, 0x0201);
}

TEST_F(FileStreamTest, BackslashesAndLetterCaseFindTheFile)
{
   fs::create_directories(dir / "Data" / "Sub");
   writeFile("Data/Sub/Item.Bin", {42});
   // The exact path, backslashes, wrong letter case, and both together. Directory names need the
   // same matching as the file name.
   const std::string variants[] = {
      path("Data/Sub/Item.Bin"),
      dir.string() + "\\Data\\Sub\\Item.Bin",
      path("data/SUB/item.bin"),
      dir.string() + "\\DATA/sub\\ITEM.BIN",
   };
   for (const std::string& p : variants)
   {
      SCOPED_TRACE(p);
      FileStream s;
      ASSERT_TRUE(s.open(p.c_str(), FileStream::Read));
      U8 b = 0;
      ASSERT_TRUE(s.read(&b));
      EXPECT_EQ(b, 42);
   }

   // Writing through a wrong-case name replaces the existing file, not a twin.
   FileStream w;
   ASSERT_TRUE(w.open(path("DATA/sub/item.BIN").c_str(), FileStream::Write));
   ASSERT_TRUE(w.write(U8(7)));
   ASSERT_TRUE(w.close());
   EXPECT_EQ(readFile("Data/Sub/Item.Bin"), std::vector<U8>{7});
   // A single entry shows that neither a second spelling of the name nor a temporary file was
   // left.
   EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Data" / "Sub"), fs::directory_iterator()), 1);
}

TEST_F(FileStreamTest, SaveIsCommittedOnlyOnClose)
{
   writeFile("save.bin", {1, 2, 3});
   FileStream s;
   ASSERT_TRUE(s.open(path("save.bin").c_str(), FileStream::Write));
   // More than two blocks, so the data does not fit in one block's worth of buffering, and the
   // target must still show its old bytes before the close.
   const std::vector<U8> bytes = pattern(20000);
   ASSERT_TRUE(s.write(U32(bytes.size()), bytes.data()));
   EXPECT_EQ(readFile("save.bin"), (std::vector<U8>{1, 2, 3}));
   ASSERT_TRUE(s.close());
   EXPECT_EQ(readFile("save.bin"), bytes);
   EXPECT_EQ(listNames(), std::vector<std::string>{"save.bin"});
}

// A writer that fails after opening abandons the save: the temporary file
// goes, the target keeps its bytes, and finish() commits only what was written.
TEST_F(FileStreamTest, AbandonedSaveLeavesTheTargetUntouched)
{
   writeFile("keep.bin", {1, 2, 3});
   const std::vector<U8> bytes = pattern(20000);
   // The two ways to give up a save, abandon() and finish(false), must have the same effect.
   for (const bool finishWritten : {false, true})
   {
      SCOPED_TRACE(finishWritten);
      FileStream s;
      ASSERT_TRUE(s.open(path("keep.bin").c_str(), FileStream::Write));
      ASSERT_TRUE(s.write(U32(bytes.size()), bytes.data()));
      if (finishWritten)
         EXPECT_FALSE(s.finish(false));
      else
         s.abandon();
      EXPECT_EQ(s.getStatus(), Stream::Closed);
      // Nothing is pending any more, so a further close succeeds and must not bring the dropped
      // data back.
      EXPECT_TRUE(s.close());
      EXPECT_EQ(readFile("keep.bin"), (std::vector<U8>{1, 2, 3}));
      EXPECT_EQ(listNames(), std::vector<std::string>{"keep.bin"});
   }
   FileStream s;
   ASSERT_TRUE(s.open(path("keep.bin").c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(U32(bytes.size()), bytes.data()));
   EXPECT_TRUE(s.finish(true));
   EXPECT_EQ(readFile("keep.bin"), bytes);
}

TEST_F(FileStreamTest, FailedSaveKeepsTheOldFile)
{
   writeFile("keep.bin", {1, 2, 3});

   // Make writes past 16 KiB fail, as on a full disk.
   struct rlimit old;
   ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
   struct rlimit small = old;
   // Only the soft limit is lowered, which lets the process raise it again afterwards. 16384 bytes
   // hold two of the four 8192-byte writes below.
   small.rlim_cur = 16384;
   // The default action of SIGXFSZ ends the process; when it is ignored, the write returns an
   // error instead.
   void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
   ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

   bool closed;
   {
      FileStream s;
      ASSERT_TRUE(s.open(path("keep.bin").c_str(), FileStream::Write));
      const std::vector<U8> bytes = pattern(8192);
      bool allWritten = true;
      // The write stands left of && so that it still runs after an earlier one failed; a later
      // call must not make the stream forget the failure.
      for (int i = 0; i < 4; i++)
         allWritten = s.write(U32(bytes.size()), bytes.data()) && allWritten;
      EXPECT_FALSE(allWritten);
      EXPECT_NE(s.getStatus(), Stream::Ok);
      closed = s.close();
   }

   // The limit is lifted before the checks, so that it does not apply to anything the test itself
   // writes from here on.
   setrlimit(RLIMIT_FSIZE, &old);
   signal(SIGXFSZ, oldHandler);

   EXPECT_FALSE(closed);
   EXPECT_EQ(readFile("keep.bin"), (std::vector<U8>{1, 2, 3}));
   EXPECT_EQ(listNames(), std::vector<std::string>{"keep.bin"});
}

TEST_F(FileStreamTest, SaveKeepsPermissionsAndLinks)
{
   writeFile("real.bin", {1});
   // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a
   // replacement that did not copy the mode would be noticed.
   ASSERT_EQ(chmod(path("real.bin").c_str(), 0640), 0);
   fs::create_symlink(path("real.bin"), dir / "link.bin");

   FileStream s;
   ASSERT_TRUE(s.open(path("link.bin").c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(U8(2)));
   ASSERT_TRUE(s.close());

   // The save must go to the file the link points to; replacing the link itself would leave
   // real.bin with its old byte.
   EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
   EXPECT_EQ(readFile("real.bin"), std::vector<U8>{2});
   struct stat st;
   ASSERT_EQ(stat(path("real.bin").c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileStreamTest, ReopenCommitsThePreviousFile)
{
   FileStream s;
   ASSERT_TRUE(s.open(path("first.bin").c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(U8(5)));
   writeFile("second.bin", {6});
   // Opening another file on a stream that is still open has to finish the first save before
   // anything else, as no close is called in between.
   ASSERT_TRUE(s.open(path("second.bin").c_str(), FileStream::Read));
   EXPECT_EQ(readFile("first.bin"), std::vector<U8>{5});
}

// An append goes to the file itself: another writer's bytes written meanwhile
// stay, and what is flushed is on disk before the close (a logger's append too).
TEST_F(FileStreamTest, SaveAppendAppendsInPlaceBesideOtherWriters)
{
   for (const FileAccessMode mode : {FileStream::SaveAppend, FileStream::WriteAppend})
   {
      SCOPED_TRACE(int(mode));
      writeFile("log.bin", {1, 2, 3});
      FileStream session;
      ASSERT_TRUE(session.open(path("log.bin").c_str(), mode));
      // The modes differ in the reported start position, yet the next write lands after the 3
      // existing bytes in both.
      EXPECT_EQ(session.getPosition(), mode == FileStream::SaveAppend ? 3u : 0u);
      ASSERT_TRUE(session.write(U8(4)));
      ASSERT_TRUE(session.flush());
      EXPECT_EQ(readFile("log.bin"), (std::vector<U8>{1, 2, 3, 4}));
      for (U8 event : {U8(10), U8(11)})
      {
         FileStream other;
         ASSERT_TRUE(other.open(path("log.bin").c_str(), FileStream::SaveAppend));
         ASSERT_TRUE(other.write(event));
         EXPECT_TRUE(other.close());
      }
      // The file has grown by 10 and 11 since this stream last wrote. Byte 5 must follow them at
      // the real end; writing at the remembered offset would overwrite 10.
      ASSERT_TRUE(session.write(U8(5)));
      ASSERT_TRUE(session.flush());
      ASSERT_TRUE(session.write(U8(6)));
      EXPECT_TRUE(session.close());
      EXPECT_EQ(readFile("log.bin"), (std::vector<U8>{1, 2, 3, 4, 10, 11, 5, 6}));
      EXPECT_EQ(listNames(), std::vector<std::string>{"log.bin"});
   }

   // A file that does not exist yet starts empty.
   FileStream s;
   ASSERT_TRUE(s.open(path("new.bin").c_str(), FileStream::SaveAppend));
   ASSERT_TRUE(s.write(U8(9)));
   EXPECT_TRUE(s.close());
   EXPECT_EQ(readFile("new.bin"), std::vector<U8>{9});
}

// However an append fails (a write past the size limit, a flush at close, a
// writer that abandons it), the file goes back to its length at the open.
TEST_F(FileStreamTest, FailedAppendLeavesTheFileAsItWas)
{
   const std::vector<U8> old = pattern(5000);
   const std::vector<U8> bytes = pattern(8192, 1);
   enum How { WriteFails, FlushAtCloseFails, Abandoned, FinishedUnwritten };
   for (const How how : {WriteFails, FlushAtCloseFails, Abandoned, FinishedUnwritten})
   {
      SCOPED_TRACE(int(how));
      writeFile("log.bin", old);
      bool closed;
      {
         // The file starts at 5000 bytes. Adding 8192 would pass 12000, so that write fails part
         // way; adding 3000 gives 8000, past 6000, which shows up once the buffer is written out.
         // The limit is declared before the stream and so outlives it.
         FileSizeLimit limit(how == WriteFails ? 12000 : how == FlushAtCloseFails ? 6000 : RLIM_INFINITY);
         FileStream s;
         ASSERT_TRUE(s.open(path("log.bin").c_str(), FileStream::SaveAppend));
         ASSERT_TRUE(s.setPosition(s.getStreamSize()));
         if (how == FlushAtCloseFails)
            EXPECT_TRUE(s.write(3000, bytes.data()));  // buffered: fails when written out
         else if (how == WriteFails)
         {
            // Past the limit the write stops part way; nothing of it stays, even before the close.
            EXPECT_FALSE(s.write(U32(bytes.size()), bytes.data()));
            EXPECT_EQ(readFile("log.bin"), old);
         }
         else
            EXPECT_TRUE(s.write(U32(bytes.size()), bytes.data()) && s.flush());
         if (how == Abandoned)
         {
            s.abandon();
            // abandon() gives no result to test, so false is set by hand to share the check below.
            closed = false;
         }
         else
            closed = how == FinishedUnwritten ? s.finish(false) : s.close();
      }
      EXPECT_FALSE(closed);
      // In the last two cases the flush had already brought the file to 13192 bytes, so it must be
      // cut back to 5000.
      EXPECT_EQ(readFile("log.bin"), old);
      EXPECT_EQ(listNames(), std::vector<std::string>{"log.bin"});
   }
}

TEST_F(FileStreamTest, HeldCommitsReplaceTheirTargetsTogetherOrNotAtAll)
{
   // LateReplaceFails has to stay the last case: it leaves a directory named b.bin, which the
   // writeFile at the top of the loop could not overwrite.
   enum Failure { None, Dropped, WriteFails, LateReplaceFails };
   struct Case
   {
      const char* what;
      Failure failure;
      const char* failedTarget;
   } cases[] = {
      {"committed", None, ""},
      {"released without commit", Dropped, ""},
      {"a write failed", WriteFails, "b.bin"},
      {"the last target cannot be replaced", LateReplaceFails, "b.bin"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      writeFile("a.bin", {1});
      writeFile("b.bin", {2});
      // From here to releaseCommits the checks are EXPECT, not ASSERT: a fatal one would return
      // with the hold still in force and disturb later tests.
      File::holdCommits();
      {
         FileStream a;
         EXPECT_TRUE(a.open(path("a.bin").c_str(), FileStream::Write));
         EXPECT_TRUE(a.write(U8(10)));
         EXPECT_TRUE(a.close());
         // The target waits; a read sees what was written, and so does an append.
         EXPECT_EQ(readFile("a.bin"), std::vector<U8>{1});
         // A FileStream sees the waiting byte 10, while the plain stream in readFile still finds 1
         // in the target.
         FileStream read;
         U8 byte = 0;
         EXPECT_TRUE(read.open(path("a.bin").c_str(), FileStream::Read));
         EXPECT_TRUE(read.read(&byte));
         EXPECT_EQ(byte, 10);
         read.close();
         // The append continues the waiting version, giving 10, 11, and not the old file on disk.
         EXPECT_TRUE(a.open(path("a.bin").c_str(), FileStream::SaveAppend));
         EXPECT_TRUE(a.write(U8(11)));
         EXPECT_TRUE(a.close());
         EXPECT_EQ(readFile("a.bin"), std::vector<U8>{1});

         // Set after a.bin is written, so only b.bin can fail: its 8192 bytes exceed 4096. The
         // results of the write and the close are left unchecked because they depend on the case;
         // the release reports the outcome.
         FileSizeLimit limit(c.failure == WriteFails ? 4096 : RLIM_INFINITY);
         FileStream b;
         EXPECT_TRUE(b.open(path("b.bin").c_str(), FileStream::Write));
         const std::vector<U8> bytes = pattern(8192);
         b.write(U32(bytes.size()), bytes.data());
         b.close();
      }
      if (c.failure == LateReplaceFails)
      {
         // A file cannot be renamed over a directory, so the trouble appears during the release,
         // after both streams closed without error. The expectation on a.bin then shows that it
         // holds its old byte.
         fs::remove(dir / "b.bin");
         fs::create_directory(dir / "b.bin");
      }
      // The preset text shows whether the release touched the string: success leaves it alone, a
      // drop empties it, and a failure stores the full path of the target concerned.
      std::string failedTarget = "unchanged";
      const bool replaced = c.failure == None;
      EXPECT_EQ(File::releaseCommits(c.failure != Dropped, &failedTarget), replaced);
      EXPECT_EQ(failedTarget, replaced ? "unchanged" : *c.failedTarget ? path(c.failedTarget) : "");
      EXPECT_EQ(readFile("a.bin"), replaced ? (std::vector<U8>{10, 11}) : std::vector<U8>{1});
      if (c.failure == LateReplaceFails)
         EXPECT_TRUE(fs::is_directory(dir / "b.bin"));
      else
         EXPECT_EQ(readFile("b.bin"), replaced ? pattern(8192) : std::vector<U8>{2});
      EXPECT_EQ(listNames(), (std::vector<std::string>{"a.bin", "b.bin"}));
   }
   fs::remove(dir / "b.bin");
   // Without a hold, closing commits again.
   FileStream s;
   ASSERT_TRUE(s.open(path("a.bin").c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(U8(7)));
   EXPECT_TRUE(s.close());
   EXPECT_EQ(readFile("a.bin"), std::vector<U8>{7});
   // With no hold in force there is nothing to release, and the call returns false even when asked
   // to commit.
   EXPECT_FALSE(File::releaseCommits(true));
}

// Inside a hold a deletion waits like a save: reads and queries see the file as
// missing, the commit deletes it, a drop keeps it. A file written in the hold and
// deleted again never appears.
TEST_F(FileStreamTest, HeldDeletionsWaitForTheCommit)
{
   for (const bool commit : {true, false})
   {
      SCOPED_TRACE(commit);
      writeFile("old.bin", {1});
      writeFile("rewritten.bin", {2});
      File::holdCommits();
      EXPECT_TRUE(File::isHolding());
      EXPECT_TRUE(File::deleteFile(path("old.bin")));
      EXPECT_EQ(File::heldState(path("old.bin")), File::Held::Deleted);
      // Deleting twice fails the second time, just as it would if the file had already left the
      // disk.
      EXPECT_FALSE(File::deleteFile(path("old.bin")));  // already gone for reads
      FileStream s;
      EXPECT_FALSE(s.open(path("old.bin").c_str(), FileStream::Read));
      EXPECT_EQ(readFile("old.bin"), std::vector<U8>{1});

      EXPECT_TRUE(s.open(path("new.bin").c_str(), FileStream::Write) && s.write(U8(3)) && s.close());
      std::string readable;
      // The lookup ignores letter case, and the optional string receives the path of a file that
      // can be read for the waiting contents, here one byte long.
      EXPECT_EQ(File::heldState(path("NEW.bin"), &readable), File::Held::Written);
      EXPECT_EQ(fs::file_size(readable), 1u);
      EXPECT_TRUE(File::deleteFile(path("new.bin")));
      // The file had no version on disk before the hold, so deleting it cancels the waiting save
      // and leaves nothing to do at the release.
      EXPECT_EQ(File::heldState(path("new.bin")), File::Held::None);

      EXPECT_TRUE(File::deleteFile(path("rewritten.bin")));
      // Writing after a held deletion turns it into a held save. A commit then gives 4 and a drop
      // gives back 2.
      EXPECT_TRUE(s.open(path("rewritten.bin").c_str(), FileStream::Write) && s.write(U8(4)) && s.close());
      EXPECT_EQ(File::heldState(path("rewritten.bin")), File::Held::Written);

      // A file written in place (a log made anew) is deleted at once and then kept.
      writeFile("log.bin", {5});
      EXPECT_TRUE(File::deleteFile(path("log.bin")));
      // ReadWrite works on the file itself, so this file is outside the hold: its state is None
      // and byte 6 stays even when the hold is dropped.
      EXPECT_TRUE(s.open(path("log.bin").c_str(), FileStream::ReadWrite) && s.write(U8(6)) && s.close());
      EXPECT_EQ(File::heldState(path("log.bin")), File::Held::None);

      EXPECT_EQ(File::releaseCommits(commit), commit);
      EXPECT_FALSE(File::isHolding());
      EXPECT_EQ(File::heldState(path("old.bin")), File::Held::None);
      EXPECT_EQ(fs::exists(dir / "old.bin"), !commit);
      EXPECT_EQ(readFile("rewritten.bin"), std::vector<U8>{U8(commit ? 4 : 2)});
      EXPECT_EQ(readFile("log.bin"), std::vector<U8>{6});
      const std::vector<std::string> left = commit ? std::vector<std::string>{"log.bin", "rewritten.bin"}
                                                   : std::vector<std::string>{"log.bin", "old.bin", "rewritten.bin"};
      EXPECT_EQ(listNames(), left);
      // On the committing pass old.bin is already gone; fs::remove just returns false for a
      // missing file. Removing log.bin as well gives the next pass the same listing to start from.
      fs::remove(dir / "old.bin");
      fs::remove(dir / "log.bin");
   }
   // Without a hold a deletion is done at once.
   writeFile("now.bin", {1});
   EXPECT_TRUE(File::deleteFile(path("now.bin")));
   EXPECT_FALSE(fs::exists(dir / "now.bin"));
   EXPECT_FALSE(File::deleteFile(path("now.bin")));
}

// A save first removes the hidden temporary files of its target that a process no
// longer running left behind; those of running processes and of other files stay.
TEST_F(FileStreamTest, SaveRemovesTemporaryFilesADeadProcessLeft)
{
   // Yields a process number that is known to be unused. _exit ends the child without running the
   // parent's exit handlers or flushing its copied buffers.
   const pid_t child = fork();
   if (child == 0)
      _exit(0);
   ASSERT_GT(child, 0);
   // An ended child keeps its number until it is waited for, so without this it could still pass
   // for a running process.
   ASSERT_EQ(waitpid(child, nullptr, 0), child);
   const std::string dead = std::to_string(child), alive = std::to_string(getppid()),
                     self = std::to_string(getpid());
   const std::vector<std::string> stale = {".save.bin." + dead + ".0.tmp", ".save.bin." + dead + ".17.tmp"};
   // Each name misses one condition for removal: a running parent process, this process itself,
   // another target, a process field that is not a number, and extra text after .tmp.
   const std::vector<std::string> kept = {".save.bin." + alive + ".0.tmp", ".save.bin." + self + ".900.tmp",
                                          ".other.bin." + dead + ".0.tmp", ".save.bin.x" + dead + ".0.tmp",
                                          ".save.bin." + dead + ".0.tmp.bak"};
   for (const std::string& name : stale)
      writeFile(name.c_str(), {0});
   for (const std::string& name : kept)
      writeFile(name.c_str(), {0});
   writeFile("save.bin", {1});

   FileStream s;
   ASSERT_TRUE(s.open(path("save.bin").c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(U8(2)));
   ASSERT_TRUE(s.close());
   // The save must leave exactly the kept names and its target: both stale files gone, and its own
   // temporary file as well.
   std::vector<std::string> expected = kept;
   expected.push_back("save.bin");
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(listNames(), expected);
   EXPECT_EQ(readFile("save.bin"), std::vector<U8>{2});
}
