/*
 * Drives one message queue shared by the whole process through posting, peeking, waiting and
 * quitting, from the test thread, a second thread and signal handlers. Because that state outlives
 * a test, the fixture resets it before and after each one. A quit request does not keep its place
 * in line: it comes out once, after the messages that were posted.
 */
#include "host/hostClock.h"
#include "host/hostMessageQueue.h"
#include "host/hostSync.h"
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class HostMessageQueue : public ::testing::Test {
protected:
   void SetUp() override { Host::resetMessageQueue(); }
   void TearDown() override { Host::resetMessageQueue(); }
   // Static, so the captureless thread function below can call it without a fixture object.
   static Host::Message make(U32 id)
   {
      Host::Message m;
      m.message = id;
      return m;
   }
};
}  // namespace

TEST_F(HostMessageQueue, QuitComesOnceAfterEveryMessage)
{
   Host::postMessage(make(0x100));
   Host::postMessage(make(0x101));
   Host::postQuitMessage(3);
   Host::postMessage(make(0x102));   // posted after quit, still delivered before it
   EXPECT_TRUE(Host::quitPosted());

   Host::Message m;
   ASSERT_TRUE(Host::peekMessage(m, false));
   EXPECT_EQ(m.message, 0x100u);   // peek without removing leaves it
   for (U32 id : {0x100u, 0x101u, 0x102u})
   {
      ASSERT_TRUE(Host::peekMessage(m));
      EXPECT_EQ(m.message, id);
   }
   ASSERT_TRUE(Host::peekMessage(m, false));
   EXPECT_EQ(m.message, U32(Host::WM_QUIT_MESSAGE));
   ASSERT_TRUE(Host::peekMessage(m));
   EXPECT_EQ(m.message, U32(Host::WM_QUIT_MESSAGE));
   EXPECT_EQ(m.wParam, 3u);
   EXPECT_FALSE(Host::peekMessage(m));   // only once
   // Taking the quit message does not clear this flag.
   EXPECT_TRUE(Host::quitPosted());
}

TEST_F(HostMessageQueue, KeepsFieldsAndStampsTime)
{
   Host::FakeClock fake;
   // Comes out as time 1234: the clock value divided by 1,000,000.
   fake.now = 1234000000ull;
   Host::setClock(&fake);
   Host::Message in;
   in.window = 1;
   in.message = 0x200;
   in.wParam = 0xFFFFFFFFull;
   in.lParam = -5;
   Host::postMessage(in);
   // The real clock is back before the peek, so a stamp of 1234 must have been taken when posting.
   Host::setClock(nullptr);
   Host::Message out;
   ASSERT_TRUE(Host::peekMessage(out));
   EXPECT_EQ(out.window, 1u);
   EXPECT_EQ(out.wParam, 0xFFFFFFFFull);
   EXPECT_EQ(out.lParam, -5);
   EXPECT_EQ(out.time, 1234u);
}

TEST_F(HostMessageQueue, WaitReturnsFalseWhenNothingArrives)
{
   EXPECT_FALSE(Host::waitForMessage(10));
   EXPECT_FALSE(Host::waitForMessage(0));
}

TEST_F(HostMessageQueue, WaitWakesForAMessageFromAnotherThread)
{
   Host::NativeThread t;
   ASSERT_TRUE(t.start([](void*) { Host::sleepMilliseconds(20); Host::postMessage(make(0x400)); }, nullptr));
   EXPECT_TRUE(Host::waitForMessage(0xFFFFFFFFu));
   t.join();
   Host::Message m;
   ASSERT_TRUE(Host::peekMessage(m));
   EXPECT_EQ(m.message, 0x400u);
}

TEST_F(HostMessageQueue, SignalsPostQuit)
{
   Host::installSignalHandlers();
   for (int sig : {SIGTERM, SIGINT})
   {
      // Without this the flag left by SIGTERM would satisfy the SIGINT round.
      Host::resetMessageQueue();
      Host::postMessage(make(0x100));
      // raise returns only after the handler has run, so the flag can be checked at once.
      ASSERT_EQ(raise(sig), 0);
      EXPECT_TRUE(Host::quitPosted());
      Host::Message m;
      ASSERT_TRUE(Host::peekMessage(m));
      EXPECT_EQ(m.message, 0x100u);
      ASSERT_TRUE(Host::peekMessage(m));
      EXPECT_EQ(m.message, U32(Host::WM_QUIT_MESSAGE));
      EXPECT_EQ(m.wParam, 0u);
      EXPECT_FALSE(Host::peekMessage(m));
   }
}

TEST_F(HostMessageQueue, SignalWakesAWaiter)
{
   Host::installSignalHandlers();
   Host::NativeThread t;
   // The signal goes to the process, so either thread may run the handler; the waiter must wake in
   // both cases.
   ASSERT_TRUE(t.start([](void*) { Host::sleepMilliseconds(20); kill(getpid(), SIGTERM); }, nullptr));
   EXPECT_TRUE(Host::waitForMessage(0xFFFFFFFFu));
   t.join();
   Host::Message m;
   ASSERT_TRUE(Host::peekMessage(m));
   EXPECT_EQ(m.message, U32(Host::WM_QUIT_MESSAGE));
}
