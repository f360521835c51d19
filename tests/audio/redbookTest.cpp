// CD audio: the script functions on a machine without CD drives, and the
// device logic over a simulated drive.
#include "audioTestSupport.h"

#include "platformWin32/platformWin32.h"
#include "platformWin32/redbook.h"
#include "platformWin32/winWindow.h"

using namespace audioTest;

namespace {

/// A drive with five tracks of a minute each, its CD volume on a mixer or
/// an auxiliary device.
class SimulatedDrive : public Win32RedBookDevice
{
public:
   // The mixer flag decides where the volume is found: when false, findMixerVolume() fails and the
   // auxiliary device is used.
   SimulatedDrive(const char* name, bool mixer) : Win32RedBookDevice(name), mMixer(mixer) {}

   bool failOpen = false;
   // The last range asked for, in milliseconds from the start of the disc.
   U32 playedFrom = 0, playedTo = 0;
   // The level before the drive is opened, which closing must bring back.
   U32 volume = 0x4000;
   bool mixerOpen = false;

protected:
   // Id 42 is what a finished play is later matched against. Error 7 comes back as text through
   // mciErrorText(), and the id is then left unset.
   MciError mciOpen(bool, U32* id) override
   {
      if (failOpen)
         return 7;
      *id = 42;
      return 0;
   }
   MciError mciClose() override { return 0; }
   MciError mciStop() override { return 0; }
   // Tracks count from 1 here, while the script functions count from 0: track 1 starts at 0 and
   // track 5 at 4 * 60000 = 240000. The remaining case is a track's length.
   MciError mciStatus(StatusItem item, U32 track, U32* value) override
   {
      if (item == StatusNumberOfTracks)
         *value = 5;
      else if (item == StatusTrackPosition)
         *value = (track - 1) * 60000;
      else
         *value = 60000;
      return 0;
   }
   MciError mciPlay(U32 from, U32 to) override
   {
      playedFrom = from;
      playedTo = to;
      return 0;
   }
   bool mciErrorText(MciError error, char* text, U32 size) override
   {
      std::snprintf(text, size, "drive error %u", error);
      return true;
   }
   bool findMixerVolume(U32* value) override
   {
      if (!mMixer)
         return false;
      mixerOpen = true;
      *value = volume;
      return true;
   }
   bool findAuxVolume(U32* value) override
   {
      *value = volume;
      return true;
   }
   bool readVolume(U32* value) override
   {
      *value = volume;
      return true;
   }
   // Takes both the levels set by script and the one restored on closing, so the field holds
   // whichever came last.
   bool writeVolume(U32 value) override
   {
      volume = value;
      return true;
   }
   void releaseVolume() override { mixerOpen = false; }

private:
   bool mMixer;
};

class RedBookTest : public AudioFixture
{
protected:
   // RedBook goes first, while the console and simulation still exist. The tests do not delete the
   // drives they install; this call drops them, so the next test starts with none.
   void TearDown() override
   {
      RedBook::destroy();
      AudioFixture::TearDown();
   }

   static std::string lastError() { return call({"redbookGetLastError"}); }
};

}  // namespace

TEST_F(RedBookTest, WithoutDrivesEveryFunctionGivesTheNoDeviceAnswer)
{
   // This platform reports no CD drives; the platform start-up and the window
   // procedure reach CD audio through their hooks.
   EXPECT_EQ(gPlatformHooks.installRedBookDevices, &installRedBookDevices);
   EXPECT_EQ(gWindowHooks.redBookNotify, &RedBook::handleNotify);
   installRedBookDevices();
   // Fatal, because the answers below hold only without a drive.
   ASSERT_EQ(RedBook::getDeviceCount(), 0u);

   // A null error means that the call must leave the last error empty.
   struct Case
   {
      std::vector<const char*> args;
      const char* result;
      const char* error;
   } cases[] = {
      {{"redbookGetDeviceCount"}, "0", nullptr},
      {{"redbookOpen"}, "0", "Failed to find device"},
      {{"redbookOpen", "D:\\"}, "0", "Failed to find device"},
      {{"redbookClose"}, "0", "No device is currently open"},
      {{"redbookPlay", "0"}, "0", "No device is currently open"},
      {{"redbookStop"}, "0", "No device is currently open"},
      {{"redbookGetTrackCount"}, "0", "No device is currently open"},
      {{"redbookGetVolume"}, "0", "No device is currently open"},
      {{"redbookSetVolume", "0.5"}, "0", "No device is currently open"},
      {{"redbookGetDeviceName", "0"}, "", "Invalid device index"},
      {{"redbookGetDeviceName", "-1"}, "", "Invalid device index"},
   };
   for (const Case& c : cases)
   {
      // Emptied for each row, so that a text left by the row before cannot satisfy the check.
      RedBook::setLastError("");
      std::vector<const char*> argv = c.args;
      EXPECT_EQ(Con::execute(S32(argv.size()), argv.data()), std::string(c.result)) << argv[0];
      EXPECT_EQ(lastError(), c.error ? c.error : "") << c.args[0];
   }
   // Nothing is printed.
   EXPECT_EQ(countLines("redbook"), 0);
   // The error texts contain the word device, so a count of 0 shows that they went to the last
   // error and not to the console.
   EXPECT_EQ(countLines("device"), 0);
}

TEST_F(RedBookTest, LastErrorTextIsBounded)
{
   // 1023 characters is the longest text kept; for 1024, or a null pointer, a fixed text takes its
   // place.
   std::string longest(1023, 'x');
   RedBook::setLastError(longest.c_str());
   EXPECT_EQ(lastError(), longest);
   std::string tooLong(1024, 'x');
   RedBook::setLastError(tooLong.c_str());
   EXPECT_EQ(lastError(), "Invalid error string passed");
   RedBook::setLastError(nullptr);
   EXPECT_EQ(lastError(), "Invalid error string passed");
}

TEST_F(RedBookTest, SimulatedDrivePlaysTracksAndKeepsItsVolume)
{
   SimulatedDrive* mixerDrive = new SimulatedDrive("E:\\", true);
   SimulatedDrive* auxDrive = new SimulatedDrive("F:\\", false);
   RedBook::installDevice(mixerDrive);
   RedBook::installDevice(auxDrive);
   EXPECT_EQ(call({"redbookGetDeviceCount"}), "2");
   EXPECT_EQ(call({"redbookGetDeviceName", "1"}), "F:\\");
   // Index 2 is one past the last of two drives, and gives an empty name.
   EXPECT_EQ(call({"redbookGetDeviceName", "2"}), "");

   // Without a name the first drive opens; names match without case.
   EXPECT_EQ(call({"redbookOpen"}), "1");
   EXPECT_EQ(RedBook::getCurrentDevice(), mixerDrive);
   // Opening also looks up the volume, which this drive finds on its mixer.
   EXPECT_TRUE(mixerDrive->mixerOpen);
   EXPECT_EQ(call({"redbookGetTrackCount"}), "5");

   EXPECT_EQ(call({"redbookPlay", "0"}), "1");
   // A track plays from its position to position plus length, here 0 to 60000. Script track 4 is
   // the drive's fifth and starts at 240000; 5 is one past the last.
   EXPECT_EQ(mixerDrive->playedFrom, 0u);
   EXPECT_EQ(mixerDrive->playedTo, 60000u);
   EXPECT_EQ(call({"redbookPlay", "4"}), "1");
   EXPECT_EQ(mixerDrive->playedFrom, 240000u);
   EXPECT_EQ(call({"redbookPlay", "5"}), "0");
   EXPECT_EQ(lastError(), "Track index is out of range");
   EXPECT_EQ(call({"redbookPlay", "-1"}), "0");
   EXPECT_EQ(lastError(), "Track index is out of range");

   // The level is the volume times 65535, rounded: 0.5 gives 32767.5 and so 32768, 0.25 gives
   // 16383.75 and so 16384. The rows outside 0 to 1, the negative one too, give 65535. The last
   // row's level is read back after the loop as 16384 / 65535 = 0.250004, so a new row must not go
   // after it.
   struct Case
   {
      const char* volume;
      U32 value;
   } cases[] = {{"1.0", 65535}, {"-0.5", 65535}, {"0.5", 32768}, {"0", 0}, {"7", 65535}, {"0.25", 16384}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(call({"redbookSetVolume", c.volume}), "1") << c.volume;
      EXPECT_EQ(mixerDrive->volume, c.value) << c.volume;
   }
   EXPECT_EQ(call({"redbookGetVolume"}), "0.250004");

   // A play that finishes on the open drive calls the script back.
   eval("function RedBookCallback(%what) { $redbookHeard = $redbookHeard @ %what; }");
   // The callback appends to the variable, so starting empty shows that id 7 was ignored and that
   // id 42 called it exactly once.
   Con::setVariable("$redbookHeard", "");
   RedBook::handleNotify(7);
   EXPECT_STREQ(Con::getVariable("$redbookHeard"), "");
   gWindowHooks.redBookNotify(42);
   EXPECT_STREQ(Con::getVariable("$redbookHeard"), "PlayFinished");

   // Opening the other drive closes this one, which restores its volume.
   EXPECT_EQ(call({"redbookOpen", "f:\\"}), "1");
   EXPECT_FALSE(mixerDrive->isAcquired());
   EXPECT_FALSE(mixerDrive->mixerOpen);
   EXPECT_EQ(mixerDrive->volume, 0x4000u);

   // The auxiliary device takes the value in both halves.
   EXPECT_EQ(call({"redbookSetVolume", "0.5"}), "1");
   // 0.5 is 32768, or 0x8000, once in the low half and once in the high, one for each stereo side.
   // Reading back uses a single half: 32768 / 65535 is 0.500008.
   EXPECT_EQ(auxDrive->volume, 0x80008000u);
   EXPECT_EQ(call({"redbookGetVolume"}), "0.500008");
   EXPECT_EQ(call({"redbookClose"}), "1");
   // Back from 0x80008000 to the level found when this drive was opened.
   EXPECT_EQ(auxDrive->volume, 0x4000u);
   EXPECT_EQ(RedBook::getCurrentDevice(), nullptr);
   EXPECT_EQ(call({"redbookClose"}), "0");
   EXPECT_EQ(lastError(), "No device is currently open");
}

TEST_F(RedBookTest, DeviceErrorsReachTheLastError)
{
   SimulatedDrive* drive = new SimulatedDrive("E:\\", true);
   RedBook::installDevice(drive);
   drive->failOpen = true;
   // mciOpen() now answers 7, and the drive's own text for it becomes the last error.
   EXPECT_EQ(call({"redbookOpen", "E:\\"}), "0");
   EXPECT_EQ(lastError(), "drive error 7");
   // The failed device is current but not acquired.
   EXPECT_EQ(call({"redbookPlay", "0"}), "0");
   EXPECT_EQ(lastError(), "Device has not been acquired");
   EXPECT_EQ(call({"redbookGetVolume"}), "0");
   EXPECT_EQ(lastError(), "Device has not been acquired");

   drive->failOpen = false;
   // The same drive can be opened once the cause of the failure is gone; a second open is refused
   // and does not acquire it twice.
   EXPECT_TRUE(drive->open());
   EXPECT_FALSE(drive->open());
   EXPECT_EQ(lastError(), "Device is already open.");
   EXPECT_EQ(RedBook::open(nullptr), false);
   EXPECT_EQ(lastError(), "Invalid device name");

   // The stand-in system calls of this platform fail with their own text.
   Win32RedBookDevice plain("G:\\");
   EXPECT_FALSE(plain.open());
   EXPECT_EQ(lastError(), "CD audio is not available");
   // Closing needs an acquired device, and the failed open left this one without.
   EXPECT_FALSE(plain.close());
   EXPECT_EQ(lastError(), "Device has not been acquired");
}
