// The script engine's entry points for the lower layers: one table, filled by the
// console at start-up.
#include "platform/scriptAccess.h"

#include <atomic>
#include <cstdarg>
#include <vector>

namespace Script {

namespace {
// Forwards script requests from the lower layers through one atomically published function table.
// Each forwarding function loads the pointer once and works from that local copy, so a concurrent
// install cannot turn it null between the test and the call. The table is kept by pointer, not
// copied, so it must outlive every call made through it.
constinit std::atomic<const Access*> sAccess{nullptr};

const Access* access()
{
   return sAccess.load(std::memory_order_acquire);
}
}  // namespace

void install(const Access* table)
{
   // Pairs with the acquire load in access(): a thread that sees the new pointer also sees the
   // fields written to the table before this store.
   sAccess.store(table, std::memory_order_release);
}

void setVariable(const char* name, const char* value)
{
   if (const Access* a = access())
      a->setVariable(name, value);
}

const char* getVariable(const char* name)
{
   const Access* a = access();
   return a ? a->getVariable(name) : "";
}

bool getBoolVariable(const char* name, bool def)
{
   const Access* a = access();
   return a ? a->getBoolVariable(name, def) : def;
}

void addVariable(const char* name, VariableKind kind, void* dataPtr)
{
   if (const Access* a = access())
      a->addVariable(name, kind, dataPtr);
}

const char* executef(S32 argc, ...)
{
   const Access* a = access();
   if (!a)
      return "";
   va_list args;
   va_start(args, argc);
   const char* result = a->executev(argc, args);
   va_end(args);
   return result;
}

const char* evaluate(const char* text, const char* fileName)
{
   const Access* a = access();
   return a ? a->evaluate(text, fileName) : "";
}

bool isFunction(const char* name)
{
   const Access* a = access();
   return a && a->isFunction(name);
}

bool expandScriptFilename(char* destination, U32 size, const char* path)
{
   const Access* a = access();
   return a && a->expandScriptFilename(destination, size, path);
}

bool isActive()
{
   const Access* a = access();
   return a && a->isActive();
}

char* getReturnBuffer(U32 size)
{
   if (const Access* a = access())
      return a->getReturnBuffer(size);
   // Without a table, each thread reuses one buffer, so a later call on that thread may overwrite
   // or move the earlier result. A size of 0 still gives one byte.
   static thread_local std::vector<char> buffer;
   buffer.resize(size ? size : 1);
   return buffer.data();
}

const char* currentPlace()
{
   const Access* a = access();
   return a ? a->currentPlace() : nullptr;
}

}  // namespace Script
