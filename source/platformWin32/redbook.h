#pragma once
// CD audio: a list of CD devices, at most one of them open, played through
// the "redbook" script functions. Every operation records a last-error text
// that scripts read; nothing is printed.
#include "platform/tVector.h"
#include "platform/types.h"

class RedBookDevice
{
public:
   explicit RedBookDevice(const char* name);
   virtual ~RedBookDevice();

   virtual bool open() = 0;
   virtual bool close() = 0;
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* count) = 0;
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;

   const char* getName() const { return mDeviceName; }
   bool isAcquired() const { return mAcquired; }

protected:
   bool mAcquired = false;
   char* mDeviceName = nullptr;
};

/// A CD drive played through the system's media control interface, with the
/// CD volume set through a mixer or an auxiliary audio device. The system
/// calls are the protected operations below; this platform has no media
/// control interface, so they fail with an error text.
class Win32RedBookDevice : public RedBookDevice
{
public:
   explicit Win32RedBookDevice(const char* name);
   ~Win32RedBookDevice() override;

   bool open() override;
   bool close() override;
   bool play(U32 track) override;
   bool stop() override;
   bool getTrackCount(U32* count) override;
   bool getVolume(F32* volume) override;
   bool setVolume(F32 volume) override;

   U32 getDeviceId() const { return mDeviceId; }

protected:
   /// A failed system call's error number; 0 is success.
   typedef U32 MciError;
   enum StatusItem
   {
      StatusNumberOfTracks,
      StatusTrackPosition,
      StatusTrackLength
   };
   /// Opens the CD drive (shareable when asked) and sets the time format to
   /// milliseconds; the device id on success.
   virtual MciError mciOpen(bool shareable, U32* deviceId);
   virtual MciError mciClose();
   virtual MciError mciStop();
   /// A status value; track counts from 1 for the two track items.
   virtual MciError mciStatus(StatusItem item, U32 track, U32* value);
   /// Plays from one position to another, notifying the main window at the end.
   virtual MciError mciPlay(U32 from, U32 to);
   /// The text of an error; false when the system has none.
   virtual bool mciErrorText(MciError error, char* text, U32 size);

   /// The CD line's volume control of a mixer (tried from the last mixer to
   /// the first) or an auxiliary CD audio device with volume control (likewise);
   /// false when there is neither. Reads its current value.
   virtual bool findMixerVolume(U32* value);
   virtual bool findAuxVolume(U32* value);
   virtual bool readVolume(U32* value);
   virtual bool writeVolume(U32 value);
   /// Releases the mixer (nothing for an auxiliary device).
   virtual void releaseVolume();

   bool usingMixer() const { return mMixerMode; }

private:
   void setMciError(MciError error);
   void prepareVolume();
   void restoreVolume();

   U32 mDeviceId = 0;
   U32 mVolumeValue = 0;
   U32 mOriginalVolume = 0;
   bool mVolumeReady = false;
   bool mMixerMode = false;
};

namespace RedBook {

/// Appends a device to the list (the list owns it).
void installDevice(RedBookDevice* device);
/// Stores the last-error text; a null text or one of 1024 characters or more
/// stores "Invalid error string passed".
void setLastError(const char* text);
const char* getLastError();
/// Opens the first device named so, regardless of case, closing the current one.
bool open(const char* name);
/// Closes the current device, which is then none; false (with the error
/// "No device is currently open") when there is none.
bool closeCurrentDevice();
/// Closes the current device and deletes every device.
void destroy();
/// A play of the device with this id has finished: "RedBookCallback" is called.
void handleNotify(U32 deviceId);

RedBookDevice* getCurrentDevice();
U32 getDeviceCount();
RedBookDevice* getDevice(U32 index);

}  // namespace RedBook

/// Installs a device for every CD drive of the machine.
void installRedBookDevices();
