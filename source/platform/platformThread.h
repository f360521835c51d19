#pragma once
// A worker thread running one function.
#include "platform/types.h"

/// Runs a function on its own thread from construction on; the destructor waits until
/// the function has returned. Pass a run function rather than overriding run(): an
/// override would be called while the derived object is still being built or torn down.
class Thread {
public:
   typedef void (*ThreadRunFunction)(void* arg);

   /// Creates the start record and starts the thread at once.
   Thread(ThreadRunFunction func = nullptr, void* arg = nullptr);
   /// Waits for the thread to finish, then frees the start record.
   virtual ~Thread();
   /// Calls the run function with the argument when there is one.
   virtual void run(void* arg);

   /// True while the run function is working.
   bool isAlive() const;

   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;

private:
   struct StartRecord;
   static void threadBody(void* data);
   StartRecord* mData;
};
