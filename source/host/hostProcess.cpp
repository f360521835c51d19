// Process services: executable path, child processes, the browser, exit hooks.
#include "host/hostProcess.h"
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Host {

std::string executablePath()
{
   // readlink cuts a long path silently and adds no terminator. A result shorter than the buffer
   // is therefore complete; one that fills it may be cut, so the buffer doubles, 256 to 512 and so
   // on.
   std::string path(256, '\0');
   for (;;)
   {
      ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
      if (n < 0)
         return std::string();
      if (size_t(n) < path.size())
      {
         path.resize(size_t(n));
         return path;
      }
      path.resize(path.size() * 2);
   }
}

// ---- Child processes ---------------------------------------------------------------
namespace {
std::mutex gChildrenLock;
struct Child {
   pid_t pid;
   bool reaped;   // collected by reapChildProcesses; else the caller waits through waitProcess
};
std::vector<Child> gChildren;   // started and not yet waited for

bool spawnChild(const std::string& program, const std::vector<std::string>& args, bool ownSession, pid_t* pidOut)
{
   if (program.empty())
      return false;
   // The pointers borrow from program and args, which outlive the spawn call; the two extra slots
   // are argv[0] and the closing null.
   std::vector<char*> argv;
   argv.reserve(args.size() + 2);
   argv.push_back(const_cast<char*>(program.c_str()));
   for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
   argv.push_back(nullptr);

   posix_spawnattr_t attr;
   posix_spawnattr_init(&attr);
   // An ignored signal, such as SIGXFSZ after installSignalHandlers, stays ignored across exec,
   // and the signal mask is inherited too. The child therefore starts with nothing blocked and
   // these signals at their default action.
   sigset_t none, defaults;
   sigemptyset(&none);
   sigemptyset(&defaults);
   sigaddset(&defaults, SIGINT);
   sigaddset(&defaults, SIGTERM);
   sigaddset(&defaults, SIGPIPE);
   sigaddset(&defaults, SIGXFSZ);
   sigaddset(&defaults, SIGCHLD);
   posix_spawnattr_setsigmask(&attr, &none);
   posix_spawnattr_setsigdefault(&attr, &defaults);
   short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   if (ownSession)
   {
      // Detached from the engine's terminal: no Ctrl-C, no fight over the console input.
      flags |= POSIX_SPAWN_SETSID;
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   }
   posix_spawnattr_setflags(&attr, flags);

   pid_t pid = -1;
   int err;
   {
      // Spawn and entry happen under one lock, so another thread cannot look for the child before
      // it is listed.
      std::lock_guard<std::mutex> guard(gChildrenLock);
      err = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
      if (err == 0)
         gChildren.push_back(Child{pid, pidOut == nullptr});
   }
   posix_spawn_file_actions_destroy(&actions);
   posix_spawnattr_destroy(&attr);
   if (err != 0)
      return false;
   if (pidOut)
      *pidOut = pid;
   // Runs after the lock's scope has closed, because reapChildProcesses takes the same
   // non-recursive mutex.
   reapChildProcesses();
   return true;
}
}  // namespace

bool spawnProcess(const std::string& program, const std::vector<std::string>& args, S32* processId)
{
   pid_t pid = -1;
   if (!spawnChild(program, args, false, processId ? &pid : nullptr))
      return false;
   if (processId)
      *processId = S32(pid);
   return true;
}

bool waitProcess(S32 processId, S32* exitCode)
{
   {
      std::lock_guard<std::mutex> guard(gChildrenLock);
      auto it = gChildren.begin();
      while (it != gChildren.end() && it->pid != pid_t(processId))
         ++it;
      if (it == gChildren.end())
         return false;
      // Erasing first lets one caller alone wait for this pid and keeps reapChildProcesses off it.
      // The lock is dropped before the blocking waitpid, so other threads can still spawn.
      gChildren.erase(it);
   }
   int status = 0;
   pid_t r;
   do
      r = waitpid(pid_t(processId), &status, 0);
   while (r < 0 && errno == EINTR);
   if (r < 0)
      return false;
   // Exit code 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137.
   if (exitCode)
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
   return true;
}

void reapChildProcesses()
{
   std::lock_guard<std::mutex> guard(gChildrenLock);
   for (size_t i = 0; i < gChildren.size();)
   {
      int status;
      // A result of 0 means still running. Anything else drops the entry: the child was collected
      // or waitpid failed. The last entry fills the gap, so i stays put to examine it next.
      if (gChildren[i].reaped && waitpid(gChildren[i].pid, &status, WNOHANG) != 0)
      {
         gChildren[i] = gChildren.back();
         gChildren.pop_back();
      }
      else
         ++i;
   }
}

bool openUrl(const char* url)
{
   // xdg-open would read a leading '-' as an option.
   if (!url || !url[0] || url[0] == '-')
      return false;
   return spawnChild("xdg-open", {url}, true, nullptr);
}

// ---- Exit ---------------------------------------------------------------------------
namespace {
const int MaxExitHooks = 32;
std::mutex gHookLock;
void (*gHooks[MaxExitHooks])();
int gHookCount = 0;
std::atomic<bool> gExiting{false};
std::atomic<unsigned long> gExitThread{0};

void (*popHook())()
{
   // The hook leaves the table before it runs and runs outside gHookLock, so it may itself call
   // addExitHook, removeExitHook or fatalExit.
   std::lock_guard<std::mutex> guard(gHookLock);
   return gHookCount > 0 ? gHooks[--gHookCount] : nullptr;
}
}  // namespace

void addExitHook(void (*hook)())
{
   if (!hook)
      return;
   std::lock_guard<std::mutex> guard(gHookLock);
   for (int i = 0; i < gHookCount; ++i)
      if (gHooks[i] == hook)
         return;
   if (gHookCount == MaxExitHooks)
   {
      std::fputs("addExitHook: too many exit hooks\n", stderr);
      return;
   }
   gHooks[gHookCount++] = hook;
}

void removeExitHook(void (*hook)())
{
   std::lock_guard<std::mutex> guard(gHookLock);
   for (int i = 0; i < gHookCount; ++i)
      if (gHooks[i] == hook)
      {
         // Shifting, rather than moving the last entry in, keeps the last-registered-first order.
         for (int j = i + 1; j < gHookCount; ++j)
            gHooks[j - 1] = gHooks[j];
         --gHookCount;
         return;
      }
}

namespace {
void runExitHooks()
{
   if (gExiting.exchange(true))
   {
      // A hook that ends the process again goes on with the remaining hooks; any other
      // thread waits here for the exiting one.
      if (gExitThread.load() != pthread_self())
         for (;;)
            pause();
   }
   else
      gExitThread.store(pthread_self());

   while (void (*hook)() = popHook())
      hook();
   // _exit does not flush the C streams, so buffered output must go out here.
   std::fflush(nullptr);
}
}  // namespace

void fatalExit(int code)
{
   runExitHooks();
   _exit(code);
}

void fatalExitBySignal(int signal)
{
   runExitHooks();
   struct sigaction dfl = {};
   dfl.sa_handler = SIG_DFL;
   sigemptyset(&dfl.sa_mask);
   sigaction(signal, &dfl, nullptr);
   sigset_t only;
   sigemptyset(&only);
   sigaddset(&only, signal);
   // The watcher thread runs with every signal blocked. Without this, raise would leave the signal
   // pending and the process would end with, say, exit code 128 + 15 = 143 instead of by SIGTERM.
   pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
   raise(signal);
   _exit(128 + signal);
}

void debugBreakIfAttached()
{
   FILE* f = std::fopen("/proc/self/status", "r");
   if (!f)
      return;
   char line[256];
   // The kernel reports TracerPid 0 when nothing traces the process.
   long tracer = 0;
   while (std::fgets(line, sizeof(line), f))
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
         tracer = std::strtol(line + 10, nullptr, 10);
         break;
      }
   std::fclose(f);
   if (tracer != 0)
      raise(SIGTRAP);
}

}  // namespace Host

bool Host::randomBytes(void* buffer, size_t size)
{
   U8* out = static_cast<U8*>(buffer);
   while (size)
   {
      // getrandom may deliver fewer bytes than asked: with 300 wanted and 256 delivered, out moves
      // on by 256 and 44 remain.
      ssize_t got = getrandom(out, size, 0);
      if (got < 0)
      {
         if (errno == EINTR)
            continue;
         return false;
      }
      out += got;
      size -= size_t(got);
   }
   return true;
}
