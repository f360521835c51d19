// Console loggers: level filtering, append and replace, attach and detach, and
// the paths they may write.
#include "console/interpreter/compiledEval.h"
#include "console/consoleLogger.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "host/tempFolder.h"
#include "platform/platformFile.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps the carriage returns, so the tests can check exact line endings. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

class ConsoleLoggerTest : public SimTest
{
protected:
   TempFolder folder;
   std::string oldDirectory;

   void SetUp() override
   {
      SimTest::SetUp();
      Interpreter::install();
      oldDirectory = Host::currentDirectory();
      // Log names in the tests are relative, so this puts their files in the temporary folder.
      ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
      ResourceManager::create();
   }
   void TearDown() override
   {
      SimTest::TearDown();
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldDirectory.c_str());
   }

   // A logger made as script creation makes it; null when creation refused it.
   static ConsoleLogger* create(std::initializer_list<const char*> args)
   {
      // The vector gives a real argument count even for an empty list, where it is 0 and creation
      // is refused.
      std::vector<const char*> argv(args);
      ConsoleLogger* logger = new ConsoleLogger;
      if (!logger->processArguments(S32(argv.size()), argv.data()))
      {
         // The logger was never registered, so it is deleted directly; registered ones go through
         // deleteObject.
         delete logger;
         return nullptr;
      }
      EXPECT_TRUE(logger->registerObject());
      Sim::getRootGroup()->addObject(logger);
      return logger;
   }
};

TEST_F(ConsoleLoggerTest, LevelFiltersMessages)
{
   // The file name is a creation argument while the level is a field set in the body, so this
   // covers both ways of configuring a logger.
   Con::evaluate("new ConsoleLogger(WarnLog, \"warn.log\") { level = \"warning\"; };");
   ConsoleLogger* logger = dynamic_cast<ConsoleLogger*>(Sim::findObject("WarnLog"));
   ASSERT_NE(logger, nullptr);
   EXPECT_TRUE(logger->isAttached());
   EXPECT_EQ(logger->getLevel(), ConsoleLevelWarning);

   Con::printf("plain");
   Con::warnf("careful");
   Con::errorf("broken");
   // Detaching comes before the file is read, and the error printed afterwards must be missing
   // from it. Of the four messages only "careful" and "broken" remain, as "plain" lies below the
   // warning level.
   EXPECT_EQ(method(logger, "detach"), "1");
   Con::errorf("after detach");
   EXPECT_EQ(readFile(folder.file("warn.log")), "careful\r\nbroken\r\n");

   // Read from script, the level gives its name back, not the number behind it.
   Con::evaluate("$level = WarnLog.level;");
   EXPECT_STREQ(Con::getVariable("$level"), "warning");
}

TEST_F(ConsoleLoggerTest, AppendKeepsOldContentAndReplaceStartsEmpty)
{
   std::ofstream(folder.file("a.log"), std::ios::binary) << "old\r\n";
   std::ofstream(folder.file("b.log"), std::ios::binary) << "old\r\n";
   ConsoleLogger* appending = create({"a.log", "true"});
   ConsoleLogger* replacing = create({"b.log"});
   // create returns null on refusal, so both pointers are checked before use.
   ASSERT_TRUE(appending && replacing);
   Con::printf("new");
   appending->detach();
   replacing->detach();
   EXPECT_EQ(readFile(folder.file("a.log")), "old\r\nnew\r\n");
   EXPECT_EQ(readFile(folder.file("b.log")), "new\r\n");

   // Three arguments: the append flag is not read.
   ConsoleLogger* three = create({"b.log", "true", "x"});
   three->detach();
   // The file held "new" from the logger above. An append flag that was read would have kept it;
   // instead attaching emptied the file and nothing was printed after that.
   EXPECT_EQ(readFile(folder.file("b.log")), "");
}

TEST_F(ConsoleLoggerTest, AttachAndDetachTwice)
{
   ConsoleLogger* logger = create({"twice.log"});
   ASSERT_NE(logger, nullptr);
   // Creation has already attached the logger, so a second attach reports "0" and must not open
   // the file again.
   EXPECT_EQ(method(logger, "attach"), "0");
   Con::printf("once");
   EXPECT_EQ(method(logger, "detach"), "1");
   EXPECT_EQ(method(logger, "detach"), "0");
   EXPECT_EQ(readFile(folder.file("twice.log")), "once\r\n");

   // Attached again without append: the file starts over.
   EXPECT_EQ(method(logger, "attach"), "1");
   // The newline inside the message is written as it stands, and only the end of the message gets
   // a carriage return and newline.
   Con::printf("again\n\tindented");
   // No detach comes first: deleting an attached logger must itself finish the file.
   logger->deleteObject();
   EXPECT_EQ(readFile(folder.file("twice.log")), "again\n\tindented\r\n");
}

TEST_F(ConsoleLoggerTest, CreationNeedsAFileName)
{
   EXPECT_EQ(create({}), nullptr);
   // The refused creation must leave no object for script either, so isObject gives 0.
   Con::evaluate("$made = isObject(new ConsoleLogger(NoFile));");
   EXPECT_STREQ(Con::getVariable("$made"), "0");

   // Made without processArguments, so it has no file name and attach has to notice that itself.
   ConsoleLogger* bare = make<ConsoleLogger>();
   lines().clear();
   EXPECT_FALSE(bare->attach());
   EXPECT_EQ(lines(), std::vector<std::string>{"ConsoleLogger failed to attach: no filename supplied."});
}

TEST_F(ConsoleLoggerTest, PathsOutsideTheGameFolderAreRefused)
{
   std::filesystem::create_directory(folder.file("inner"));
   // Working one level down means that a path climbing out with ".." would land in the temporary
   // folder, where the checks below can find it. The second path goes down one level and up two,
   // so it ends in the same place.
   ASSERT_TRUE(Platform::setCurrentDirectory(folder.file("inner").c_str()));
   std::string absolute = folder.file("absolute.log");
   const char* refused[] = {"../escape.log", "sub/../../escape.log", "..\\escape.log", absolute.c_str(),
                            "~/home.log", "c:log.txt", ""};
   for (const char* path : refused)
   {
      lines().clear();
      ConsoleLogger* logger = create({path});
      // A refused path does not refuse the object: the logger exists but stays detached, unlike
      // creation with no arguments at all.
      ASSERT_NE(logger, nullptr) << path;
      EXPECT_FALSE(logger->isAttached()) << path;
      // Exactly one line for each path, so a refusal is neither silent nor followed by a second
      // message about opening the file.
      ASSERT_EQ(lines().size(), 1u) << path;
      EXPECT_EQ(lines()[0].rfind("ConsoleLogger failed to attach: ", 0), 0u) << lines()[0];
   }
   EXPECT_FALSE(std::filesystem::exists(folder.file("escape.log")));
   EXPECT_FALSE(std::filesystem::exists(absolute));

   // A path inside the folder is fine, directories included.
   ConsoleLogger* nested = create({"logs/run.log"});
   // Nothing made the "logs" folder beforehand, so attaching has to create it.
   EXPECT_TRUE(nested->isAttached());
   Con::printf("nested");
   nested->detach();
   EXPECT_EQ(readFile(folder.file("inner/logs/run.log")), "nested\r\n");
}

TEST_F(ConsoleLoggerTest, FailedOpenIsReported)
{
   // A folder with the log's name makes the open fail although the path itself is allowed.
   std::filesystem::create_directory(folder.file("taken"));
   lines().clear();
   ConsoleLogger* logger = create({"taken"});
   ASSERT_NE(logger, nullptr);
   EXPECT_FALSE(logger->isAttached());
   EXPECT_EQ(lines(), std::vector<std::string>{"ConsoleLogger failed to attach: could not open taken."});
   // A failed attach leaves nothing to detach, so this reports false.
   EXPECT_FALSE(logger->detach());
}

}  // namespace
