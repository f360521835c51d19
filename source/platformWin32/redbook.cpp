#include "platformWin32/redbook.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "platform/platformMemory.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const U32 MaxErrorLength = 1023;

Vector<RedBookDevice*> sDevices;
RedBookDevice* sCurrent = nullptr;
char sLastError[MaxErrorLength + 1] = "";

}  // namespace

RedBookDevice::RedBookDevice(const char* name)
{
   size_t length = name ? std::strlen(name) : 0;
   mDeviceName = static_cast<char*>(memoryAlloc(length + 1));
   if (mDeviceName)
   {
      if (length)
         std::memcpy(mDeviceName, name, length);
      mDeviceName[length] = '\0';
   }
}

RedBookDevice::~RedBookDevice()
{
   if (mDeviceName)
      memoryFree(mDeviceName);
   mDeviceName = nullptr;
}

namespace RedBook {

void installDevice(RedBookDevice* device)
{
   if (device)
      sDevices.push_back(device);
}

void setLastError(const char* text)
{
   if (!text || std::strlen(text) > MaxErrorLength)
      text = "Invalid error string passed";
   std::strcpy(sLastError, text);
}

const char* getLastError()
{
   return sLastError;
}

RedBookDevice* getCurrentDevice()
{
   return sCurrent;
}

U32 getDeviceCount()
{
   return sDevices.size();
}

RedBookDevice* getDevice(U32 index)
{
   return index < sDevices.size() ? sDevices[index] : nullptr;
}

bool closeCurrentDevice()
{
   if (!sCurrent)
   {
      setLastError("No device is currently open");
      return false;
   }
   bool closed = sCurrent->close();
   sCurrent = nullptr;
   return closed;
}

bool open(const char* name)
{
   if (!name)
   {
      setLastError("Invalid device name");
      return false;
   }
   RedBookDevice* found = nullptr;
   for (U32 i = 0; i < sDevices.size() && !found; i++)
      if (sDevices[i]->getName() && strcasecmp(sDevices[i]->getName(), name) == 0)
         found = sDevices[i];
   if (!found)
   {
      setLastError("Failed to find device");
      return false;
   }
   closeCurrentDevice();
   sCurrent = found;
   return sCurrent->open();
}

void destroy()
{
   closeCurrentDevice();
   for (U32 i = 0; i < sDevices.size(); i++)
      delete sDevices[i];
   sDevices.clear();
}

void handleNotify(U32 deviceId)
{
   Win32RedBookDevice* device = dynamic_cast<Win32RedBookDevice*>(sCurrent);
   if (device && device->getDeviceId() == deviceId)
      Con::executef(2, "RedBookCallback", "PlayFinished");
}

}  // namespace RedBook

// ---- Script functions ---------------------------------------------------------------------------

namespace {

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
   return RedBook::getCurrentDevice()->play(U32(std::strtoll(argv[1], nullptr, 10)));
}

ConsoleFunction(redbookStop, bool, 1, 1, "Stop playing.")
{
   if (!needDevice())
      return false;
   return RedBook::getCurrentDevice()->stop();
}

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
   U32 index = U32(std::strtoll(argv[1], nullptr, 10));
   if (index >= RedBook::getDeviceCount())
   {
      RedBook::setLastError("Invalid device index");
      return "";
   }
   const char* name = RedBook::getDevice(index)->getName();
   return name ? name : "";
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "Get a string explaining the last redbook error.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
