/*
 * Fills two parallel tables of GL, GLU and WGL function pointers: gGLLibrary holds what was found,
 * and gGLActive holds what is in use, which a debug mode may redirect. Until a function is found,
 * its slot holds a stub that logs the name once and returns zero. load opens both libraries and
 * binds their groups; detectExtensions comes later, with a current GL context, because it reads
 * the extension string, binds the matching entry points and sets gGLCaps and the script variables
 * from the result. unload puts the stubs back.
 */
#include "platform/glEntryPoints.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platform/glDebugModes.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

struct EntryInfo
{
   const char* name;
   GLEntryGroup group;
   U8 bit;
};

// The list is expanded here and again for sStubs, so index i means the same function in both. The
// # operator turns name into text without expanding it first, which matters if name is itself a
// macro.
const EntryInfo sEntries[GLEntryCount] = {
#define GL_DECLARED(group, name) {#name, GLGroup##group, 0},
#define GL_TYPED(group, bit, name, type) {#name, GLGroup##group, bit},
#include "platform/glFunctionList.h"
#undef GL_DECLARED
#undef GL_TYPED
};

// A stub reports its entry once until the table is reset, so a missing
// per-vertex function does not flood the console every frame.
bool sStubReported[GLEntryCount];

void reportStub(U32 index)
{
   if (sStubReported[index])
      return;
   sStubReported[index] = true;
   const EntryInfo& entry = sEntries[index];
   switch (entry.group)
   {
   case GLGroupWGLContext:
      LogSink::printf("Could not load this WGLD3D function: wgl%s", entry.name + 3);
      break;
   case GLGroupWGLPixelFormat:
      LogSink::printf("Could not load this WGL function: %s", entry.name);
      break;
   case GLGroupWGLExtension:
      LogSink::printf("Could not load this WGLEXT function: %s", entry.name);
      break;
   default:
      LogSink::printf("Could not load this GL function: %s", entry.name);
      break;
   }
}

// Left undefined so that only function pointer types, matched by the specialization below,
// compile. Index is part of the type, which gives each entry its own function and tells the stub
// which name to report.
template <U32 Index, typename F> struct GLStub;
template <U32 Index, typename R, typename... A> struct GLStub<Index, R (*)(A...)>
{
   static R call(A...)
   {
      reportStub(Index);
      // The caller gets a value-initialized result, such as 0 or a null pointer; a void function
      // has nothing to return.
      if constexpr (!std::is_void_v<R>)
         return R();
   }
};

void* const sStubs[GLEntryCount] = {
#define GL_DECLARED(group, name) reinterpret_cast<void*>(&GLStub<GLEntry_##name, GLFn_##name>::call),
#define GL_TYPED(group, bit, name, type) reinterpret_cast<void*>(&GLStub<GLEntry_##name, GLFn_##name>::call),
#include "platform/glFunctionList.h"
#undef GL_DECLARED
#undef GL_TYPED
};

void* sGLHandle = nullptr;
void* sGLUHandle = nullptr;
GLLibraryResolver* sResolver = nullptr;

GLLibraryResolver* resolver()
{
   return sResolver ? sResolver : GLLoader::defaultResolver();
}

// Clears the reported flags too, so a function that is still missing after a reload is logged
// again.
void resetEntries()
{
   for (U32 i = 0; i < GLEntryCount; i++)
   {
      gGLActive[i] = sStubs[i];
      gGLLibrary[i] = sStubs[i];
      sStubReported[i] = false;
   }
}

struct TableReset
{
   TableReset() { resetEntries(); }
};
// Runs during static initialization, so a call made before load reaches a stub instead of a null
// pointer. It must stay below sStubs, which may be filled at run time in order of definition.
TableReset sTableReset;

// Binds every entry of one library group; false when a required one is missing.
bool bindLibraryGroup(GLEntryGroup group, void* library, const char* kind, const char* prefix = nullptr)
{
   // A slot whose lookup fails keeps the pointer it had, which is the stub after a reset, and the
   // loop goes on so that each missing required name is logged.
   bool ok = true;
   for (U32 i = 0; i < GLEntryCount; i++)
   {
      const EntryInfo& entry = sEntries[i];
      if (entry.group != group)
         continue;
      char composed[96];
      const char* lookup = entry.name;
      if (prefix)
      {
         // With the prefix wd3d, wglCreateContext is looked up as wd3dCreateContext: the first
         // three characters are replaced.
         std::snprintf(composed, sizeof(composed), "%s%s", prefix, entry.name + 3);
         lookup = composed;
      }
      void* found = library ? resolver()->findSymbol(library, lookup) : nullptr;
      if (found)
         gGLLibrary[i] = found;
      else if (!(group == GLGroupVertexBuffer && GLLoader::isOptional(entry.name)))
      {
         LogSink::errorf(" Missing %s '%s'", kind, lookup);
         ok = false;
      }
      // This also overwrites a debug mode replacement, which is why load calls
      // GLDebugModes::reapply at its end.
      gGLActive[i] = gGLLibrary[i];
   }
   return ok;
}

void* procAddress(const char* name)
{
   // wglGetProcAddress answers only for the current GL context, so the extension binders need one.
   return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Binds the extension entries of the requested bits; failed bits go to *failed.
U32 bindExtensionBits(U32 groups)
{
   // Several entries can share a bit. One that is missing puts the bit into the result, while the
   // others that were found stay bound.
   U32 failed = 0;
   for (U32 i = 0; i < GLEntryCount; i++)
   {
      const EntryInfo& entry = sEntries[i];
      if (entry.group != GLGroupExtension || !(entry.bit & groups))
         continue;
      if (void* found = procAddress(entry.name))
         gGLLibrary[i] = found;
      else
      {
         LogSink::errorf(" Missing OpenGL extension '%s'", entry.name);
         failed |= entry.bit;
      }
      gGLActive[i] = gGLLibrary[i];
   }
   return failed;
}

U32 bindWGLExtensionBits(U32 groups)
{
   U32 failed = 0;
   for (U32 i = 0; i < GLEntryCount; i++)
   {
      const EntryInfo& entry = sEntries[i];
      if (entry.group != GLGroupWGLExtension || !(entry.bit & groups))
         continue;
      if (void* found = procAddress(entry.name))
      {
         gGLActive[i] = found;
         gGLLibrary[i] = found;
      }
      else
      {
         LogSink::errorf(" Missing WGLEXT function '%s'", entry.name);
         failed |= entry.bit;
      }
   }
   return failed;
}

bool hasExtension(const char* extensions, const char* name)
{
   // extensions is null when glGetString had no current context to ask; each capability then reads
   // as absent.
   return extensions && std::strstr(extensions, name);
}

void setFlagVariable(const char* name, bool value)
{
   Script::setVariable(name, value ? "1" : "0");
}

}  // namespace

void* gGLActive[GLEntryCount];
void* gGLLibrary[GLEntryCount];
GLCapabilities gGLCaps;

namespace GLLoader {

void setResolver(GLLibraryResolver* newResolver)
{
   // Only the pointer is kept, so the object must outlive its use here. Libraries are closed
   // through the resolver set at that time, so change it only while none is open.
   sResolver = newResolver;
}

bool isLoaded()
{
   return sGLHandle && sGLUHandle;
}

const char* entryName(U32 index)
{
   return index < GLEntryCount ? sEntries[index].name : nullptr;
}

void* stubOf(U32 index)
{
   return index < GLEntryCount ? sStubs[index] : nullptr;
}

bool isOptional(const char* name)
{
   static const char* const optional[] = {
      "glAvailableVertexBufferEXT", "glAllocateVertexBufferEXT", "glLockVertexBufferEXT",
      "glUnlockVertexBufferEXT",    "glSetVertexBufferEXT",      "glOffsetVertexBufferEXT",
      "glFillVertexBufferEXT",      "glFreeVertexBufferEXT",
   };
   if (!name)
      return false;
   for (const char* entry : optional)
      if (!std::strcmp(entry, name))
         return true;
   return false;
}

bool bindCore()
{
   // Both groups are bound before the results are combined; joining the two calls directly with &&
   // would skip the second after a failure in the first.
   bool ok = bindLibraryGroup(GLGroupCore, sGLHandle, "OpenGL function");
   return bindLibraryGroup(GLGroupVertexBuffer, sGLHandle, "OpenGL function") && ok;
}

bool bindUtility()
{
   return bindLibraryGroup(GLGroupUtility, sGLUHandle, "GLU function");
}

bool bindWGL(const char* prefix)
{
   bool ok = bindLibraryGroup(GLGroupWGLContext, sGLHandle, "WGL function", prefix ? prefix : "wgl");
   return bindLibraryGroup(GLGroupWGLPixelFormat, sGLHandle, "WGL function") && ok;
}

bool bindExtensions(U32 groups)
{
   return bindExtensionBits(groups) == 0;
}

bool bindWGLExtensions(U32 groups)
{
   return bindWGLExtensionBits(groups) == 0;
}

// Returns false only when a library cannot be opened. Missing functions are logged and their slots
// keep the stubs, but the result is still true.
bool load(const char* glLibrary, const char* gluLibrary)
{
   if (sGLHandle && sGLUHandle)
      return true;
   // An earlier call opened the GL library but failed on GLU. Its handle was kept, so a retry
   // opens just GLU and then binds all library groups.
   if (sGLHandle)
   {
      sGLUHandle = resolver()->openLibrary(gluLibrary);
      if (!sGLUHandle)
         return false;
   }
   else
   {
      sGLHandle = resolver()->openLibrary(glLibrary);
      if (!sGLHandle)
         return false;
      if (!sGLUHandle)
      {
         sGLUHandle = resolver()->openLibrary(gluLibrary);
         if (!sGLUHandle)
            return false;
      }
   }

   if (!bindCore())
      LogSink::errorf("You are missing some OpenGL functions.  That's bad.");
   if (!bindUtility())
      LogSink::errorf("You are missing some GLU functions.  That's bad.");
   // The test is case-sensitive, and a null glLibrary gives wgl. A name containing d3d makes
   // bindWGL look up the context functions under wd3d.
   const char* prefix = glLibrary && std::strstr(glLibrary, "d3d") ? "wd3d" : "wgl";
   if (!bindWGL(prefix))
      LogSink::errorf("You are missing some WGL Functions.  That's REALLY bad.");

   // A debug mode that was on before the libraries changed stays on.
   GLDebugModes::reapply();
   return true;
}

void unload()
{
   if (sGLHandle)
      resolver()->closeLibrary(sGLHandle);
   if (sGLUHandle)
      resolver()->closeLibrary(sGLUHandle);
   sGLHandle = nullptr;
   sGLUHandle = nullptr;
   // Without this the tables would still point into the closed libraries. The debug mode flags are
   // kept, so a later load reinstalls their replacements.
   resetEntries();
   gGLCaps.swapControl = false;
}

bool detectExtensions()
{
   const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
   gGLCaps.metricsBin = 0;

   U32 bits = 0;
   // Sets the flag and collects the bit in one step, so that a single call below binds what the
   // driver reported. The two formats passed with bit 0 have no functions to bind here.
   auto test = [&](bool& flag, const char* name, U32 bit) {
      flag = hasExtension(extensions, name);
      if (flag)
         bits |= bit;
   };
   test(gGLCaps.palettedTexture, "GL_EXT_paletted_texture", GLBindPalettedTexture);
   test(gGLCaps.compiledVertexArray, "GL_EXT_compiled_vertex_array", GLBindCompiledVertexArray);
   test(gGLCaps.multitexture, "GL_ARB_multitexture", GLBindMultitexture);
   test(gGLCaps.blendColor, "GL_EXT_blend_color", GLBindBlendColor);
   test(gGLCaps.blendMinMax, "GL_EXT_blend_minmax", GLBindBlendMinMax);
   test(gGLCaps.fogCoord, "GL_EXT_fog_coord", GLBindFogCoord);
   test(gGLCaps.textureCompressionS3TC, "GL_EXT_texture_compression_s3tc", 0);
   test(gGLCaps.textureCompressionARB, "GL_ARB_texture_compression", GLBindTextureCompression);
   test(gGLCaps.vertexArrayRange, "NV_vertex_array_range", GLBindVertexArrayRange);
   test(gGLCaps.textureCompressionFXT1, "3DFX_texture_compression_FXT1", 0);

   U32 failed = bindExtensionBits(bits);
   if (failed)
   {
      LogSink::warnf("You are missing some OpenGL Extensions.  This is bad.");
      // A capability whose entry points did not all bind is not offered.
      if (failed & GLBindPalettedTexture)
         gGLCaps.palettedTexture = false;
      if (failed & GLBindCompiledVertexArray)
         gGLCaps.compiledVertexArray = false;
      if (failed & GLBindMultitexture)
         gGLCaps.multitexture = false;
      if (failed & GLBindBlendColor)
         gGLCaps.blendColor = false;
      if (failed & GLBindBlendMinMax)
         gGLCaps.blendMinMax = false;
      if (failed & GLBindFogCoord)
         gGLCaps.fogCoord = false;
      if (failed & GLBindTextureCompression)
         gGLCaps.textureCompressionARB = false;
      if (failed & GLBindVertexArrayRange)
         gGLCaps.vertexArrayRange = false;
   }

   gGLCaps.packedPixels = hasExtension(extensions, "GL_EXT_packed_pixels");
   gGLCaps.textureEnvCombine = hasExtension(extensions, "GL_EXT_texture_env_combine");
   gGLCaps.edgeClamp = hasExtension(extensions, "GL_EXT_texture_edge_clamp") ||
                       hasExtension(extensions, "GL_SGIS_texture_edge_clamp");
   gGLCaps.textureEnvAdd = hasExtension(extensions, "GL_ARB_texture_env_add") ||
                           hasExtension(extensions, "GL_EXT_texture_env_add");

   gGLCaps.anisotropicFilter = hasExtension(extensions, "GL_EXT_texture_filter_anisotropic");
   if (gGLCaps.anisotropicFilter)
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &gGLCaps.maxAnisotropy);
   // Runs after the failure handling above, so a driver that reports multitexture but lacks one of
   // its functions counts as having one unit.
   if (gGLCaps.multitexture)
   {
      // Stays 1 if the query fails, because GL then leaves the variable unchanged.
      GLint units = 1;
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
      gGLCaps.textureUnits = units;
   }
   else
      gGLCaps.textureUnits = 1;

   // The window system's swap control is not part of the GL extension string
   // here; the resolver reports it with the other window-system extensions.
   gGLCaps.swapControl = hasExtension(extensions, "WGL_EXT_swap_control") ||
                         (extensions && hasExtension(resolver()->windowSystemExtensions(), "WGL_EXT_swap_control"));
   // Without swap control the mask is 0, which matches no entry, so nothing is looked up or logged
   // as missing.
   U32 failedWGL = bindWGLExtensionBits(gGLCaps.swapControl ? U32(WGLBindSwapControl) : 0u);
   if (failedWGL)
   {
      LogSink::warnf("You are missing some WGLEXT Functions.  That's possibly VERY bad.");
      if (failedWGL & WGLBindSwapControl)
         gGLCaps.swapControl = false;
   }

   struct Line
   {
      bool present;
      const char* text;
   };
   char multitextureLine[64];
   char anisotropyLine[80];
   std::snprintf(multitextureLine, sizeof(multitextureLine), "  ARB_multitexture (Max Texture Units: %d)",
                 gGLCaps.textureUnits);
   std::snprintf(anisotropyLine, sizeof(anisotropyLine), "  EXT_texture_filter_anisotropic (Max anisotropy: %g)",
                 double(gGLCaps.maxAnisotropy));
   // Built after the last correction of the flags, so the log shows what is usable rather than
   // what was reported.
   const Line lines[] = {
      {gGLCaps.multitexture, "  ARB_multitexture"},
      {gGLCaps.blendColor, "  EXT_blend_color"},
      {gGLCaps.blendMinMax, "  EXT_blend_minmax"},
      {gGLCaps.palettedTexture, "  EXT_paletted_texture"},
      {gGLCaps.compiledVertexArray, "  EXT_compiled_vertex_array"},
      {gGLCaps.vertexArrayRange, "  NV_vertex_array_range"},
      {gGLCaps.textureEnvCombine, "  EXT_texture_env_combine"},
      {gGLCaps.packedPixels, "  EXT_packed_pixels"},
      {gGLCaps.fogCoord, "  EXT_fog_coord"},
      {gGLCaps.textureCompressionARB, "  ARB_texture_compression"},
      {gGLCaps.textureCompressionS3TC, "  EXT_texture_compression_s3tc"},
      {gGLCaps.textureCompressionFXT1, "  3DFX_texture_compression_FXT1"},
      {gGLCaps.textureEnvAdd, "  (ARB|EXT)_texture_env_add"},
      {gGLCaps.anisotropicFilter, "  EXT_texture_filter_anisotropic"},
      {gGLCaps.swapControl, "  WGL_EXT_swap_control"},
   };
   // Both indices must follow the order of lines above. The enabled list swaps these two texts for
   // the versions with numbers, while the disabled list prints the plain ones; a row inserted
   // before anisotropy moves its index from 13 to 14.
   const U32 multitextureLineIndex = 0;
   const U32 anisotropyLineIndex = 13;

   LogSink::printf("OpenGL Init: Enabled Extensions");
   for (U32 i = 0; i < sizeof(lines) / sizeof(lines[0]); i++)
   {
      if (!lines[i].present)
         continue;
      if (i == multitextureLineIndex)
         LogSink::printf("%s", multitextureLine);
      else if (i == anisotropyLineIndex)
         LogSink::printf("%s", anisotropyLine);
      else
         LogSink::printf("%s", lines[i].text);
   }
   LogSink::warnf("OpenGL Init: Disabled Extensions");
   for (const Line& line : lines)
      if (!line.present)
         LogSink::warnf("%s", line.text);
   LogSink::printf("%s", "");

   setFlagVariable("$FogCoordSupported", gGLCaps.fogCoord);
   setFlagVariable("$TextureCompressionSupported", gGLCaps.textureCompressionARB);
   setFlagVariable("$AnisotropySupported", gGLCaps.anisotropicFilter);
   setFlagVariable("$PalettedTextureSupported", gGLCaps.palettedTexture);
   setFlagVariable("$SwapIntervalSupported", gGLCaps.swapControl);

   // Without the extension the forced palette setting cannot hold, so it is switched off and
   // 16-bit textures are forced in its place. If the preference was not set, neither variable
   // changes.
   if (!gGLCaps.palettedTexture && Script::getBoolVariable("$pref::OpenGL::forcePalettedTexture"))
   {
      Script::setVariable("$pref::OpenGL::forcePalettedTexture", "0");
      Script::setVariable("$pref::OpenGL::force16BitTexture", "1");
   }
   // True even when extensions or entry points are missing; gGLCaps tells what can be used.
   return true;
}

}  // namespace GLLoader
