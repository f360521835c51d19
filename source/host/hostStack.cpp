// Stack bounds through pthread_getattr_np (for the main thread glibc derives
// them from the stack size limit and the mapping of the stack).
#include "host/hostStack.h"
#include <pthread.h>

namespace Host {

namespace {

U64 askStackLowest()
{
   pthread_attr_t attributes;
   if (pthread_getattr_np(pthread_self(), &attributes) != 0)
      return 0;
   void* address = nullptr;
   size_t size = 0;
   const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
   pthread_attr_destroy(&attributes);
   return known ? U64(reinterpret_cast<uintptr_t>(address)) : 0;
}

}  // namespace

U64 stackLowest()
{
   thread_local const U64 lowest = askStackLowest();
   return lowest;
}

}  // namespace Host
