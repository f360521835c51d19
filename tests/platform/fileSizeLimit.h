#pragma once
// Stands in for a full disk in tests: while a FileSizeLimit lives, writes past its
// size fail (also in the processes this one starts), without the signal that would
// end the process.
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
   explicit FileSizeLimit(rlim_t limit)
   {
      getrlimit(RLIMIT_FSIZE, &mOld);
      struct rlimit small = mOld;
      small.rlim_cur = limit;
      mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &small);
   }
   ~FileSizeLimit()
   {
      setrlimit(RLIMIT_FSIZE, &mOld);
      std::signal(SIGXFSZ, mOldHandler);
   }
   FileSizeLimit(const FileSizeLimit&) = delete;
   FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
   struct rlimit mOld;
   void (*mOldHandler)(int);
};
