/*
 * Lets the entry-point code run without a graphics driver. Resolver::findSymbol and the fake
 * wglGetProcAddress both end in lookup(), which returns a recording function, a harmless filler or
 * null. Those functions write their calls to the shared gRecord and take their answers from it, so
 * a test sets it up before loading and reads it afterwards. gRecord and Capture::lines are
 * program-wide, so gRecord keeps its contents from one test to the next unless reset, while a new
 * Capture clears the lines.
 */
#pragma once
// A fake GL for the entry-point table: a resolver whose libraries hand out
// recording functions, with names that can be made missing, and a console
// capture.
#include "console/console.h"
#include "platform/stringTable.h"
#include "platform/glEntryPoints.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace FakeGL {

struct Record
{
   std::vector<std::string> calls;       // "glBegin 1", "glArrayElement 3", ...
   std::vector<std::string> lookups;     // every name looked up in a library
   std::set<std::string> missing;        // names the fake libraries lack
   std::string extensions;               // glGetString(GL_EXTENSIONS); empty: null
   std::string windowSystemExtensions;
   GLint textureUnits = 4;
   GLfloat maxAnisotropy = 8.0f;
   WGLBool swapResult = 1;
};
inline Record gRecord;

inline void record(const std::string& text)
{
   gRecord.calls.push_back(text);
}

inline void fakeBegin(GLenum mode) { record("glBegin " + std::to_string(mode)); }
inline void fakeEnd() { record("glEnd"); }
inline void fakeArrayElement(GLint i) { record("glArrayElement " + std::to_string(i)); }
inline void fakeClear(GLbitfield mask) { record("glClear " + std::to_string(mask)); }
inline void fakeDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   record("glDrawArrays " + std::to_string(mode) + " " + std::to_string(first) + " " + std::to_string(count));
}
inline void fakeDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid*)
{
   // The index pointer is left out of the text, since an address would differ from run to run and
   // could not be compared.
   record("glDrawElements " + std::to_string(mode) + " " + std::to_string(count) + " " + std::to_string(type));
}
inline const GLubyte* fakeGetString(GLenum name)
{
   // An empty extensions string stands for a context that gives no list at all, so callers get
   // null and not "".
   if (name != GL_EXTENSIONS || gRecord.extensions.empty())
      return nullptr;
   return reinterpret_cast<const GLubyte*>(gRecord.extensions.c_str());
}
// The query name is ignored: whatever integer is asked for, the answer is textureUnits.
inline void fakeGetIntegerv(GLenum, GLint* value) { *value = gRecord.textureUnits; }
inline void fakeGetFloatv(GLenum, GLfloat* value) { *value = gRecord.maxAnisotropy; }
inline WGLBool fakeSwapBuffers(WGLDeviceContext) { record("wglSwapBuffers"); return gRecord.swapResult; }
inline void fakeAnything() {}

// Declared ahead because the two functions need each other: fakeGetProcAddress calls lookup, and
// lookup's table holds its address.
inline void* lookup(const char* name);
inline WGLProc fakeGetProcAddress(const char* name)
{
   return reinterpret_cast<WGLProc>(lookup(name));
}

inline void* lookup(const char* name)
{
   // Checked before the table and the fallback, so a name in missing is absent by either route.
   // The set is read at each call, so a test can change it between loads.
   if (gRecord.missing.count(name))
      return nullptr;
   static const std::map<std::string, void*> functions = {
      {"glBegin", reinterpret_cast<void*>(&fakeBegin)},
      {"glEnd", reinterpret_cast<void*>(&fakeEnd)},
      {"glArrayElement", reinterpret_cast<void*>(&fakeArrayElement)},
      {"glClear", reinterpret_cast<void*>(&fakeClear)},
      {"glDrawArrays", reinterpret_cast<void*>(&fakeDrawArrays)},
      {"glDrawElements", reinterpret_cast<void*>(&fakeDrawElements)},
      {"glGetString", reinterpret_cast<void*>(&fakeGetString)},
      {"glGetIntegerv", reinterpret_cast<void*>(&fakeGetIntegerv)},
      {"glGetFloatv", reinterpret_cast<void*>(&fakeGetFloatv)},
      {"wglSwapBuffers", reinterpret_cast<void*>(&fakeSwapBuffers)},
      {"wglGetProcAddress", reinterpret_cast<void*>(&fakeGetProcAddress)},
      {"wd3dGetProcAddress", reinterpret_cast<void*>(&fakeGetProcAddress)},
   };
   auto found = functions.find(name);
   // A name outside the table still gets a non-null address and so counts as present. Its calls
   // leave no trace; a function whose calls matter needs a table entry.
   return found != functions.end() ? found->second : reinterpret_cast<void*>(&fakeAnything);
}

// Libraries are named "fakegl", "fakeglu" or anything containing "d3d"; a
// name starting with "absent" fails to load.
class Resolver : public GLLibraryResolver
{
public:
   void* openLibrary(const char* name) override
   {
      // Searching backwards from position 0 can match only at the start: "absentgl" gives 0, which
      // the negation turns into a refusal, while "fakegl" gives npos and passes. Null is tested
      // first because a string cannot be built from it.
      if (!name || !std::string(name).rfind("absent", 0))
         return nullptr;
      mOpen.push_back(name);
      // The handle serves only as a non-null token. findSymbol and closeLibrary ignore it, so
      // every opened library offers the same functions.
      return &mOpen.back();
   }
   void closeLibrary(void*) override { mClosed++; }
   void* findSymbol(void*, const char* name) override
   {
      // Only names asked of a library are logged here; those asked through fakeGetProcAddress are
      // not.
      gRecord.lookups.push_back(name);
      return lookup(name);
   }
   const char* windowSystemExtensions() override { return gRecord.windowSystemExtensions.c_str(); }

   std::vector<std::string> mOpen;
   int mClosed = 0;
};

// Collects console lines with their level.
struct Capture
{
   // Static because the consumer is a plain function with no object to write to. Captures
   // therefore share one list, and creating another empties it.
   static inline std::vector<std::pair<ConsolePrintLevel, std::string>> lines;
   static void consumer(ConsolePrintLevel level, const char* line) { lines.emplace_back(level, line); }
   Capture()
   {
      lines.clear();
      Con::addConsumer(&consumer);
   }
   ~Capture() { Con::removeConsumer(&consumer); }
   // Counts lines equal to the whole text at any level; has() also compares the level.
   static int count(const std::string& text)
   {
      int n = 0;
      for (const auto& line : lines)
         n += line.second == text;
      return n;
   }
   static bool has(ConsolePrintLevel level, const std::string& text)
   {
      for (const auto& line : lines)
         if (line.first == level && line.second == text)
            return true;
      return false;
   }
};

inline void startConsole()
{
   // An existing string table is kept, so repeated calls do not replace it, and it is in place
   // before Con::init runs.
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
}

}  // namespace FakeGL
