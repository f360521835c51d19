// Outline and metrics modes: edges drawn for filled primitives, counts per bin.
#include "platform/fakeGL.h"
#include "console/consoleExecute.h"
#include "platform/glDebugModes.h"

#include <gtest/gtest.h>

namespace {

// Drives the outline and metrics modes through their console functions and checks which GL calls
// reach a recording fake library. A draw goes through the active table, where an enabled mode puts
// its own function ahead of the library's, and the fake logs what finally arrives as text. Outline
// tests turn that log into an edge string, while metrics tests compare per-bin counters. The
// tables, the record and the capabilities are global, so the fixture resets them before each test
// and turns both modes off afterwards.
class GLDebugModesTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      FakeGL::startConsole();
      FakeGL::gRecord = FakeGL::Record();
      GLLoader::unload();
      GLLoader::setResolver(&mResolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      gGLCaps = GLCapabilities();
   }
   void TearDown() override
   {
      // An enabled mode outlives an unload, so without these two calls it would still be on when
      // the next test loads the library.
      Con::executef(2, "GLEnableOutline", "0");
      Con::executef(2, "GLEnableMetrics", "0");
      GLLoader::unload();
      // The resolver is a member of the fixture, so the loader must drop its pointer before the
      // fixture is destroyed.
      GLLoader::setResolver(nullptr);
   }

   FakeGL::Resolver mResolver;
};

// The line list drawn: "a-b" per edge, or "(" / ")" for begin and end.
std::string edgesOf(const std::vector<std::string>& calls)
{
   std::string out;
   // Tells whether the next vertex opens or closes an edge. It is not reset at glBegin, so an odd
   // vertex count would shift the pairs that follow.
   bool first = true;
   for (const std::string& call : calls)
   {
      if (call == "glBegin 1")
         out += "(";
      else if (call == "glEnd")
         out += ")";
      else if (call.rfind("glArrayElement ", 0) == 0)
      {
         // The prefix with its space is 15 characters, so "glArrayElement 10" leaves "10". The
         // second vertex of a pair adds a space, hence the blank before ")" in the expected
         // strings.
         out += call.substr(15);
         out += first ? "-" : " ";
         first = !first;
      }
      else
         out += "[" + call + "]";
   }
   return out;
}

TEST_F(GLDebugModesTest, OutlineDrawsEdges)
{
   Con::executef(2, "GLEnableOutline", "true");
   ASSERT_TRUE(GLDebugModes::isOutlineEnabled());
   // Incomplete primitives are dropped: 7 vertices make two triangles and vertex 6 is unused. In a
   // strip each vertex after the second adds edges to the two before it, so vertex 3 gives 1-3 and
   // 2-3. Bracketed results are draws handed on to the library, with a polygon turned into a line
   // loop, mode 2.
   const struct
   {
      GLenum mode;
      GLint first;
      GLsizei count;
      const char* expected;
   } cases[] = {
      {GL_TRIANGLES, 0, 7, "(0-1 1-2 0-2 3-4 4-5 3-5 )"},
      {GL_TRIANGLES, 0, 2, "()"},
      {GL_TRIANGLE_STRIP, 0, 4, "(0-1 0-2 1-2 1-3 2-3 )"},
      {GL_TRIANGLE_FAN, 0, 4, "(0-1 1-2 0-2 2-3 0-3 )"},
      {GL_TRIANGLE_FAN, 10, 3, "(10-11 11-12 10-12 )"},
      {GL_QUADS, 0, 4, "(0-1 1-2 2-3 0-3 )"},
      {GL_QUAD_STRIP, 0, 3, "()"},
      {GL_QUAD_STRIP, 0, 6, "(0-1 0-2 1-3 2-3 2-4 3-5 4-5 )"},
      {GL_LINES, 2, 4, "[glDrawArrays 1 2 4]"},
      {GL_POINTS, 0, 1, "[glDrawArrays 0 0 1]"},
      {GL_POLYGON, 0, 5, "[glDrawArrays 2 0 5]"},
   };
   for (const auto& c : cases)
   {
      FakeGL::gRecord.calls.clear();
      glDrawArrays(c.mode, c.first, c.count);
      EXPECT_EQ(edgesOf(FakeGL::gRecord.calls), c.expected) << "mode " << c.mode << " count " << c.count;
   }

   const GLubyte bytes[] = {7, 8, 9};
   // These values do not fit in a byte, and those of the next array do not fit in 16 bits, so
   // reading indices at the wrong width would change the edges.
   const GLushort shorts[] = {300, 301, 302};
   const GLuint ints[] = {70000, 70001, 70002};
   const struct
   {
      GLenum type;
      const void* indices;
      const char* expected;
   } indexed[] = {
      {GL_UNSIGNED_BYTE, bytes, "(7-8 8-9 7-9 )"},
      {GL_UNSIGNED_SHORT, shorts, "(300-301 301-302 300-302 )"},
      {GL_UNSIGNED_INT, ints, "(70000-70001 70001-70002 70000-70002 )"},
   };
   for (const auto& c : indexed)
   {
      FakeGL::gRecord.calls.clear();
      glDrawElements(GL_TRIANGLES, 3, c.type, c.indices);
      EXPECT_EQ(edgesOf(FakeGL::gRecord.calls), c.expected) << c.type;
   }
   FakeGL::gRecord.calls.clear();
   glDrawElements(GL_POLYGON, 3, GL_UNSIGNED_BYTE, bytes);
   EXPECT_EQ(edgesOf(FakeGL::gRecord.calls), "[glDrawElements 2 3 5121]");
}

TEST_F(GLDebugModesTest, OutlineSwapClearsAndModesExclude)
{
   Con::executef(2, "GLEnableOutline", "1");
   FakeGL::gRecord.swapResult = 0;
   EXPECT_EQ(wglSwapBuffers(nullptr), 0);
   // 16640 is the colour bit 16384 plus the depth bit 256. The clear must come after the swap, or
   // it would wipe the frame before it is shown.
   EXPECT_EQ(FakeGL::gRecord.calls, (std::vector<std::string>{"wglSwapBuffers", "glClear 16640"}));

   // Metrics is refused while outline is on, and takes effect after.
   Con::executef(2, "GLEnableMetrics", "1");
   EXPECT_FALSE(GLDebugModes::isMetricsEnabled());
   Con::executef(2, "GLEnableOutline", "0");
   EXPECT_EQ(gGLActive[GLEntry_wglSwapBuffers], gGLLibrary[GLEntry_wglSwapBuffers]);
   EXPECT_EQ(gGLActive[GLEntry_glDrawArrays], gGLLibrary[GLEntry_glDrawArrays]);
   Con::executef(2, "GLEnableMetrics", "1");
   EXPECT_TRUE(GLDebugModes::isMetricsEnabled());
   Con::executef(2, "GLEnableOutline", "1");
   EXPECT_FALSE(GLDebugModes::isOutlineEnabled());
   EXPECT_EQ(gGLActive[GLEntry_wglSwapBuffers], gGLLibrary[GLEntry_wglSwapBuffers]);
}

TEST_F(GLDebugModesTest, ModeSurvivesRebinding)
{
   Con::executef(2, "GLEnableOutline", "1");
   GLLoader::unload();
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
   FakeGL::gRecord.calls.clear();
   glDrawArrays(GL_QUADS, 0, 4);
   EXPECT_EQ(edgesOf(FakeGL::gRecord.calls), "(0-1 1-2 2-3 0-3 )");
}

TEST_F(GLDebugModesTest, MetricsCountPerBin)
{
   Con::executef(2, "GLEnableMetrics", "1");
   for (int i = 0; i < 4; i++)
   {
      Con::setIntVariable(("OpenGL::triCount" + std::to_string(i)).c_str(), 0);
      Con::setIntVariable(("OpenGL::primCount" + std::to_string(i)).c_str(), 0);
   }
   EXPECT_STREQ(Con::getVariable("OpenGL::triCount0"), "0");

   // A strip or fan adds count minus 2 triangles but never less than zero, so a fan of 1 adds
   // none. Quads add no triangles, yet still count as a primitive.
   const struct
   {
      S32 bin;
      GLenum mode;
      GLsizei count;
      bool elements;
      U32 triangles;   // added to the bin
   } cases[] = {
      {0, GL_TRIANGLES, 6, false, 2},
      {0, GL_TRIANGLE_STRIP, 5, false, 3},
      {0, GL_TRIANGLE_FAN, 1, false, 0},
      {0, GL_TRIANGLE_STRIP, 0, true, 0},
      {0, GL_QUADS, 8, true, 0},
      {3, GL_TRIANGLE_FAN, 4, true, 2},
      {3, GL_TRIANGLES, 5, false, 1},
   };
   const GLubyte indices[8] = {};
   U32 tris[4] = {}, prims[4] = {};
   for (const auto& c : cases)
   {
      gGLCaps.metricsBin = c.bin;
      FakeGL::gRecord.calls.clear();
      if (c.elements)
         glDrawElements(c.mode, c.count, GL_UNSIGNED_BYTE, indices);
      else
         glDrawArrays(c.mode, 0, c.count);
      ASSERT_EQ(FakeGL::gRecord.calls.size(), 1u);   // the library draw still runs
      tris[c.bin] += c.triangles;
      prims[c.bin]++;
      EXPECT_EQ(gGLCaps.triCount[c.bin], tris[c.bin]) << c.mode << " " << c.count;
      EXPECT_EQ(gGLCaps.primCount[c.bin], prims[c.bin]);
   }
   // Bin 0 received 2 + 3 triangles over five draws and bin 3 received 2 + 1 over two. The console
   // variables must show the same totals as the capability fields.
   EXPECT_EQ(Con::getIntVariable("OpenGL::triCount0"), 5);
   EXPECT_EQ(Con::getIntVariable("OpenGL::primCount0"), 5);
   EXPECT_EQ(Con::getIntVariable("OpenGL::triCount3"), 3);
   EXPECT_EQ(Con::getIntVariable("OpenGL::primCount3"), 2);
   gGLCaps.metricsBin = 0;
}

}  // namespace
