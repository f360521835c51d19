#pragma once
// Shared set-up of the resource manager tests: a fresh temporary working
// directory, a new global manager, and capture of console errors.
#include "console/console.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resTest {

namespace fs = std::filesystem;

inline std::vector<std::string>& messages()
{
   static std::vector<std::string> lines;
   return lines;
}

inline void collect(ConsolePrintLevel, const char* line)
{
   messages().push_back(line);
}

/// A loaded text file; counts live instances and creator calls.
struct TextResource : ResourceInstance
{
   static inline int live = 0;
   static inline int created = 0;
   std::string text;
   TextResource() { live++; }
   ~TextResource() override { live--; }
};

/// Reads the whole stream; a file starting with "bad" is refused.
inline ResourceInstance* createText(Stream& stream)
{
   std::string text(stream.getStreamSize(), '\0');
   if (!text.empty() && !stream.read(U32(text.size()), text.data()))
      return nullptr;
   if (text.rfind("bad", 0) == 0)
      return nullptr;
   TextResource* resource = new TextResource;
   resource->text = text;
   TextResource::created++;
   return resource;
}

class ResFixture : public testing::Test
{
protected:
   fs::path dir;
   std::string oldCwd;

   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
   }

   void SetUp() override
   {
      std::string pattern = (fs::temp_directory_path() / "resTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      ResourceManager->registerExtension("*.txt", &createText);
      TextResource::live = 0;
      TextResource::created = 0;
      messages().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      ResourceManager::destroy();
      EXPECT_EQ(TextResource::live, 0) << "the manager deletes every instance";
      Platform::setCurrentDirectory(oldCwd.c_str());
      Con::setVariable("Pref::ResourceManager::excludedDirectories", ".svn;CVS");
      fs::remove_all(dir);
   }

   void makeFile(const std::string& rel, const std::string& content) const
   {
      fs::path p = dir / rel;
      if (p.has_parent_path())
         fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << content;
   }

   std::string readFile(const std::string& rel) const
   {
      std::ifstream in(dir / rel, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Runs a shell command in the temporary directory.
   void run(const std::string& command) const
   {
      std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(line.c_str()), 0) << command;
   }

   /// Reads everything a stream from the manager holds; false when a read fails.
   static bool readAll(Stream* stream, std::string* out)
   {
      out->assign(stream->getStreamSize(), '\0');
      return out->empty() || stream->read(U32(out->size()), out->data());
   }

   /// The bytes of path as the manager serves them ("<none>" when it cannot).
   static std::string contentOf(const char* path)
   {
      Stream* stream = ResourceManager->openStream(path);
      if (!stream)
         return "<none>";
      std::string text;
      bool ok = readAll(stream, &text);
      ResourceManager->closeStream(stream);
      return ok ? text : "<read failed>";
   }

   static bool sawMessage(const std::string& text)
   {
      for (const std::string& line : messages())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }

   static std::string fullPath(const ResourceObject* entry)
   {
      char buffer[1024];
      return entry ? entry->getFullPath(buffer, sizeof(buffer)) : "<null>";
   }
};

}  // namespace resTest
