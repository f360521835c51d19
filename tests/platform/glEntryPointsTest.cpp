// The GL entry-point table: binding from libraries, stubs for what is missing,
// and extension detection.
#include "platform/fakeGL.h"
#include "host/hostDynamicLibrary.h"
#include "platform/glEntryPoints.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Checks how the loader fills the GL entry table from a fake library, what the stubs do for names
// that cannot be found, and how extension strings become capability flags. Each fake-library test
// first describes the library in the global record, then loads, and for extensions runs detection
// as a separate later step. Results are read from the library and active tables, the capabilities,
// console variables and captured messages. The last test repeats the binding against the machine's
// own GL.
class GLTableTest : public ::testing::Test
{
protected:
   // Leaves the loader unloaded, because a test has to set its missing names before load looks
   // them up. The unload comes first since load does nothing while libraries are bound.
   void SetUp() override
   {
      FakeGL::startConsole();
      FakeGL::gRecord = FakeGL::Record();
      GLLoader::unload();
      GLLoader::setResolver(&mResolver);
      gGLCaps = GLCapabilities();
   }
   void TearDown() override
   {
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
   }

   // Looks at the library table, which holds what was bound, and not at the active table, where a
   // debug mode may have put its own function.
   bool isStub(U32 index) const { return gGLLibrary[index] == GLLoader::stubOf(index); }

   FakeGL::Resolver mResolver;
};

// Tells whether the loader asked for exactly this name since the lookups were last cleared,
// whether or not it was found.
bool looked(const std::string& name)
{
   const auto& lookups = FakeGL::gRecord.lookups;
   return std::find(lookups.begin(), lookups.end(), name) != lookups.end();
}

TEST_F(GLTableTest, MissingFunctionGetsTheStubAndOneMessage)
{
   // One name from each group: core GL, GLU, WGL and the optional vertex-buffer set. Load still
   // succeeds without them, and only the optional one goes unreported.
   FakeGL::gRecord.missing = {"glBegin", "gluLookAt", "wglSwapBuffers", "glAvailableVertexBufferEXT"};
   FakeGL::Capture capture;
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));

   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelError, " Missing OpenGL function 'glBegin'"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelError, "You are missing some OpenGL functions.  That's bad."));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelError, " Missing GLU function 'gluLookAt'"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelError, " Missing WGL function 'wglSwapBuffers'"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelError, "You are missing some WGL Functions.  That's REALLY bad."));
   // The optional vertex-buffer names are missing silently.
   EXPECT_EQ(FakeGL::Capture::count(" Missing OpenGL function 'glAvailableVertexBufferEXT'"), 0);
   EXPECT_TRUE(isStub(GLEntry_glAvailableVertexBufferEXT));
   EXPECT_FALSE(isStub(GLEntry_glEnd));

   glBegin(GL_LINES);
   // The second call shows that a stub reports itself only the first time, so a draw loop cannot
   // flood the console.
   glBegin(GL_LINES);
   EXPECT_EQ(FakeGL::Capture::count("Could not load this GL function: glBegin"), 1);
   EXPECT_EQ(wglSwapBuffers(nullptr), 0);
   EXPECT_EQ(FakeGL::Capture::count("Could not load this WGL function: wglSwapBuffers"), 1);
   // The stubs return without reaching the library, so the fake has recorded nothing.
   EXPECT_TRUE(FakeGL::gRecord.calls.empty());
}

TEST_F(GLTableTest, VertexBufferGroupMissingEntirelyStillBindsCore)
{
   for (const char* name : {"glAvailableVertexBufferEXT", "glAllocateVertexBufferEXT", "glLockVertexBufferEXT",
                            "glUnlockVertexBufferEXT", "glSetVertexBufferEXT", "glOffsetVertexBufferEXT",
                            "glFillVertexBufferEXT", "glFreeVertexBufferEXT"})
      FakeGL::gRecord.missing.insert(name);
   FakeGL::Capture capture;
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
   // Not even a warning may appear when the whole optional group is absent.
   EXPECT_TRUE(FakeGL::Capture::lines.empty());
   EXPECT_TRUE(GLLoader::isOptional("glFreeVertexBufferEXT"));
   EXPECT_FALSE(GLLoader::isOptional("glBegin"));
}

TEST_F(GLTableTest, WrapperLibraryUsesItsContextPrefix)
{
   // With this library name the context functions and the address lookup are sought under the wd3d
   // prefix, while pixel format and swap functions keep wgl.
   ASSERT_TRUE(GLLoader::load("opengl2d3d.dll", "glu2d3d.dll"));
   EXPECT_TRUE(looked("wd3dCreateContext"));
   EXPECT_TRUE(looked("wd3dGetProcAddress"));
   EXPECT_FALSE(looked("wglCreateContext"));
   EXPECT_TRUE(looked("wglChoosePixelFormat"));
   EXPECT_TRUE(looked("wglSwapBuffers"));
   // Needed before the next load, which would otherwise keep the wrapper's bindings and look
   // nothing up.
   GLLoader::unload();

   FakeGL::gRecord.lookups.clear();
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
   EXPECT_TRUE(looked("wglCreateContext"));
   EXPECT_FALSE(looked("wd3dCreateContext"));

   // Loaded: a second load keeps what is bound, whatever the names.
   FakeGL::gRecord.lookups.clear();
   // Neither name could be opened, so the true result comes from the loaded state alone.
   EXPECT_TRUE(GLLoader::load("absentgl", "absentglu"));
   EXPECT_TRUE(FakeGL::gRecord.lookups.empty());
}

TEST_F(GLTableTest, LibraryFailuresAndUnload)
{
   FakeGL::Capture capture;
   EXPECT_FALSE(GLLoader::load("absentgl", "fakeglu"));
   EXPECT_FALSE(GLLoader::isLoaded());
   // The GL library loaded but GLU did not: only GLU is tried next time.
   EXPECT_FALSE(GLLoader::load("fakegl", "absentglu"));
   // The first name is not opened, because the GL library from the failed attempt before is still
   // held. The open list therefore has each library once.
   EXPECT_TRUE(GLLoader::load("ignored", "fakeglu"));
   EXPECT_EQ(mResolver.mOpen, (std::vector<std::string>{"fakegl", "fakeglu"}));
   EXPECT_TRUE(FakeGL::Capture::lines.empty());

   GLLoader::unload();
   // One close for the GL library and one for GLU; failed opens add nothing.
   EXPECT_EQ(mResolver.mClosed, 2);
   // After an unload no active entry may still point into a closed library, so every one must be
   // back at its stub.
   for (U32 i = 0; i < GLEntryCount; i++)
      ASSERT_EQ(gGLActive[i], GLLoader::stubOf(i)) << GLLoader::entryName(i);
   // The stub returns null for a string query, so callers have to be ready for that. The two
   // queries together give one message.
   EXPECT_EQ(glGetString(GL_VERSION), nullptr);
   EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
   EXPECT_EQ(FakeGL::Capture::count("Could not load this GL function: glGetString"), 1);
   EXPECT_EQ(wglCreateContext(nullptr), nullptr);
   EXPECT_EQ(FakeGL::Capture::count("Could not load this WGLD3D function: wglCreateContext"), 1);
   EXPECT_EQ(wglSwapIntervalEXT(1), 0);
   EXPECT_EQ(FakeGL::Capture::count("Could not load this WGLEXT function: wglSwapIntervalEXT"), 1);
}

// One detection run: what the fake driver advertises, which functions it lacks, and the outcome.
// An advertised extension is enabled only if its functions are found as well.
struct ExtensionCase
{
   const char* extensions;
   const char* windowSystem;
   std::set<std::string> missing;
   GLCapabilities expected;  // flags and texture units compared
   bool warning;             // "You are missing some OpenGL Extensions."
};

TEST_F(GLTableTest, DetectionSetsOnlyWhatBound)
{
   // Builds the expected capabilities from pointers to members: listed flags become true and the
   // rest stay false. Texture units default to 1, the value expected without multitexture.
   auto caps = [](std::initializer_list<bool GLCapabilities::*> flags, S32 units = 1) {
      GLCapabilities c = GLCapabilities();
      for (auto flag : flags)
         c.*flag = true;
      c.textureUnits = units;
      return c;
   };
   using C = GLCapabilities;
   // A missing function costs only its own extension: without glLockArraysEXT, multitexture stays
   // on with 4 units. Without glMultiTexCoord2fvARB multitexture is off and the units stay at 1. A
   // missing wglSwapIntervalEXT clears swap control but gives no warning.
   const ExtensionCase cases[] = {
      {"", "", {}, caps({}), false},
      {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "", {},
       caps({&C::multitexture, &C::compiledVertexArray}, 4), false},
      {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "", {"glLockArraysEXT"},
       caps({&C::multitexture}, 4), true},
      {"GL_ARB_multitexture", "", {"glMultiTexCoord2fvARB"}, caps({}), true},
      {"GL_EXT_blend_minmax GL_SGIS_texture_edge_clamp", "", {},
       caps({&C::blendMinMax, &C::edgeClamp}), false},
      {"GL_EXT_texture_compression_s3tc GL_EXT_texture_env_add NV_vertex_array_range", "", {"wglAllocateMemoryNV"},
       caps({&C::textureCompressionS3TC, &C::textureEnvAdd}), true},
      {"GL_EXT_paletted_texture GL_EXT_texture_filter_anisotropic", "WGL_EXT_swap_control", {},
       caps({&C::palettedTexture, &C::anisotropicFilter, &C::swapControl}), false},
      {"GL_EXT_fog_coord", "WGL_EXT_swap_control", {"wglSwapIntervalEXT"}, caps({&C::fogCoord}), false},
   };
   // Pairs each flag with a name for the failure message. Flags that a case does not expect are
   // compared too, so one switched on by mistake is caught.
   const std::pair<bool GLCapabilities::*, const char*> flags[] = {
      {&C::multitexture, "multitexture"}, {&C::blendColor, "blendColor"}, {&C::blendMinMax, "blendMinMax"},
      {&C::packedPixels, "packedPixels"}, {&C::textureEnvAdd, "textureEnvAdd"},
      {&C::compiledVertexArray, "compiledVertexArray"}, {&C::textureEnvCombine, "textureEnvCombine"},
      {&C::vertexArrayRange, "vertexArrayRange"}, {&C::fogCoord, "fogCoord"}, {&C::edgeClamp, "edgeClamp"},
      {&C::textureCompressionARB, "textureCompressionARB"}, {&C::textureCompressionS3TC, "s3tc"},
      {&C::textureCompressionFXT1, "fxt1"}, {&C::anisotropicFilter, "anisotropicFilter"},
      {&C::palettedTexture, "palettedTexture"}, {&C::swapControl, "swapControl"},
   };
   for (const ExtensionCase& c : cases)
   {
      // Without the unload, load would return at once and functions bound for the previous case
      // would hide the names missing in this one.
      GLLoader::unload();
      FakeGL::gRecord.missing = c.missing;
      FakeGL::gRecord.extensions = c.extensions;
      FakeGL::gRecord.windowSystemExtensions = c.windowSystem;
      gGLCaps = GLCapabilities();
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      // Starts after the load so that only messages from detection are counted.
      FakeGL::Capture capture;
      EXPECT_TRUE(GLLoader::detectExtensions());
      for (const auto& flag : flags)
         EXPECT_EQ(gGLCaps.*flag.first, c.expected.*flag.first) << c.extensions << ": " << flag.second;
      EXPECT_EQ(gGLCaps.textureUnits, c.expected.textureUnits) << c.extensions;
      EXPECT_EQ(FakeGL::Capture::count("You are missing some OpenGL Extensions.  This is bad."), c.warning ? 1 : 0)
         << c.extensions;
      // Scripts read these console variables, which must be written as "0" too, or the value from
      // an earlier case would remain.
      EXPECT_STREQ(Con::getVariable("$SwapIntervalSupported"), c.expected.swapControl ? "1" : "0");
      EXPECT_STREQ(Con::getVariable("$FogCoordSupported"), c.expected.fogCoord ? "1" : "0");
   }
}

TEST_F(GLTableTest, DetectionBindsAndReports)
{
   FakeGL::gRecord.extensions = "GL_EXT_blend_minmax GL_EXT_texture_filter_anisotropic";
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
   // Loading alone leaves extension functions at their stubs; detection is what binds them.
   EXPECT_TRUE(gGLLibrary[GLEntry_glBlendEquationEXT] == GLLoader::stubOf(GLEntry_glBlendEquationEXT));
   FakeGL::Capture capture;
   GLLoader::detectExtensions();
   EXPECT_FALSE(gGLLibrary[GLEntry_glBlendEquationEXT] == GLLoader::stubOf(GLEntry_glBlendEquationEXT));
   // Detection must update the active table as well, since calls go through that one.
   EXPECT_EQ(gGLActive[GLEntry_glBlendEquationEXT], gGLLibrary[GLEntry_glBlendEquationEXT]);
   EXPECT_FLOAT_EQ(gGLCaps.maxAnisotropy, 8.0f);

   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelNormal, "OpenGL Init: Enabled Extensions"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelNormal, "  EXT_blend_minmax"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelNormal, "  EXT_texture_filter_anisotropic (Max anisotropy: 8)"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelWarning, "OpenGL Init: Disabled Extensions"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelWarning, "  ARB_multitexture"));
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelWarning, "  WGL_EXT_swap_control"));
   // A single match means the extension is in the enabled list and not repeated in the disabled
   // one.
   EXPECT_EQ(FakeGL::Capture::count("  EXT_blend_minmax"), 1);
   EXPECT_STREQ(Con::getVariable("$AnisotropySupported"), "1");
   EXPECT_STREQ(Con::getVariable("$PalettedTextureSupported"), "0");
}

TEST_F(GLTableTest, PalettedTextureForcingFallsBackTo16Bit)
{
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
   // Forcing palettes without the extension switches that preference to "0" and asks for 16-bit
   // textures instead. An empty preference stays empty rather than becoming "0", and with the
   // extension present nothing changes.
   const struct
   {
      const char* force;
      const char* extensions;
      const char* forceAfter;
      const char* force16After;
   } cases[] = {
      {"1", "GL_ARB_multitexture", "0", "1"},
      {"true", "", "0", "1"},
      {"0", "", "0", "keep"},
      {"", "", "", "keep"},
      {"1", "GL_EXT_paletted_texture", "1", "keep"},
   };
   for (const auto& c : cases)
   {
      FakeGL::gRecord.extensions = c.extensions;
      Con::setVariable("$pref::OpenGL::forcePalettedTexture", c.force);
      // The word is a marker: finding it afterwards shows that detection did not write this
      // preference.
      Con::setVariable("$pref::OpenGL::force16BitTexture", "keep");
      // The library stays loaded through the loop, so each call has to read the extension string
      // again.
      GLLoader::detectExtensions();
      EXPECT_STREQ(Con::getVariable("$pref::OpenGL::forcePalettedTexture"), c.forceAfter) << c.force;
      EXPECT_STREQ(Con::getVariable("$pref::OpenGL::force16BitTexture"), c.force16After) << c.force;
   }
}

// The system GL of the machine binds every OpenGL 1.1 function.
TEST(GLSystemLibrary, BindsOpenGL11)
{
   // Only finds out whether the machine has a GL library, so the test can skip without one. The
   // handle is closed at once because the loader opens its own.
   void* probe = Host::openLibrary("libGL.so.1", true);
   if (!probe)
      GTEST_SKIP() << "no system GL library";
   Host::closeLibrary(probe);
   FakeGL::startConsole();
   GLLoader::unload();
   GLLoader::setResolver(nullptr);
   FakeGL::Capture capture;
   ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
   // Warnings are allowed here; only error lines, which report missing functions, fail the test.
   for (const auto& line : FakeGL::Capture::lines)
      EXPECT_NE(line.first, ConsoleLevelError) << line.second;
   // Relies on the table order: the 1.1 functions lie without a gap between these two entries.
   // Extension entries are left out because they may rightly be stubs before detection.
   for (U32 i = GLEntry_glAccum; i <= GLEntry_glViewport; i++)
      EXPECT_NE(gGLActive[i], GLLoader::stubOf(i)) << GLLoader::entryName(i);
   for (U32 i = GLEntry_gluOrtho2D; i <= GLEntry_wglSwapBuffers; i++)
      EXPECT_NE(gGLActive[i], GLLoader::stubOf(i)) << GLLoader::entryName(i);
   GLLoader::unload();
   EXPECT_FALSE(GLLoader::load("opengl2d3d.dll", "glu2d3d.dll"));
   EXPECT_FALSE(GLLoader::load("3dfxvgl", "glu32"));
   // A failed load can leave one of its two libraries open, so the loader is cleared even after
   // failures.
   GLLoader::unload();
}

}  // namespace
