#include "host/hostInput.h"
#include "host/hostSdl.h"
#include <gtest/gtest.h>

// Input opens without SDL: keyboard and mouse need none. The first call into SDL opens it.
TEST(HostSdl, OpensOnTheFirstCallIntoIt)
{
   ASSERT_FALSE(Host::sdlInProcess());
   Host::InputBackend& input = Host::inputBackend();
   ASSERT_TRUE(input.open());
   EXPECT_EQ(input.enumerate(Host::InputClassKeyboard).size(), 1u);
   EXPECT_EQ(input.enumerate(Host::InputClassMouse).size(), 1u);
   EXPECT_FALSE(Host::sdlInProcess());

   int count = 0;
   EXPECT_NE(Host::gSdl.GetKeyboardState(&count), nullptr);
   EXPECT_GT(count, 0);
   EXPECT_TRUE(Host::sdlInProcess());
   EXPECT_TRUE(Host::loadSdl());
   EXPECT_EQ(Host::gSdl.WasInit(SDL_INIT_VIDEO), 0u);
   input.close();
}
