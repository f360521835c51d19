#include "host/hostInstanceLock.h"
#include "tempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Whether another process can take the lock.
bool otherProcessAcquires(const char* name)
{
   pid_t pid = fork();
   if (pid == 0)
      _exit(Host::acquireInstanceLock(name) ? 0 : 1);
   int status = 0;
   waitpid(pid, &status, 0);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

TEST(HostInstanceLock, OnlyOneHolderAtATime)
{
   TempFolder dir;
   setenv("ENGINE_INSTANCE_DIR", dir.path().c_str(), 1);

   ASSERT_TRUE(Host::acquireInstanceLock("QuorilTest"));
   EXPECT_TRUE(std::filesystem::exists(dir.file("QuorilTest.lock")));
   bool heldElsewhere = false;
   EXPECT_FALSE(Host::acquireInstanceLock("QuorilTest", &heldElsewhere));   // held by this process already
   EXPECT_TRUE(heldElsewhere);
   EXPECT_FALSE(otherProcessAcquires("QuorilTest"));
   Host::releaseInstanceLock();
   EXPECT_TRUE(otherProcessAcquires("QuorilTest"));   // its lock ended with it
   EXPECT_TRUE(Host::acquireInstanceLock("QuorilTest"));
   Host::releaseInstanceLock();
   Host::releaseInstanceLock();   // releasing twice is harmless

   unsetenv("ENGINE_INSTANCE_DIR");
}

TEST(HostInstanceLock, NameStaysInsideTheFolder)
{
   TempFolder dir;
   setenv("ENGINE_INSTANCE_DIR", dir.path().c_str(), 1);
   ASSERT_TRUE(Host::acquireInstanceLock("../up/and away"));
   EXPECT_TRUE(std::filesystem::exists(dir.file(".._up_and_away.lock")));
   Host::releaseInstanceLock();

   EXPECT_TRUE(Host::acquireInstanceLock(""));   // an unnamed lock holds nothing
   EXPECT_TRUE(Host::acquireInstanceLock(""));

   // A folder that does not exist: refused, and not as a lock held elsewhere.
   setenv("ENGINE_INSTANCE_DIR", dir.file("missing").c_str(), 1);
   bool heldElsewhere = true;
   EXPECT_FALSE(Host::acquireInstanceLock("QuorilTest", &heldElsewhere));
   EXPECT_FALSE(heldElsewhere);
   unsetenv("ENGINE_INSTANCE_DIR");
}
