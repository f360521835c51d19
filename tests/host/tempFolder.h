#pragma once
// A fresh temporary folder, removed with its files when the object goes.
#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
public:
   TempFolder()
   {
      std::string pattern = (std::filesystem::temp_directory_path() / "hosttest-XXXXXX").string();
      if (mkdtemp(pattern.data()))
         mPath = pattern;
   }
   ~TempFolder()
   {
      std::error_code ec;
      if (!mPath.empty())
         std::filesystem::remove_all(mPath, ec);
   }
   const std::string& path() const { return mPath; }
   std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
   std::string mPath;
};

/// Makes dir the working directory until the object goes.
class WorkingDirectoryScope {
public:
   explicit WorkingDirectoryScope(const std::string& dir) : mOld(std::filesystem::current_path())
   {
      std::filesystem::current_path(dir);
   }
   ~WorkingDirectoryScope()
   {
      std::error_code ec;
      std::filesystem::current_path(mOld, ec);
   }

private:
   std::filesystem::path mOld;
};
