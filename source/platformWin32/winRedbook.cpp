/*
 * Implements a CD audio device whose transport and volume methods sit on a thin layer of system
 * calls, which on this platform report that nothing is available. A caller opens the device first;
 * the transport and volume methods refuse to work until open has set mAcquired. Opening also looks
 * for a volume control and remembers its level, which closing puts back. Results are returned as
 * bool, with the reason left in the shared RedBook error text, which success clears. A static
 * object at the end connects the installer and the notify handler to the platform hooks.
 */
#include "platformWin32/platformWin32.h"
#include "platformWin32/redbook.h"
#include "platformWin32/winWindow.h"

#include <cmath>
#include <cstring>

namespace {

/// Error number of the stand-in system calls.
const U32 CdAudioUnavailable = 1;

}  // namespace

Win32RedBookDevice::Win32RedBookDevice(const char* name) : RedBookDevice(name)
{
}

Win32RedBookDevice::~Win32RedBookDevice()
{
}

// ---- System calls: this platform has no media control interface ------------------------------

Win32RedBookDevice::MciError Win32RedBookDevice::mciOpen(bool, U32*)
{
   // Any nonzero value counts as failure, so both tries in open fail and mAcquired stays false.
   return CdAudioUnavailable;
}

Win32RedBookDevice::MciError Win32RedBookDevice::mciClose()
{
   return CdAudioUnavailable;
}

Win32RedBookDevice::MciError Win32RedBookDevice::mciStop()
{
   return CdAudioUnavailable;
}

Win32RedBookDevice::MciError Win32RedBookDevice::mciStatus(StatusItem, U32, U32*)
{
   return CdAudioUnavailable;
}

Win32RedBookDevice::MciError Win32RedBookDevice::mciPlay(U32, U32)
{
   return CdAudioUnavailable;
}

bool Win32RedBookDevice::mciErrorText(MciError error, char* text, U32 size)
{
   if (error != CdAudioUnavailable || !size)
      return false;
   std::snprintf(text, size, "%s", "CD audio is not available");
   return true;
}

bool Win32RedBookDevice::findMixerVolume(U32*)
{
   return false;
}

bool Win32RedBookDevice::findAuxVolume(U32*)
{
   return false;
}

bool Win32RedBookDevice::readVolume(U32*)
{
   return false;
}

bool Win32RedBookDevice::writeVolume(U32)
{
   return false;
}

void Win32RedBookDevice::releaseVolume()
{
}

// ---- The device ------------------------------------------------------------------------------

void Win32RedBookDevice::setMciError(MciError error)
{
   char text[256] = "";
   if (mciErrorText(error, text, sizeof(text)))
      RedBook::setLastError(text);
   else
      RedBook::setLastError("Failed to get MCI error string!");
}

// Tries the mixer first and the auxiliary volume second. The level found is kept in
// mOriginalVolume for restoreVolume, and mMixerMode records which of the two value layouts
// getVolume and setVolume must use.
void Win32RedBookDevice::prepareVolume()
{
   RedBook::setLastError("");
   U32 value = 0;
   if (findMixerVolume(&value))
   {
      mVolumeValue = value;
      mOriginalVolume = value;
      mVolumeReady = true;
      mMixerMode = true;
      return;
   }
   if (findAuxVolume(&value))
   {
      mOriginalVolume = value;
      mVolumeReady = true;
      mMixerMode = false;
      return;
   }
   RedBook::setLastError("Volume failed to initialize");
}

void Win32RedBookDevice::restoreVolume()
{
   RedBook::setLastError("");
   // Nothing was saved unless prepareVolume succeeded, so there is no level to write back.
   if (!mVolumeReady)
      return;
   writeVolume(mOriginalVolume);
   releaseVolume();
   mVolumeReady = false;
}

bool Win32RedBookDevice::open()
{
   if (mAcquired)
   {
      RedBook::setLastError("Device is already open.");
      return false;
   }
   U32 id = 0;
   MciError error = mciOpen(false, &id);
   // The second try differs only in the flag passed; the error reported is that of the last try.
   if (error)
      error = mciOpen(true, &id);
   if (error)
   {
      setMciError(error);
      return false;
   }
   mDeviceId = id;
   mAcquired = true;
   prepareVolume();
   // Clears what prepareVolume may have left: a device without volume control still counts as
   // open.
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::close()
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   // Playback is stopped before the device is closed. The result is ignored, since a failed stop
   // should not prevent closing.
   stop();
   MciError error = mciClose();
   if (error)
   {
      setMciError(error);
      // mAcquired stays set here, so the caller can try to close again.
      return false;
   }
   mAcquired = false;
   restoreVolume();
   RedBook::setLastError("");
   return true;
}

// Tracks are counted from 0 here but from 1 in the system calls, so track 0 asks for track 1. With
// 10 tracks, 9 is the last index accepted.
bool Win32RedBookDevice::play(U32 track)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   U32 count = 0;
   if (!getTrackCount(&count))
      return false;
   if (track >= count)
   {
      RedBook::setLastError("Track index is out of range");
      return false;
   }
   U32 position = 0, length = 0;
   MciError error = mciStatus(StatusTrackPosition, track + 1, &position);
   if (!error)
      error = mciStatus(StatusTrackLength, track + 1, &length);
   // The end is a position, not a length: a track at 1000 with length 500 plays from 1000 to 1500.
   if (!error)
      error = mciPlay(position, position + length);
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::stop()
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   MciError error = mciStop();
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::getTrackCount(U32* count)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   MciError error = mciStatus(StatusNumberOfTracks, 0, count);
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::getVolume(F32* volume)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   if (!mVolumeReady)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   U32 value = 0;
   readVolume(&value);
   // The auxiliary value packs two channels into 32 bits; the low 16 bits stand for both, matching
   // what setVolume writes.
   if (!mMixerMode)
      value &= 0xFFFF;
   mVolumeValue = value;
   *volume = F32(value) / 65535.0f;
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::setVolume(F32 volume)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   if (!mVolumeReady)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   // Anything outside 0..65535 (negative volumes too) is full volume. The
   // product is range-checked as a float before it becomes an integer.
   F64 scaled = std::trunc(F64(volume) * 65536.0);
   // 0.5 becomes 32768, while 1.0 gives 65536 and is therefore held at 65535. A NaN fails both
   // comparisons and also ends as 65535.
   U32 value = (scaled >= 0.0 && scaled <= 65535.0) ? U32(scaled) : 65535;
   mVolumeValue = value;
   // The auxiliary layout needs the level in both halves: 0x8000 is written as 0x80008000.
   writeVolume(mMixerMode ? value : (value | (value << 16)));
   RedBook::setLastError("");
   return true;
}

// ---- Installation --------------------------------------------------------------------------------

void installRedBookDevices()
{
   // One device per CD-ROM drive; the host reports none on this platform.
   const char* const* drives = nullptr;
   // The list ends with a null entry, and a null list installs nothing.
   for (U32 i = 0; drives && drives[i]; i++)
      RedBook::installDevice(new Win32RedBookDevice(drives[i]));
}

namespace {

// Its constructor runs during static initialisation, so the hooks are filled before Platform::init
// calls installRedBookDevices through them.
struct InstallHooks
{
   InstallHooks()
   {
      gPlatformHooks.installRedBookDevices = installRedBookDevices;
      gWindowHooks.redBookNotify = RedBook::handleNotify;
   }
} sInstallHooks;

}  // namespace
