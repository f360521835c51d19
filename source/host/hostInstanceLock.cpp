// Single-instance lock: an exclusive flock on a file named after the mutex name.
#include "host/hostInstanceLock.h"
#include "host/hostLog.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace Host {

namespace {
// Guards gLockFd, so two threads cannot both find it unset and each open a lock file.
std::mutex gLockGuard;
// The open descriptor is the lock: it is 0 or more while this process holds one, whatever its
// name, and -1 otherwise.
int gLockFd = -1;

std::string lockFolder()
{
   for (const char* var : {"ENGINE_INSTANCE_DIR", "XDG_RUNTIME_DIR", "TMPDIR"})
   {
      const char* dir = std::getenv(var);
      if (dir && dir[0])
         return dir;
   }
   return "/tmp";
}

// The name becomes one file name: anything but letters, digits, '.', '_' and '-' is replaced.
std::string lockFileName(const char* mutexName)
{
   // "My Game/1" gives "My_Game_1.lock"; replacing '/' keeps the name from reaching into another
   // folder.
   std::string name;
   for (const char* p = mutexName; *p; ++p)
   {
      char c = *p;
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '_' || c == '-';
      name += plain ? c : '_';
   }
   return name + ".lock";
}
}  // namespace

bool acquireInstanceLock(const char* mutexName, bool* heldElsewhere)
{
   bool held = false;
   if (!heldElsewhere)
      heldElsewhere = &held;
   *heldElsewhere = false;
   if (!mutexName || !mutexName[0])
      return true;
   std::lock_guard<std::mutex> guard(gLockGuard);
   *heldElsewhere = gLockFd >= 0;   // this process already holds it
   if (gLockFd >= 0)
      return false;
   std::string path = lockFolder();
   if (path.back() != '/')
      path += '/';
   path += lockFileName(mutexName);
   // O_CLOEXEC keeps a started program from inheriting the descriptor, which could hold the flock
   // after this process ends. O_NOFOLLOW makes open fail when the file name is a symbolic link.
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
   {
      LogSink::errorf("Could not open the instance lock file %s: %s", path.c_str(), std::strerror(errno));
      return false;
   }
   int r;
   do
      r = flock(fd, LOCK_EX | LOCK_NB);
   while (r != 0 && errno == EINTR);
   if (r != 0)
   {
      *heldElsewhere = true;
      close(fd);
      return false;
   }
   gLockFd = fd;
   return true;
}

void releaseInstanceLock()
{
   std::lock_guard<std::mutex> guard(gLockGuard);
   if (gLockFd < 0)
      return;
   // The file stays on disk; a later start can still lock it, since the flock counts and not the
   // file's existence.
   flock(gLockFd, LOCK_UN);
   close(gLockFd);
   gLockFd = -1;
}

}  // namespace Host
