// The process list of ticking objects and its clock.
#include "core/iTickable.h"
#include "platform/tVector.h"
#include "host/hostLog.h"
#include "platform/platformMemory.h"

namespace {

U32 sLastTime = 0;    // sum of all deltas, ms
U32 sLastTick = 0;    // a multiple of TickMs
U32 sLastDelta = 0;   // ms from the last time up to the next tick boundary (0 at a tick)

// While the list is being walked, deleted objects only clear their slot and the
// list is compacted when the walk ends, so indices stay valid.
bool sAdvancing = false;
bool sHasEmptySlots = false;

}  // namespace

Vector<ITickable*>& ITickable::getProcessList()
{
   // Created on first use, possibly during static construction, and never
   // destroyed, so static ticking objects can still leave it during exit.
   static Vector<ITickable*>* list = engineNew<Vector<ITickable*>>();
   return *list;
}

ITickable::ITickable()
{
   getProcessList().push_back(this);
}

ITickable::~ITickable()
{
   leaveProcessList();
}

void ITickable::joinProcessList()
{
   Vector<ITickable*>& list = getProcessList();
   if (list.find_next(this) < 0)
      list.push_back(this);
}

void ITickable::leaveProcessList()
{
   Vector<ITickable*>& list = getProcessList();
   S32 index = list.find_next(this);
   if (index < 0)
      return;
   if (sAdvancing)
   {
      list[U32(index)] = nullptr;
      sHasEmptySlots = true;
   }
   else
      list.erase(U32(index));
}

void ITickable::compactProcessList()
{
   Vector<ITickable*>& list = getProcessList();
   U32 kept = 0;
   for (U32 i = 0; i < list.size(); i++)
      if (list[i])
         list[kept++] = list[i];
   list.setSize(kept);
   sHasEmptySlots = false;
}

bool ITickable::advanceAll(U32 delta)
{
   if (sAdvancing)
   {
      LogSink::errorf("ITickable::advanceAll - called while the tick list is being advanced; ignored.");
      return false;
   }
   sAdvancing = true;

   Vector<ITickable*>& list = getProcessList();
   // Objects created during this call are first advanced by the next one. The
   // array may move when they are added, so every access goes through list[i].
   const U32 count = list.size();

   const U32 targetTime = sLastTime + delta;
   const U32 targetTick = (targetTime + TickMs - 1) & ~(TickMs - 1);
   const U32 tickCount = (targetTick - sLastTick) / TickMs;

   // Between ticks: put every object back at its last tick before ticking again.
   if (tickCount > 0 && sLastDelta != 0)
   {
      for (U32 i = 0; i < count; i++)
         if (ITickable* obj = list[i]; obj && obj->isProcessingTicks())
            obj->interpolateTick(0.0f);
   }

   for (; sLastTick != targetTick; sLastTick += TickMs)
   {
      for (U32 i = 0; i < count; i++)
         if (ITickable* obj = list[i]; obj && obj->isProcessingTicks())
            obj->processTick();
   }

   sLastDelta = (TickMs - (targetTime & (TickMs - 1))) & (TickMs - 1);
   const F32 fraction = F32(sLastDelta) / F32(TickMs);
   for (U32 i = 0; i < count; i++)
      if (ITickable* obj = list[i]; obj && obj->isProcessingTicks())
         obj->interpolateTick(fraction);

   const F32 seconds = F32(F64(delta) * 0.001);
   for (U32 i = 0; i < count; i++)
      if (ITickable* obj = list[i])
         obj->advanceTime(seconds);

   sLastTime = targetTime;
   sAdvancing = false;
   if (sHasEmptySlots)
      compactProcessList();
   return tickCount > 0;
}
