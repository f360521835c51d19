#pragma once
// Objects advanced at a fixed rate. Every ITickable is on one process-wide list;
// each client step advances the whole list by the elapsed milliseconds: in ticks
// of 32 ms, with an interpolation fraction between ticks, and by the plain
// elapsed time.
#include "platform/types.h"

template <class T> class Vector;

class ITickable
{
public:
   /// Length of one tick in milliseconds.
   static const U32 TickMs = 32;

   ITickable();
   ITickable(const ITickable&) = delete;
   ITickable& operator=(const ITickable&) = delete;

   /// Places the object between its last two ticks: fraction is the part of a
   /// tick still to come, 0 at a tick.
   virtual void interpolateTick(F32 fraction) = 0;
   /// Advances the object by one tick.
   virtual void processTick() = 0;
   /// Tells the object the elapsed time of the step, in seconds.
   virtual void advanceTime(F32 seconds) = 0;
   /// Takes the object off the list. An object deleted while the list is being
   /// advanced is not called again.
   virtual ~ITickable();

   virtual bool isProcessingTicks() const { return mProcessTicks; }
   /// Objects that are not processing ticks still get advanceTime.
   virtual void setProcessTicks(bool processTicks = true) { mProcessTicks = processTicks; }

   /// Advances every object by delta milliseconds. Returns whether at least one
   /// tick was processed. Objects created during the call are first advanced by
   /// the next call.
   static bool advanceAll(U32 delta);

protected:
   /// For objects whose life outlasts their registration: leaving takes the object
   /// off the list at once (a removed object whose memory waits is not called
   /// again); joining puts it back, if it is not on the list.
   void joinProcessList();
   void leaveProcessList();

private:
   bool mProcessTicks = true;

   static Vector<ITickable*>& getProcessList();
   static void compactProcessList();
};
