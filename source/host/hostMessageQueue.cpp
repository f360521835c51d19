// The host's Windows-shaped message queue. Quit is a flag reported once the queue is
// empty; signals set an async-signal-safe flag and wake waiters through a self-pipe. A
// second quit signal goes to a watcher thread that ends the process.
#include "host/hostMessageQueue.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <ctime>
#include <unistd.h>

namespace Host {

namespace {
std::mutex gQueueLock;
std::deque<Message> gQueue;
bool gQuitPending = false;     // WM_QUIT not yet taken
bool gQuitPosted = false;      // quit was asked for since the last reset
S32 gQuitCode = 0;

volatile sig_atomic_t gSignalQuit = 0;
volatile sig_atomic_t gSignalSeen = 0;    // a quit signal came since the last reset
std::atomic<int> gFatalWrite{-1};         // the second signal's number goes here
std::atomic<int> gWakeRead{-1};
std::atomic<int> gWakeWrite{-1};
std::atomic<int> gWaiters{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

void ensureWakePipe()
{
   static std::once_flag once;
   std::call_once(once, [] {
      int fds[2];
      if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
      {
         gWakeRead.store(fds[0]);
         gWakeWrite.store(fds[1]);
      }
   });
}

void wake()
{
   int fd = gWakeWrite.load();
   if (fd >= 0)
   {
      char b = 1;
      ssize_t r = write(fd, &b, 1);   // a full pipe is already readable
      (void)r;
   }
}

void drainWakePipe()
{
   int fd = gWakeRead.load();
   if (fd < 0)
      return;
   char buf[64];
   while (read(fd, buf, sizeof(buf)) > 0)
   {
   }
}

// Under gQueueLock: turns a caught signal into a posted quit.
void takeSignalLocked()
{
   if (gSignalQuit)
   {
      gSignalQuit = 0;
      gQuitPending = true;
      gQuitPosted = true;
      gQuitCode = 0;
   }
}

void onQuitSignal(int number)
{
   int saved = errno;
   if (gSignalSeen)
   {
      // The first quit is still pending: the watcher ends the process. Its hooks may
      // take locks, so they do not run here.
      int fd = gFatalWrite.load();
      unsigned char b = static_cast<unsigned char>(number);
      if (fd < 0 || write(fd, &b, 1) != 1)
         _exit(128 + number);
   }
   gSignalSeen = 1;
   gSignalQuit = 1;
   wake();
   errno = saved;
}

// Waits for a second quit signal and ends the process with it. Runs with every signal
// blocked, so the handler never interrupts it.
void* watchFatalSignal(void* readFd)
{
   const int fd = static_cast<int>(reinterpret_cast<intptr_t>(readFd));
   for (;;)
   {
      unsigned char number = 0;
      ssize_t r = read(fd, &number, 1);
      if (r == 1)
         fatalExitBySignal(number);
      if (r == 0 || (r < 0 && errno != EINTR))
         return nullptr;
   }
}

void startFatalSignalWatcher()
{
   int fds[2];
   if (pipe2(fds, O_CLOEXEC) != 0)
      return;
   fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
   sigset_t all, previous;
   sigfillset(&all);
   pthread_sigmask(SIG_SETMASK, &all, &previous);
   pthread_t thread;
   const bool started = pthread_create(&thread, nullptr, watchFatalSignal,
                                       reinterpret_cast<void*>(intptr_t(fds[0]))) == 0;
   pthread_sigmask(SIG_SETMASK, &previous, nullptr);
   if (!started)
   {
      close(fds[0]);
      close(fds[1]);
      return;
   }
   pthread_detach(thread);
   gFatalWrite.store(fds[1]);
}

U32 nowMilliseconds() { return U32(nowNanoseconds() / 1000000ull); }

// Waits use the real clock even while a test clock is installed.
U64 realMilliseconds()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return U64(ts.tv_sec) * 1000ull + U64(ts.tv_nsec) / 1000000ull;
}
}  // namespace

void postMessage(const Message& msg)
{
   Message m = msg;
   if (m.time == 0)
      m.time = nowMilliseconds();
   {
      std::lock_guard<std::mutex> guard(gQueueLock);
      gQueue.push_back(m);
   }
   if (gWaiters.load() > 0)
      wake();
}

bool peekMessage(Message& out, bool remove)
{
   reapChildProcesses();
   std::lock_guard<std::mutex> guard(gQueueLock);
   takeSignalLocked();
   if (!gQueue.empty())
   {
      out = gQueue.front();
      if (remove)
         gQueue.pop_front();
      return true;
   }
   if (gQuitPending)
   {
      out = Message();
      out.message = WM_QUIT_MESSAGE;
      out.wParam = U64(S64(gQuitCode));
      out.time = nowMilliseconds();
      if (remove)
         gQuitPending = false;
      return true;
   }
   return false;
}

void postQuitMessage(S32 exitCode)
{
   {
      std::lock_guard<std::mutex> guard(gQueueLock);
      gQuitPending = true;
      gQuitPosted = true;
      gQuitCode = exitCode;
   }
   if (gWaiters.load() > 0)
      wake();
}

bool quitPosted()
{
   std::lock_guard<std::mutex> guard(gQueueLock);
   takeSignalLocked();
   return gQuitPosted;
}

bool waitForMessage(U32 timeoutMs)
{
   ensureWakePipe();
   gWaiters.fetch_add(1);
   const bool forever = timeoutMs == 0xFFFFFFFFu;
   const U64 start = realMilliseconds();
   bool ready = false;
   for (;;)
   {
      {
         std::lock_guard<std::mutex> guard(gQueueLock);
         takeSignalLocked();
         ready = !gQueue.empty() || gQuitPending;
      }
      if (ready)
         break;
      U64 elapsedMs = realMilliseconds() - start;
      if (!forever && elapsedMs >= timeoutMs)
         break;
      pollfd pfd = {gWakeRead.load(), POLLIN, 0};
      if (pfd.fd < 0)
      {
         sleepMilliseconds(1);
         continue;
      }
      U64 left = timeoutMs - elapsedMs;
      int r = poll(&pfd, 1, forever ? -1 : int(left > 0x7FFFFFFF ? 0x7FFFFFFF : left));
      if (r > 0)
         drainWakePipe();
      else if (r == 0)
      {
         // Timed out on the real clock; look once more, then give up.
         std::lock_guard<std::mutex> guard(gQueueLock);
         takeSignalLocked();
         ready = !gQueue.empty() || gQuitPending;
         break;
      }
   }
   gWaiters.fetch_sub(1);
   return ready;
}

void resetMessageQueue()
{
   std::lock_guard<std::mutex> guard(gQueueLock);
   gQueue.clear();
   gQuitPending = false;
   gQuitPosted = false;
   gQuitCode = 0;
   gSignalQuit = 0;
   gSignalSeen = 0;
}

void installSignalHandlers()
{
   ensureWakePipe();
   static std::once_flag watcher;
   std::call_once(watcher, startFatalSignalWatcher);
   struct sigaction sa = {};
   sa.sa_handler = onQuitSignal;
   sigemptyset(&sa.sa_mask);
   sa.sa_flags = SA_RESTART;
   sigaction(SIGINT, &sa, nullptr);
   sigaction(SIGTERM, &sa, nullptr);
   struct sigaction ignore = {};
   ignore.sa_handler = SIG_IGN;
   sigemptyset(&ignore.sa_mask);
   sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace Host
