// Stack bounds. The main thread's stack grows down from where the process
// started as far as the stack size limit allows; other threads' come from
// their attributes (for the main thread glibc would read /proc/self/maps).
#include "host/hostStack.h"
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" void* __libc_stack_end;

namespace Host {

namespace {

U64 mainThreadStackLowest()
{
   rlimit limit;
   if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
      return 0;
   const U64 top = U64(reinterpret_cast<uintptr_t>(__libc_stack_end));
   return top > limit.rlim_cur ? top - limit.rlim_cur : 0;
}

U64 askStackLowest()
{
   if (getpid() == gettid())
      return mainThreadStackLowest();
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
