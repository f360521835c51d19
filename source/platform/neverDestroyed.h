#pragma once
// Storage for an object that lives for the whole process: constructed with the
// other statics and never destroyed, so it stays usable while other static
// objects are destroyed at exit. A global of it, declared extern, can be bound
// to a constant reference (inline constexpr T& name = storage.object), which
// every use addresses directly.

template <typename T>
union NeverDestroyed
{
   T object;
   template <typename... Args>
   explicit NeverDestroyed(Args&&... args) : object(static_cast<Args&&>(args)...)
   {
   }
   ~NeverDestroyed() {}
};
