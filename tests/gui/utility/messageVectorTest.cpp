// Message vectors: what spectators are told (replay on registration, clear, removal,
// unregistering) and the bytes of a dump.
#include "../guiCanvasFixture.h"

#include "gui/utility/messageVector.h"

#include <fstream>
#include <iterator>
#include <sstream>

using namespace guiTest;

namespace {

// Logs each notification as "code:index ". In the expected logs 0 is a line inserted, 1 a line
// about to go or gone, and 2 the vector itself being deleted.
struct Recorder
{
   std::string log;

   static void callback(void* user, MessageVector::MessageCode code, U32 index)
   {
      Recorder* self = static_cast<Recorder*>(user);
      self->log += std::to_string(S32(code)) + ":" + std::to_string(index) + " ";
   }
};

class MessageVectorTest : public GuiFixture
{
protected:
   // Not owned: it points at the script object Chat and is stale once a script deletes that
   // object.
   MessageVector* vector = nullptr;

   void makeVector(const char* lines)
   {
      eval(std::string("new MessageVector(Chat);") + lines);
      vector = dynamic_cast<MessageVector*>(Sim::findObject("Chat"));
      ASSERT_TRUE(vector);
   }

   // Opened in binary so that CR LF pairs are compared byte for byte. A file that cannot be opened
   // reads as an empty string.
   std::string readFile(const std::string& name) const
   {
      std::ifstream in(dir / name, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
};

TEST_F(MessageVectorTest, SpectatorIsReplayedOnceAndToldOfChangesInOrder)
{
   makeVector("Chat.pushBackLine(\"a\", 1); Chat.pushBackLine(\"b\", 2);");
   Recorder first;
   Recorder second;
   vector->registerSpectator(&Recorder::callback, &first);
   // Registering the same callback and user pointer again must neither replay the lines nor add a
   // second entry, so the log still holds one replay.
   vector->registerSpectator(&Recorder::callback, &first);
   EXPECT_EQ(first.log, "0:0 0:1 ");

   vector->registerSpectator(&Recorder::callback, &second);
   EXPECT_EQ(second.log, "0:0 0:1 ");
   first.log.clear();
   second.log.clear();
   eval("Chat.pushFrontLine(\"c\"); Chat.clear();");
   // The front insertion reports index 0. The clear then reports the three lines from last to
   // first, 2, 1, 0, so removing one does not shift the indices still to come.
   EXPECT_EQ(first.log, "0:0 1:2 1:1 1:0 ");
   EXPECT_EQ(second.log, first.log);

   eval("Chat.pushBackLine(\"x\", 0); Chat.pushBackLine(\"y\", 0);");
   first.log.clear();
   second.log.clear();
   // Only the leaving spectator is told that the lines go, as if the vector had been cleared for
   // it. The vector keeps both lines and the other spectator hears nothing.
   vector->unregisterSpectator(&second);
   EXPECT_EQ(second.log, "1:1 1:0 ");
   EXPECT_EQ(first.log, "");
   EXPECT_EQ(vector->getNumLines(), 2u);

   vector->unregisterSpectator(&second);
   EXPECT_TRUE(printed("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!"));
   EXPECT_EQ(second.log, "1:1 1:0 ");

   eval("Chat.delete();");
   // Deletion reports the remaining lines from the last to the first, and only then the end of the
   // vector.
   EXPECT_EQ(first.log, "1:1 1:0 2:0 ");
}

TEST_F(MessageVectorTest, DumpWritesCountTagsAndEscapedTextWithCrLf)
{
   makeVector("Chat.pushBackLine(\"hello\", 3); Chat.pushBackLine(\"a\\tb \\\"q\\\"\", 0);"
              "Chat.pushBackLine(\"\", -5);");
   eval("Chat.dump(\"out/plain.txt\"); Chat.dump(\"out/head.txt\", \"Log header\");");
   EXPECT_TRUE(printed("Dumping message vector Chat to out/plain.txt..."));
   // The line count comes first, then each line as its tag, a blank and the text. Tabs and quotes
   // are written as two-character escapes, so one message stays on one line.
   EXPECT_EQ(readFile("out/plain.txt"), "3\r\n3 hello\r\n0 a\\tb \\\"q\\\"\r\n-5 \r\n");
   EXPECT_EQ(readFile("out/head.txt"), "Log header\r\n3\r\n3 hello\r\n0 a\\tb \\\"q\\\"\r\n-5 \r\n");

   eval("Chat.clear(); Chat.dump(\"out/empty.txt\", \"h\"); Chat.dump(\"out/bare.txt\");");
   EXPECT_EQ(readFile("out/empty.txt"), "h\r\n0\r\n");
   EXPECT_EQ(readFile("out/bare.txt"), "0\r\n");

   // Refused paths write nothing and leave no temporary file behind.
   const std::string outside = "mvDump" + dir.filename().string() + ".txt";
   // Tries an absolute path and one that climbs out with "..", both naming the same file in the
   // parent folder.
   eval("Chat.dump(\"" + (dir.parent_path() / outside).string() + "\"); Chat.dump(\"out/../../" + outside + "\");");
   EXPECT_FALSE(fs::exists(dir.parent_path() / outside));
   std::vector<std::string> names;
   for (const auto& entry : fs::directory_iterator(dir / "out"))
      names.push_back(entry.path().filename().string());
   // The four accepted dumps are plain, head, empty and bare; a leftover temporary file would make
   // five.
   EXPECT_EQ(names.size(), 4u);
}

}  // namespace
