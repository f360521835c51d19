// File downloads in one process: what a server refuses to send, and what a client
// refuses to accept or to write. Whole downloads between two processes are in
// netProcessTest.cpp.
#include "netTestSupport.h"
#include "sim/connectionMessageEvent.h"
#include "sim/fileDownloadEvents.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test its own game directory as the working directory, with a ResourceManager that
// lives as long as the test. Tests either post download events by hand or let the server ghost an
// object whose files the client lacks, then read the printed lines and the error log.
class NetDownloadTest : public LocalPairTest
{
protected:
   fs::path dir;
   std::string oldCwd;

   void SetUp() override
   {
      LocalPairTest::SetUp();
      // mkdtemp writes the unique name into this array, so it has to be writable and not a string
      // literal.
      char pattern[] = "/tmp/netDownloadTestXXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      // The game sits one level below the temporary directory. A path such as "../out.png" then
      // lands in a place the test can check and TearDown removes.
      dir = fs::path(pattern) / "game";
      fs::create_directories(dir);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      Con::setVariable("NetConnection::neverDownloadFiles", "");
      Con::setVariable("NetConnection::neverUploadFiles", "");
   }
   void TearDown() override
   {
      // The base class goes first, while the ResourceManager still exists.
      LocalPairTest::TearDown();
      ResourceManager::destroy();
      // The old working directory is restored before the tree that contains the current one is
      // deleted.
      Platform::setCurrentDirectory(oldCwd.c_str());
      std::error_code ignored;
      // This overload stores an error instead of throwing, so a failed cleanup does not fail the
      // test.
      fs::remove_all(dir.parent_path(), ignored);
   }
   void put(const std::string& path, size_t size)
   {
      fs::create_directories((dir / path).parent_path());
      std::ofstream(dir / path, std::ios::binary) << std::string(size, 'x');
   }
   /// Connects; the server ghosts one object naming paths.
   void ghostObjectNeeding(const std::vector<std::string>& paths)
   {
      connect();
      NeedsFilesObject* object = new NeedsFilesObject;
      object->paths = paths;
      ASSERT_TRUE(object->registerObject());
      Sim::getRootGroup()->addObject(object);
      source = object;
      // The object must be in the root group by now. The caller still has to let packets flow
      // before the client sees the object or asks for its files.
      server->activateGhosting();
   }
   // Becomes null if the object is deleted elsewhere, so endPair cannot delete it twice.
   SimObjectPtr<NeedsFilesObject> source;
   /// Deletes both connections and the ghosted object.
   void endPair()
   {
      if (client)
         client->deleteObject();
      // The server side may already be gone, for instance after a protocol error, hence the check.
      if (!server.isNull())
         server->deleteObject();
      if (!source.isNull())
         source->deleteObject();
   }
   static U32 countPrefix(const std::string& prefix)
   {
      U32 count = 0;
      for (const std::string& line : lines())
         count += line.compare(0, prefix.size(), prefix) == 0;
      return count;
   }
};

TEST_F(NetDownloadTest, ServerSendsOnlyFilesOfItsDictionaryBelowTheWorkingDirectory)
{
   // Larger than the chunks sent ahead, so that the file is still being sent.
   put("data/listed.png", 5000);
   put("data/unlisted.png", 70);
   put("main.cs", 10);
   put("data/prefs.DSO", 10);
   // Looking a file up enters it in the dictionary. data/unlisted.png is deliberately not looked
   // up, so it exists on disk but is still refused.
   ASSERT_NE(ResourceManager->find("data/listed.png"), nullptr);
   ASSERT_NE(ResourceManager->find("main.cs"), nullptr);
   ASSERT_NE(ResourceManager->find("data/prefs.DSO"), nullptr);
   std::string outside = (dir.parent_path() / "secret.png").string();
   std::ofstream(outside) << "secret";
   // This file is in the dictionary, so its refusal must come from its place outside the working
   // directory.
   ASSERT_NE(ResourceManager->find(outside.c_str()), nullptr);
   connect();
   lines().clear();

   Vector<char*> paths;
   // Each name tests a different reason: a parent path, an absolute path, a script, a compiled
   // script, a file outside the dictionary and a listed file outside the game. The last leads back
   // to a file that may be sent, but is refused for the way it is written.
   const char* names[] = {"../x", "/etc/passwd", "main.cs", "data/prefs.DSO", "data/unlisted.png", outside.c_str(),
                          "../game/data/listed.png"};
   for (const char* name : names)
      paths.push_back(const_cast<char*>(name));
   client->postNetEvent(new FileDownloadRequestEvent(&paths));
   exchange(3);
   for (const char* name : names)
      EXPECT_EQ(countLines(std::string("No such file '") + name + "'."), 1u) << name;
   EXPECT_EQ(countPrefix("Sending file"), 0u);
   // The client never asked: the empty chunks end its side.
   EXPECT_TRUE(logged("C error Invalid packet."));

   // A second request while a file is being sent is ignored.
   client->deleteObject();
   lines().clear();
   TestConnection::log().clear();
   connect();
   paths.clear();
   paths.push_back(const_cast<char*>("data/listed.png"));
   client->postNetEvent(new FileDownloadRequestEvent(&paths));
   // Both requests name the same file, so a second transfer would show as a second "Sending file"
   // line.
   client->postNetEvent(new FileDownloadRequestEvent(&paths));
   exchange(1);
   EXPECT_EQ(countLines("Sending file 'data/listed.png'."), 1u);
   EXPECT_TRUE(server->isSendingFile());
}

TEST_F(NetDownloadTest, ClientRefusesDataItDidNotAskFor)
{
   struct Case
   {
      const char* name;
      bool requestOutstanding;
      // A function instead of a ready event, so that each event is created when its case runs and
      // its connections exist.
      NetEvent* (*make)();
      const char* error;
   };
   // The first three cases arrive with no request open, the last two during one. A size of 2^31 =
   // 2147483648 is one more than a signed 32-bit number can hold, and a chunk that comes before
   // the size has no known length to fill.
   const Case cases[] = {
      {"size without a request", false, [] { return (NetEvent*)new ConnectionMessageEvent(5, 100); },
       "C error Invalid packet."},
      {"chunk without a request", false, [] { return (NetEvent*)new FileChunkEvent((const U8*)"abc", 3); },
       "C error Invalid packet."},
      {"empty chunk without a request", false, [] { return (NetEvent*)new FileChunkEvent; },
       "C error Invalid packet."},
      {"size of 2^31", true, [] { return (NetEvent*)new ConnectionMessageEvent(5, 0x80000000u); },
       "C error Invalid file size from server."},
      {"chunk before the size", true, [] { return (NetEvent*)new FileChunkEvent((const U8*)"abc", 3); },
       "C error Invalid file chunk from server."},
   };
   for (const Case& test : cases)
   {
      TestConnection::log().clear();
      lines().clear();
      if (test.requestOutstanding)
      {
         ghostObjectNeeding({"dl/missing.png"});
         // One server packet brings the ghost to the client, which finds the file missing and
         // opens its request. The assertion makes sure of that before the unwanted event is sent.
         server->checkPacketSend(true);
         ASSERT_EQ(countLines("Sending request for file dl/missing.png"), 1u) << test.name;
      }
      else
         connect();
      // Sent before the server reads any request.
      server->postNetEvent(test.make());
      server->checkPacketSend(true);
      EXPECT_TRUE(logged(test.error)) << test.name;
      EXPECT_FALSE(fs::exists(dir / "dl/missing.png")) << test.name;
      // The next case calls connect again, so the pair and the ghosted object are removed first.
      endPair();
   }
}

TEST_F(NetDownloadTest, ClientNeverWritesOutsideTheGameOrScripts)
{
   struct Case
   {
      const char* path;
      bool refuseDownloads;
   };
   // The first four paths are refused for what they are: a parent path, an absolute path, a script
   // and a drive letter. The last is harmless and is refused because downloads are turned off.
   const Case cases[] = {{"../out.png", false}, {"/tmp/out.png", false}, {"dl/run.cs", false},
                         {"c:/out.png", false}, {"dl/fine.png", true}};
   for (const Case& test : cases)
   {
      TestConnection::log().clear();
      lines().clear();
      Con::setVariable("NetConnection::neverDownloadFiles", test.refuseDownloads ? "TRUE" : "0");
      ghostObjectNeeding({test.path});
      exchange(3);
      // No request is sent: the registration fails at once with its own error.
      EXPECT_EQ(countPrefix("Sending request"), 0u) << test.path;
      EXPECT_EQ(countPrefix("No such file"), 0u) << test.path;
      EXPECT_TRUE(logged("C error Missing files for NeedsFilesObject.")) << test.path;
      endPair();
   }
   // "../out.png" would have landed here. The dl directory would exist if either of the two paths
   // below it had been written.
   EXPECT_FALSE(fs::exists(dir.parent_path() / "out.png"));
   EXPECT_FALSE(fs::exists(dir / "dl"));
}

TEST_F(NetDownloadTest, MissingAndRefusedFilesAreDroppedOnBothSides)
{
   // The server lacks the file; then it refuses uploads altogether.
   ghostObjectNeeding({"dl/gone.png"});
   exchange(4);
   EXPECT_EQ(countLines("No such file 'dl/gone.png'."), 1u);
   // The server's refusal does not end the connection by itself. The error comes when the client
   // tries the object again and the file is still missing.
   EXPECT_TRUE(logged("C error Missing files for NeedsFilesObject."));
   endPair();

   TestConnection::log().clear();
   lines().clear();
   Con::setVariable("NetConnection::neverUploadFiles", "1");
   ghostObjectNeeding({"dl/gone.png", "dl/gone2.png"});
   exchange(6);
   // One request: the refusal drops what was asked, and the client stops asking.
   EXPECT_EQ(countLines("Sending request for file dl/gone.png"), 1u);
   EXPECT_TRUE(logged("C error Missing files for NeedsFilesObject."));
}

TEST_F(NetDownloadTest, MoreThan31MissingFilesAreRequested31AtATime)
{
   std::vector<std::string> paths;
   // 33 files are two more than one request holds, so the names m0 to m30 go in the first request
   // and m31 and m32 in the second.
   for (U32 i = 0; i < 33; i++)
      paths.push_back("dl/m" + std::to_string(i) + ".png");
   ghostObjectNeeding(paths);
   exchange(1);
   EXPECT_EQ(countPrefix("Sending request for file"), 31u);
   EXPECT_EQ(countLines("Sending request for file dl/m30.png"), 1u);
   EXPECT_EQ(countLines("Sending request for file dl/m31.png"), 0u);
   // The server has none: each is answered as missing, then the last two are asked for.
   exchange(3);
   EXPECT_EQ(countPrefix("No such file"), 33u);
   EXPECT_EQ(countLines("Sending request for file dl/m32.png"), 1u);
   // 31 + 2 = 33 in total, so no file was asked for twice.
   EXPECT_EQ(countPrefix("Sending request for file"), 33u);
   EXPECT_TRUE(logged("C error Missing files for NeedsFilesObject."));
}

}  // namespace
