// The window-system half of the GL table on this platform: the system library
// names map onto the host's GL libraries, and the WGL entries are stand-ins
// over the host's GL contexts (a device context is a host window, a rendering
// context a host GL context).
#include "platform/glEntryPoints.h"
#include "host/hostDynamicLibrary.h"
#include "host/hostGL.h"
#include "platform/platformMemory.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// One pixel format is offered: 32-bit RGBA, 24-bit depth, 8-bit stencil,
// double-buffered, drawn by the GL the host provides.
WGLPixelFormatDescriptor sFormat = {
   sizeof(WGLPixelFormatDescriptor), 1, WGLPFDDrawToWindow | WGLPFDSupportOpenGL | WGLPFDDoubleBuffer,
   0, 32, 8, 16, 8, 8, 8, 0, 8, 24, 0, 0, 0, 0, 0, 24, 8, 0, 0, 0, 0, 0, 0,
};
// One value for the whole process, not one per device context. It is 0 until standInSetPixelFormat
// accepts format 1, and nothing sets it back.
S32 sChosenFormat = 0;

// Reports failure whatever the arguments, so a caller has to set up the state of a second context
// itself.
WGLBool standInCopyContext(WGLRenderContext, WGLRenderContext, U32)
{
   return 0;
}

WGLRenderContext standInCreateContext(WGLDeviceContext dc)
{
   return Host::createGLContext(dc);
}

WGLBool standInDeleteContext(WGLRenderContext context)
{
   return Host::deleteGLContext(context);
}

WGLRenderContext standInGetCurrentContext()
{
   return Host::getCurrentGLContext();
}

WGLDeviceContext standInGetCurrentDC()
{
   return Host::getCurrentGLWindow();
}

WGLBool standInMakeCurrent(WGLDeviceContext dc, WGLRenderContext context)
{
   return Host::makeGLContextCurrent(dc, context);
}

// Reports failure, so objects made in one context can't be shared with another through this entry.
WGLBool standInShareLists(WGLRenderContext, WGLRenderContext)
{
   return 0;
}

// Returns 0 and leaves the caller's descriptor unwritten, so its contents must not be read
// afterwards.
WGLBool standInDescribeLayerPlane(WGLDeviceContext, S32, S32, U32, WGLLayerPlaneDescriptor*)
{
   return 0;
}

// The request is not compared with sFormat: whatever a non-null descriptor asks for, the answer is
// index 1. A caller that needs certain depths has to read them back through
// standInDescribePixelFormat.
S32 standInChoosePixelFormat(WGLDeviceContext, const WGLPixelFormatDescriptor* descriptor)
{
   return descriptor ? 1 : 0;
}

// Indexes start at 1, and the result is also the highest index on offer. A call with a null
// descriptor therefore works as a count query.
S32 standInDescribePixelFormat(WGLDeviceContext, S32 pixelFormat, U32 bytes, WGLPixelFormatDescriptor* descriptor)
{
   if (pixelFormat != 1)
      return 0;
   // The copy is cut to the size the caller states. With 8 bytes only the first 8 are written;
   // with more than sizeof(sFormat) the tail of the caller's buffer is left as it was.
   if (descriptor)
      std::memcpy(descriptor, &sFormat, bytes < sizeof(sFormat) ? bytes : sizeof(sFormat));
   return 1;
}

S32 standInGetPixelFormat(WGLDeviceContext)
{
   return sChosenFormat;
}

// Refuses every index but 1. The sizes handed to the host come from sFormat, and the caller's
// descriptor is ignored, so a change to sFormat alters both what is described and what is
// requested.
WGLBool standInSetPixelFormat(WGLDeviceContext, S32 pixelFormat, const WGLPixelFormatDescriptor*)
{
   if (pixelFormat != 1)
      return 0;
   sChosenFormat = pixelFormat;
   Host::GLPixelAttributes attributes = {sFormat.cColorBits, sFormat.cAlphaBits, sFormat.cDepthBits,
                                         sFormat.cStencilBits, true};
   return Host::setGLPixelAttributes(attributes);
}

WGLBool standInSwapBuffers(WGLDeviceContext dc)
{
   return Host::swapGLWindow(dc);
}

// Both wglGetExtensionsStringARB and the resolver's windowSystemExtensions return this text, which
// keeps the two answers alike. The host is asked on each call. The swap-interval names resolve
// even when the text omits them, so callers should go by the text.
const char* windowSystemExtensionText()
{
   return Host::isGLSwapControlAvailable() ? "WGL_ARB_extensions_string WGL_EXT_swap_control"
                                           : "WGL_ARB_extensions_string";
}

const char* standInGetExtensionsString(WGLDeviceContext)
{
   return windowSystemExtensionText();
}

WGLBool standInSwapInterval(S32 interval)
{
   return Host::setGLSwapInterval(interval);
}

S32 standInGetSwapInterval()
{
   return Host::getGLSwapInterval();
}

// Declared early because sLibraryStandIns stores its address, while its body needs
// sExtensionStandIns and findStandIn, which come later.
WGLProc standInGetProcAddress(const char* name);

// The function's type is lost in the void pointer, so whoever fetches an entry must cast it back
// to the exact signature before calling.
struct StandIn
{
   const char* name;
   void* function;
};

// Entries that findSymbol hands out for the GL library. standInGetProcAddress does not search this
// table, so asking it for wglCreateContext gives null.
const StandIn sLibraryStandIns[] = {
   {"wglCopyContext", reinterpret_cast<void*>(&standInCopyContext)},
   {"wglCreateContext", reinterpret_cast<void*>(&standInCreateContext)},
   {"wglDeleteContext", reinterpret_cast<void*>(&standInDeleteContext)},
   {"wglGetCurrentContext", reinterpret_cast<void*>(&standInGetCurrentContext)},
   {"wglGetCurrentDC", reinterpret_cast<void*>(&standInGetCurrentDC)},
   {"wglGetProcAddress", reinterpret_cast<void*>(&standInGetProcAddress)},
   {"wglMakeCurrent", reinterpret_cast<void*>(&standInMakeCurrent)},
   {"wglShareLists", reinterpret_cast<void*>(&standInShareLists)},
   {"wglDescribeLayerPlane", reinterpret_cast<void*>(&standInDescribeLayerPlane)},
   {"wglChoosePixelFormat", reinterpret_cast<void*>(&standInChoosePixelFormat)},
   {"wglDescribePixelFormat", reinterpret_cast<void*>(&standInDescribePixelFormat)},
   {"wglGetPixelFormat", reinterpret_cast<void*>(&standInGetPixelFormat)},
   {"wglSetPixelFormat", reinterpret_cast<void*>(&standInSetPixelFormat)},
   {"wglSwapBuffers", reinterpret_cast<void*>(&standInSwapBuffers)},
};

// Entries reached only through standInGetProcAddress; findSymbol returns null for these names.
const StandIn sExtensionStandIns[] = {
   {"wglGetExtensionsStringARB", reinterpret_cast<void*>(&standInGetExtensionsString)},
   {"wglSwapIntervalEXT", reinterpret_cast<void*>(&standInSwapInterval)},
   {"wglGetSwapIntervalEXT", reinterpret_cast<void*>(&standInGetSwapInterval)},
};

// N is deduced from the array, so a new row needs no count elsewhere. The match is exact and
// case-sensitive, and name must not be null, which both callers check first.
template <size_t N> void* findStandIn(const StandIn (&table)[N], const char* name)
{
   for (const StandIn& entry : table)
      if (!std::strcmp(entry.name, name))
         return entry.function;
   return nullptr;
}

WGLProc standInGetProcAddress(const char* name)
{
   if (!name)
      return nullptr;
   void* found = nullptr;
   // Names with this prefix are not passed to the host unchanged; an unknown one ends as null.
   // Other names go to the host as they are.
   if (!std::strncmp(name, "wgl", 3))
   {
      found = findStandIn(sExtensionStandIns, name);
      // The memory functions of the vertex-array-range extension have the
      // same form under the X window system's prefix.
      if (!found && (!std::strcmp(name, "wglAllocateMemoryNV") || !std::strcmp(name, "wglFreeMemoryNV")))
      {
         // Dropping the first three letters turns wglAllocateMemoryNV into glXAllocateMemoryNV: 19
         // characters and a terminator, which fit in 32. Only the two names tested above get here.
         char glxName[32];
         std::snprintf(glxName, sizeof(glxName), "glX%s", name + 3);
         found = Host::getGLProcAddress(glxName);
      }
   }
   else
      found = Host::getGLProcAddress(name);
   return reinterpret_cast<WGLProc>(found);
}

// The system library names and the host libraries they stand for.
const char* hostLibraryName(const char* name)
{
   if (!name)
      return nullptr;
   static const struct
   {
      const char* system;
      const char* host;
   } names[] = {
      {"opengl32", "libGL.so.1"}, {"opengl32.dll", "libGL.so.1"},
      {"glu32", "libGLU.so.1"},   {"glu32.dll", "libGLU.so.1"},
   };
   // Case is ignored, so "OpenGL32.DLL" gives libGL.so.1. A name with a directory in front matches
   // no row and gives null.
   for (const auto& entry : names)
      if (!strcasecmp(entry.system, name))
         return entry.host;
   return nullptr;
}

// What callers hold as an opaque library pointer. openLibrary allocates it and closeLibrary frees
// it, so each successful open needs one close.
struct HostLibrary
{
   void* handle;
   bool isGL;
};

class HostGLResolver : public GLLibraryResolver
{
public:
   void* openLibrary(const char* name) override
   {
      const char* hostName = hostLibraryName(name);
      if (!hostName)
         return nullptr;
      void* handle = Host::openLibrary(hostName, true);
      if (!handle)
         return nullptr;
      // isGL depends on this literal matching the spelling in hostLibraryName. If only one of them
      // changed, findSymbol would return null for every wgl name.
      HostLibrary* library = engineNew<HostLibrary>(HostLibrary{handle, !std::strcmp(hostName, "libGL.so.1")});
      return library;
   }

   void closeLibrary(void* library) override
   {
      HostLibrary* hostLibrary = static_cast<HostLibrary*>(library);
      if (!hostLibrary)
         return;
      // The host handle is closed first because it is stored in the object freed next.
      Host::closeLibrary(hostLibrary->handle);
      engineDelete(hostLibrary);
   }

   void* findSymbol(void* library, const char* name) override
   {
      HostLibrary* hostLibrary = static_cast<HostLibrary*>(library);
      if (!hostLibrary || !name)
         return nullptr;
      // The window-system entries are the host's; the GL library has no
      // such names (and none under the wrapper prefix).
      if (!std::strncmp(name, "wgl", 3))
         return hostLibrary->isGL ? findStandIn(sLibraryStandIns, name) : nullptr;
      if (!std::strncmp(name, "wd3d", 4))
         return nullptr;
      return Host::findLibrarySymbol(hostLibrary->handle, name);
   }

   const char* windowSystemExtensions() override { return windowSystemExtensionText(); }
};

// Holds no state of its own; what belongs to an open library lives in its HostLibrary.
HostGLResolver sHostResolver;

}  // namespace

namespace GLLoader {

// The resolver is a static object, so the caller must not delete it.
GLLibraryResolver* defaultResolver()
{
   return &sHostResolver;
}

}  // namespace GLLoader
