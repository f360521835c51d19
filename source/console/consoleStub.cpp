// Temporary console: prints to stdout and keeps variables in a map.
// Replaced by the full console.
#include "console/console.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

namespace {
// Names differing only in case compare as equal, so they share one map entry.
struct NoCase {
   bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
// Created on first use, so variables can be set while other globals are still being initialised.
std::map<std::string, std::string, NoCase>& vars()
{
   static std::map<std::string, std::string, NoCase> v;
   return v;
}
// Adds the "$" when it is missing, so "foo" and "$foo" name the same variable. name must not be
// null.
std::string key(const char* name) { return name[0] == '$' ? std::string(name) : std::string("$") + name; }
void out(const char* fmt, va_list args)
{
   char buf[4096];
   // Longer messages are cut to 4095 characters; the newline is written separately and so is kept.
   std::vsnprintf(buf, sizeof(buf), fmt, args);
   std::fputs(buf, stdout);
   std::fputc('\n', stdout);
}
}  // namespace

namespace Con {
bool isActive() { return true; }
void printf(const char* fmt, ...) { va_list a; va_start(a, fmt); out(fmt, a); va_end(a); }
void warnf(const char* fmt, ...) { va_list a; va_start(a, fmt); out(fmt, a); va_end(a); }
void warnf(ConsoleMessageType, const char* fmt, ...) { va_list a; va_start(a, fmt); out(fmt, a); va_end(a); }
void errorf(const char* fmt, ...) { va_list a; va_start(a, fmt); out(fmt, a); va_end(a); }
void errorf(ConsoleMessageType, const char* fmt, ...) { va_list a; va_start(a, fmt); out(fmt, a); va_end(a); }
void setVariable(const char* name, const char* value) { vars()[key(name)] = value ? value : ""; }
void setIntVariable(const char* name, S32 value) { setVariable(name, std::to_string(value).c_str()); }
// "%g" keeps six significant digits, so 1234567 is stored as "1.23457e+06".
void setFloatVariable(const char* name, F32 value) { char b[64]; std::snprintf(b, sizeof b, "%g", value); setVariable(name, b); }
void setBoolVariable(const char* name, bool value) { setVariable(name, value ? "1" : "0"); }
// The pointer belongs to the map entry, so setting that variable again can invalidate it.
const char* getVariable(const char* name)
{
   auto it = vars().find(key(name));
   return it == vars().end() ? "" : it->second.c_str();
}
// A variable that holds the empty text counts as unset and gives the default.
S32 getIntVariable(const char* name, S32 def) { const char* v = getVariable(name); return *v ? std::atoi(v) : def; }
F32 getFloatVariable(const char* name, F32 def) { const char* v = getVariable(name); return *v ? F32(std::atof(v)) : def; }
bool getBoolVariable(const char* name, bool def)
{
   const char* v = getVariable(name);
   if (!*v)
      return def;
   // Any text other than "true" must start with a nonzero number to count, so "yes" is false.
   return strcasecmp(v, "true") == 0 || std::atof(v) != 0;
}
}  // namespace Con
