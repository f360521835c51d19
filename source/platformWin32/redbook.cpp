/*
 * Keeps the list of CD devices, the current one and the last error text. Devices enter through
 * installDevice, which hands them to the list; open looks one up by name, closes the current
 * device and then opens the found one, and destroy closes and deletes them all.
 */
#include "platformWin32/redbook.h"
#include "platform/scriptAccess.h"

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

// A null name is stored as an empty string; the name stays null only when the allocation fails,
// which is why open tests it.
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
   // Cleared whatever close returned, so a device that failed to close is no longer current
   // either.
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
   // Made current before it is opened, so it stays current even if its open fails.
   sCurrent = found;
   return sCurrent->open();
}

void destroy()
{
   // Must come before the deletions, since the current device is one of those in the list.
   closeCurrentDevice();
   for (U32 i = 0; i < sDevices.size(); i++)
      delete sDevices[i];
   sDevices.clear();
}

void handleNotify(U32 deviceId)
{
   // The cast gives null when no device is current or it is of another kind, and the notification
   // is then dropped.
   Win32RedBookDevice* device = dynamic_cast<Win32RedBookDevice*>(sCurrent);
   if (device && device->getDeviceId() == deviceId)
      Script::executef(2, "RedBookCallback", "PlayFinished");
}

}  // namespace RedBook
