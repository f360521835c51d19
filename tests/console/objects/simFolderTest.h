#pragma once
// A SimTest run in a fresh temporary working folder, removed with its files
// afterwards, with a resource manager over it; whole-file reads and writes.
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/// The whole content of a file, or "" when it cannot be read.
inline std::string readFile(const char* name)
{
   std::ifstream in(name, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

inline void writeFile(const char* name, const std::string& text)
{
   std::ofstream(name, std::ios::binary) << text;
}

class SimFolderTest : public SimTest
{
protected:
   /// SimTest::SetUp, then the folder made the working one with a "data"
   /// folder in it, then the resource manager.
   void SetUp() override
   {
      SimTest::SetUp();
      std::string pattern = (std::filesystem::temp_directory_path() / "simFolder.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      mDir = std::filesystem::canonical(pattern);
      mOldDir = std::filesystem::current_path();
      ASSERT_TRUE(Platform::setCurrentDirectory(mDir.string().c_str()));
      std::filesystem::create_directories("data");
      ResourceManager::create();
   }

   void TearDown() override
   {
      SimTest::TearDown();
      ResourceManager::destroy();
      Platform::setCurrentDirectory(mOldDir.string().c_str());
      std::filesystem::remove_all(mDir);
   }

   std::filesystem::path mDir;
   std::filesystem::path mOldDir;
};
