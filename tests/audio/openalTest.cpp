/*
 * Checks the table of OpenAL functions: what the stubs answer, and how loading, refusing and
 * unloading a library switch between them and the real functions. The library name, the symbol
 * filter and the bindings outlive a single test, so the fixture puts them back afterwards. A test
 * that changes the name or the filter must do so before it loads. The answers tell the two states
 * apart, such as the AL_INVALID_VALUE a stubbed alGetError() gives.
 */
#include "audio/openal.h"
#include "audioTestSupport.h"

#include <cstring>

using namespace audioTest;

namespace {

class OpenALTable : public testing::Test
{
protected:
   void SetUp() override
   {
      useNullDriver();
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      lines().clear();
      Con::addConsumer(collect);
   }
   void TearDown() override
   {
      unloadOpenALLibrary();
      setOpenALLibraryName(nullptr);
      setOpenALSymbolFilter(nullptr);
      Con::removeConsumer(collect);
   }
};

// The filter answers whether a name may be found; only alGetEnumValue is hidden.
bool hideEnumValue(const char* name)
{
   return std::strcmp(name, "alGetEnumValue") != 0;
}

}  // namespace

TEST_F(OpenALTable, StubsAnswerNothingAndWriteNoOutput)
{
   resetOpenALBindings();
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), AL_INVALID_ENUM);
   EXPECT_EQ(alcGetError(nullptr), ALC_INVALID_DEVICE);
   EXPECT_EQ(alIsSource(1), AL_FALSE);
   EXPECT_EQ(alGetString(AL_VENDOR), nullptr);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
   EXPECT_EQ(alcGetCurrentContext(), nullptr);
   EXPECT_EQ(alGetFloat(AL_GAIN), 0.0f);
   EXPECT_EQ(EAXSet(nullptr, 0, 0, nullptr, 0), 0);

   // Stubs leave output arguments alone, so 1234 and 77 must survive; a caller has to set such
   // variables beforehand.
   ALint state = 1234;
   alGetSourcei(1, AL_SOURCE_STATE, &state);
   EXPECT_EQ(state, 1234);
   ALuint sources[2] = {77, 78};
   alGenSources(2, sources);
   EXPECT_EQ(sources[0], 77u);
   alSourcePlay(1);
   alDeleteSources(2, sources);
}

TEST_F(OpenALTable, AbsentLibraryFailsSilentlyAndKeepsTheStubs)
{
   setOpenALLibraryName("libno-such-openal.so.1");
   EXPECT_FALSE(loadOpenALLibrary());
   EXPECT_FALSE(isOpenALLibraryLoaded());
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(OpenALTable, LibraryBindsAndReloadsCleanly)
{
   ASSERT_TRUE(loadOpenALLibrary()) << "libopenal.so.1 must be installed";
   // A stub would answer AL_INVALID_ENUM to the query below, so AL_GAIN proves a real binding.
   EXPECT_TRUE(isOpenALLibraryLoaded());
   // With the library bound the real functions answer.
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), AL_GAIN);

   // Loading again releases the first binding first.
   ASSERT_TRUE(loadOpenALLibrary());
   EXPECT_TRUE(isOpenALLibraryLoaded());

   unloadOpenALLibrary();
   EXPECT_FALSE(isOpenALLibraryLoaded());
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(OpenALTable, LibraryMissingOneCoreNameIsRefused)
{
   setOpenALSymbolFilter(hideEnumValue);
   EXPECT_FALSE(loadOpenALLibrary());
   EXPECT_FALSE(isOpenALLibraryLoaded());
   // The first count shows that just one name was missed, the second which one. Extension messages
   // have another word after OpenAL and do not match.
   EXPECT_EQ(countLines(" Missing OpenAL function"), 1);
   EXPECT_EQ(countLines(" Missing OpenAL function 'alGetEnumValue'"), 1);
   // Every pointer is back at its stub.
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
}

TEST_F(OpenALTable, MissingExtensionNamesAreReportedButAccepted)
{
   ASSERT_TRUE(loadOpenALLibrary());
   // The system library has no EAX: each name is reported once, and the stubs stay.
   EXPECT_EQ(countLines(" Missing OpenAL Extension function 'EAXSet'"), 1);
   EXPECT_EQ(countLines(" Missing OpenAL Extension function 'EAXGet'"), 1);
   // A missing extension does not fail the load, so EAXGet stays callable and answers 0.
   EXPECT_EQ(EAXGet(nullptr, 0, 0, nullptr, 0), 0);
}
