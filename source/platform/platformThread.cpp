// Worker threads over the host's native threads and semaphores.
#include "platform/platformThread.h"
#include "host/hostLog.h"
#include "host/hostSync.h"
#include "platform/platformMemory.h"

// The semaphore's count is 0 exactly while the thread runs.
struct Thread::StartRecord {
   ThreadRunFunction func;
   void* arg;
   Thread* thread;
   Host::Semaphore gate{1, 0x7FFFFFFF};
   Host::NativeThread native;
};

void Thread::threadBody(void* p)
{
   auto* data = static_cast<StartRecord*>(p);
   data->thread->run(data->arg);
   data->gate.release();
}

Thread::Thread(ThreadRunFunction func, void* arg)
{
   mData = engineNew<StartRecord>();
   mData->func = func;
   mData->arg = arg;
   mData->thread = this;
   if (mData->gate.acquire(0))
   {
      if (!mData->native.start(threadBody, mData))
      {
         LogSink::errorf("Thread: could not start a thread");
         mData->gate.release();
      }
   }
}

Thread::~Thread()
{
   if (mData->gate.acquire(0))
      mData->gate.release();
   else
   {
      mData->gate.acquire(-1);
      mData->gate.release();
   }
   // The body may still be on its way out after releasing; join before freeing.
   mData->native.join();
   engineDelete(mData);
}

void Thread::run(void* arg)
{
   if (mData->func)
      mData->func(arg);
}

bool Thread::isAlive() const
{
   if (!mData->gate.acquire(0))
      return true;
   mData->gate.release();
   return false;
}
