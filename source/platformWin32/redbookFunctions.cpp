// Script functions of the CD audio devices.
#include "platformWin32/redbook.h"
#include "console/consoleRegistry.h"
#include <cstdlib>
// ---- Script functions ---------------------------------------------------------------------------

namespace {

// Run first by the functions that act on the open device. On failure it leaves an error text, so a
// script that gets false or 0 back can ask for the reason.
bool needDevice()
{
   if (RedBook::getCurrentDevice())
      return true;
   RedBook::setLastError("No device is currently open");
   return false;
}

}  // namespace

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2, "(string device=NULL)")
{
   // The function's own name is the first argument, so a count of 1 means no device was named and
   // the first installed one is taken.
   if (argc == 1)
   {
      if (RedBook::getDeviceCount())
         return RedBook::open(RedBook::getDevice(0)->getName());
      RedBook::setLastError("Invalid device index");
      return RedBook::open("");
   }
   return RedBook::open(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "Close the current Redbook device.")
{
   if (!needDevice())
      return false;
   return RedBook::closeCurrentDevice();
}

ConsoleFunction(redbookPlay, bool, 2, 2, "(int track) Play the selected track.")
{
   if (!needDevice())
      return false;
   // The track is read as decimal, so "010" is track 10, and text without a leading number gives
   // 0. No range is checked here.
   return RedBook::getCurrentDevice()->play(U32(std::strtoll(argv[1], nullptr, 10)));
}

ConsoleFunction(redbookStop, bool, 1, 1, "Stop playing.")
{
   if (!needDevice())
      return false;
   return RedBook::getCurrentDevice()->stop();
}

// A result of 0 also covers a missing device and a failed query.
ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "Return the number of tracks.")
{
   if (!needDevice())
      return 0;
   U32 count = 0;
   if (!RedBook::getCurrentDevice()->getTrackCount(&count))
      return 0;
   return S32(count);
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "Get the volume.")
{
   if (!needDevice())
      return 0.0f;
   F32 volume = 0.0f;
   if (!RedBook::getCurrentDevice()->getVolume(&volume))
      return 0.0f;
   return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(float volume) Set playback volume.")
{
   if (!needDevice())
      return false;
   return RedBook::getCurrentDevice()->setVolume(F32(std::atof(argv[1])));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "get the number of redbook devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(int index) Get name of specified Redbook device.")
{
   // A negative index turns into a very large unsigned one: "-1" becomes 4294967295, which the
   // range test below rejects along with indexes past the end.
   U32 index = U32(std::strtoll(argv[1], nullptr, 10));
   if (index >= RedBook::getDeviceCount())
   {
      RedBook::setLastError("Invalid device index");
      return "";
   }
   const char* name = RedBook::getDevice(index)->getName();
   // A device whose name could not be allocated has a null name; scripts get an empty text in its
   // place.
   return name ? name : "";
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "Get a string explaining the last redbook error.")
{
   // Points at the shared error buffer, whose contents change with the next error that is
   // recorded.
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
