#pragma once
// Native script commands: static registration records and the macros that
// declare them. Every record links itself into one list during static
// initialisation; Con::registerCommandRecords() turns the list into namespace
// entries when the console starts. The engine libraries are linked whole, so a
// record in any library is registered.
#include "platform/types.h"
#include <type_traits>

class SimObject;

// Native callbacks. argv[0] is the function name; for methods argv[1] is the
// object's id text and obj the object the method runs on.
typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F64 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);

class ConsoleCommandRecord
{
public:
   StringCallback mStringCallback = nullptr;
   IntCallback mIntCallback = nullptr;
   FloatCallback mFloatCallback = nullptr;
   VoidCallback mVoidCallback = nullptr;
   BoolCallback mBoolCallback = nullptr;
   U8 mGroup = 0;
   U8 mOverload = 0;
   S32 mMinArgs = 0;
   S32 mMaxArgs = 0;
   const char* mUsage = nullptr;
   const char* mName = nullptr;       // function name, or group name for a group marker
   const char* mClassName = nullptr;  // null for global functions
   ConsoleCommandRecord* mNext = nullptr;

   // Head of the record list; each new record is pushed at the head.
   static constinit ConsoleCommandRecord* smFirst;

   ConsoleCommandRecord(const char* className, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleCommandRecord(const char* className, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleCommandRecord(const char* className, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleCommandRecord(const char* className, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleCommandRecord(const char* className, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);

   // Group marker: opens a group when usage is given, closes it when null.
   ConsoleCommandRecord(const char* className, const char* groupName, const char* usage);

   // Overload marker for functionName.
   ConsoleCommandRecord(const char* className, const char* functionName, const char* usage, bool overload);

   ConsoleCommandRecord(const ConsoleCommandRecord&) = delete;
   ConsoleCommandRecord& operator=(const ConsoleCommandRecord&) = delete;

private:
   void link(const char* className, const char* name, const char* usage, S32 minArgs, S32 maxArgs);
};

namespace Con {
// Registers every static record with the namespaces (called by Con::init);
// later calls do nothing.
void registerCommandRecords();
}  // namespace Con

namespace ConsoleRegistryDetail {

// Maps the return type written in a declaration to one of the five callback
// result kinds.
template <typename R> struct ResultOf;
template <> struct ResultOf<const char*> { using Type = const char*; };
template <> struct ResultOf<char*> { using Type = const char*; };
template <> struct ResultOf<S32> { using Type = S32; };
template <> struct ResultOf<U32> { using Type = S32; };
template <> struct ResultOf<S16> { using Type = S32; };
template <> struct ResultOf<U16> { using Type = S32; };
template <> struct ResultOf<S8> { using Type = S32; };
template <> struct ResultOf<U8> { using Type = S32; };
template <> struct ResultOf<F32> { using Type = F64; };
template <> struct ResultOf<F64> { using Type = F64; };
template <> struct ResultOf<void> { using Type = void; };
template <> struct ResultOf<bool> { using Type = bool; };

template <typename R, R (*Fn)(SimObject*, S32, const char**)>
typename ResultOf<R>::Type thunk(SimObject* obj, S32 argc, const char** argv)
{
   if constexpr (std::is_void_v<R>)
      Fn(obj, argc, argv);
   else
      return static_cast<typename ResultOf<R>::Type>(Fn(obj, argc, argv));
}

// The value a method returns when it cannot run.
template <typename R> R noResult()
{
   if constexpr (!std::is_void_v<R>)
      return R();
}

// Reports a method called without an object; the method body is not run.
void reportNoObject(const char* className, const char* name);

}  // namespace ConsoleRegistryDetail

// ConsoleFunction(name, returnType, minArgs, maxArgs, usage) { body }
// The body sees argc and argv. Argument counts include the function name;
// a maximum of 0 means no limit.
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage1)                                            \
   static returnType c##name(SimObject*, S32, const char** argv);                                              \
   static ConsoleCommandRecord g##name##obj(nullptr, #name, &ConsoleRegistryDetail::thunk<returnType, &c##name>, \
                                            usage1, minArgs, maxArgs);                                          \
   static returnType c##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                           \
                             [[maybe_unused]] const char** argv)

// ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage) { body }
// The body sees object (typed className*), argc and argv; argv[1] is the
// object's id. Counts include the name and the object.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage1)                                      \
   static inline returnType c##className##name(className*, S32, const char** argv);                             \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)                 \
   {                                                                                                              \
      if (!object)                                                                                                \
      {                                                                                                           \
         ConsoleRegistryDetail::reportNoObject(#className, #name);                                                \
         return ConsoleRegistryDetail::noResult<returnType>();                                                    \
      }                                                                                                           \
      return c##className##name(static_cast<className*>(object), argc, argv);                                   \
   }                                                                                                              \
   static ConsoleCommandRecord className##name##obj(                                                             \
      #className, #name, &ConsoleRegistryDetail::thunk<returnType, &c##className##name##caster>, usage1, minArgs, \
      maxArgs);                                                                                                   \
   static inline returnType c##className##name([[maybe_unused]] className* object, [[maybe_unused]] S32 argc,    \
                                               [[maybe_unused]] const char** argv)

// Groups of global functions, for documentation.
#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleCommandRecord cfg_##groupName##_GroupBegin(nullptr, #groupName, usage)
#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleCommandRecord cfg_##groupName##_GroupEnd(nullptr, #groupName, static_cast<const char*>(nullptr))

// Groups of methods of one class.
#define ConsoleMethodGroupBegin(className, groupName, usage) \
   static ConsoleCommandRecord cc_##className##_##groupName##_GroupBegin(#className, #groupName, usage)
#define ConsoleMethodGroupEnd(className, groupName)                                            \
   static ConsoleCommandRecord cc_##className##_##groupName##_GroupEnd(#className, #groupName, \
                                                                       static_cast<const char*>(nullptr))
