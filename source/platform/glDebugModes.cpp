/*
 * Switches drawing between normal, outline and counting behaviour by overwriting slots of
 * gGLActive, while gGLLibrary keeps the library pointers that the replacements call and that
 * switching off copies back. The two static flags say which mode is on, and neither mode can be
 * turned on over the other, because both take the same two draw slots. Counting adds to the
 * gGLCaps bin chosen by metricsBin, and scripts reach those counters through registered variables.
 */
#include "platform/glDebugModes.h"
#include "platform/scriptAccess.h"
#include "platform/platformString.h"

#include <cstdio>

namespace {

bool sOutline = false;
bool sMetrics = false;
bool sMetricsVariablesRegistered = false;

// Reads gGLLibrary rather than gGLActive: a replacement that called through the active table would
// land in itself and recurse without end.
template <typename F> F libraryEntry(U32 index)
{
   return reinterpret_cast<F>(gGLLibrary[index]);
}

void installOutline()
{
   gGLActive[GLEntry_glDrawElements] = reinterpret_cast<void*>(&GLDebugModes::outlineDrawElements);
   gGLActive[GLEntry_glDrawArrays] = reinterpret_cast<void*>(&GLDebugModes::outlineDrawArrays);
   gGLActive[GLEntry_wglSwapBuffers] = reinterpret_cast<void*>(&GLDebugModes::outlineSwapBuffers);
}

void installMetrics()
{
   gGLActive[GLEntry_glDrawElements] = reinterpret_cast<void*>(&GLDebugModes::metricsDrawElements);
   gGLActive[GLEntry_glDrawArrays] = reinterpret_cast<void*>(&GLDebugModes::metricsDrawArrays);
}

// swap is true only when leaving outline mode, since metrics mode does not replace the swap entry.
void restoreLibraryEntries(bool swap)
{
   gGLActive[GLEntry_glDrawElements] = gGLLibrary[GLEntry_glDrawElements];
   gGLActive[GLEntry_glDrawArrays] = gGLLibrary[GLEntry_glDrawArrays];
   if (swap)
      gGLActive[GLEntry_wglSwapBuffers] = gGLLibrary[GLEntry_wglSwapBuffers];
}

// A metricsBin outside 0 to 3 counts in bin 0, so -1 and 4 both give 0 and the result stays a
// valid index.
U32 currentBin()
{
   S32 bin = gGLCaps.metricsBin;
   return bin >= 0 && bin < 4 ? U32(bin) : 0;
}

void countPrimitive(GLenum mode, GLsizei count)
{
   U32 bin = currentBin();
   gGLCaps.primCount[bin]++;
   if (count <= 0)
      return;
   // The primitive was counted above even for an empty draw. Seven vertices of GL_TRIANGLES add 2
   // triangles, five of a strip or fan add 3; other modes add none.
   if (mode == GL_TRIANGLES)
      gGLCaps.triCount[bin] += U32(count) / 3;
   else if ((mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) && count > 2)
      gGLCaps.triCount[bin] += U32(count) - 2;
}

// Draws the edges of a filled primitive as a line list; vertex(i) gives the
// array element of position i.
template <typename VertexOf> void drawOutline(GLenum mode, GLsizei count, VertexOf vertex)
{
   auto edge = [&](GLsizei a, GLsizei b) {
      glArrayElement(vertex(a));
      glArrayElement(vertex(b));
   };
   glBegin(GL_LINES);
   switch (mode)
   {
   case GL_TRIANGLES:
      if (count >= 3)
         for (GLsizei i = 0; i + 2 < count; i += 3)
         {
            edge(i, i + 1);
            edge(i + 1, i + 2);
            edge(i, i + 2);
         }
      break;
   // Four vertices give the edges 0-1, 0-2, 1-2, 1-3 and 2-3, so an edge shared by two triangles
   // is drawn once.
   case GL_TRIANGLE_STRIP:
      if (count >= 2)
         for (GLsizei i = 0; i + 1 < count; i++)
         {
            edge(i, i + 1);
            if (i + 2 < count)
               edge(i, i + 2);
         }
      break;
   case GL_TRIANGLE_FAN:
      if (count >= 2)
         for (GLsizei i = 1; i < count; i++)
         {
            edge(0, i);
            if (i + 1 < count)
               edge(i, i + 1);
         }
      break;
   case GL_QUADS:
      if (count >= 4)
         for (GLsizei i = 0; i + 3 < count; i += 4)
         {
            edge(i, i + 1);
            edge(i + 1, i + 2);
            edge(i + 2, i + 3);
            edge(i, i + 3);
         }
      break;
   case GL_QUAD_STRIP:
      if (count >= 4)
      {
         // The first rung is drawn alone; each step then adds two rails and the next rung. Six
         // vertices take (6 - 2) / 2 = 2 steps and give 7 edges; an odd last vertex is dropped.
         edge(0, 1);
         GLsizei b = 0;
         for (GLsizei step = 0; step < (count - 2) / 2; step++)
         {
            edge(b, b + 2);
            edge(b + 1, b + 3);
            edge(b + 2, b + 3);
            b += 2;
         }
      }
      break;
   default:
      break;
   }
   glEnd();
}

// addVariable gets addresses inside the global gGLCaps, which stay valid until the process ends;
// the flag keeps the names from being registered twice.
void registerMetricsVariables()
{
   if (sMetricsVariablesRegistered)
      return;
   sMetricsVariablesRegistered = true;
   char name[32];
   for (U32 i = 0; i < 4; i++)
   {
      std::snprintf(name, sizeof(name), "OpenGL::triCount%u", i);
      Script::addVariable(name, Script::VariableS32, &gGLCaps.triCount[i]);
      std::snprintf(name, sizeof(name), "OpenGL::primCount%u", i);
      Script::addVariable(name, Script::VariableS32, &gGLCaps.primCount[i]);
   }
}

}  // namespace

namespace GLDebugModes {

bool isOutlineEnabled()
{
   return sOutline;
}

bool isMetricsEnabled()
{
   return sMetrics;
}

void enableOutline(bool enable)
{
   // Switching off a mode that is already off stops here, so it cannot restore slots held by the
   // other mode.
   if (enable == sOutline || (enable && sMetrics))
      return;
   sOutline = enable;
   if (enable)
      installOutline();
   else
      restoreLibraryEntries(true);
}

void enableMetrics(bool enable)
{
   // Done before the check below, so the variables exist even after a refused or redundant call.
   registerMetricsVariables();
   if (enable == sMetrics || (enable && sOutline))
      return;
   sMetrics = enable;
   if (enable)
      installMetrics();
   else
      restoreLibraryEntries(false);
}

void reapply()
{
   if (sOutline)
      installOutline();
   else if (sMetrics)
      installMetrics();
}

U32 getIndexAt(GLsizei i, GLenum type, const GLvoid* indices)
{
   if (type == GL_UNSIGNED_BYTE)
      return static_cast<const GLubyte*>(indices)[i];
   if (type == GL_UNSIGNED_SHORT)
      return static_cast<const GLushort*>(indices)[i];
   return static_cast<const GLuint*>(indices)[i];
}

void outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   // Points and the line modes have the values 0 to GL_LINE_STRIP. They have no filled area to
   // outline, so they pass through unchanged.
   if (mode <= GL_LINE_STRIP)
   {
      libraryEntry<GLFn_glDrawArrays>(GLEntry_glDrawArrays)(mode, first, count);
      return;
   }
   if (mode == GL_POLYGON)
   {
      libraryEntry<GLFn_glDrawArrays>(GLEntry_glDrawArrays)(GL_LINE_LOOP, first, count);
      return;
   }
   drawOutline(mode, count, [first](GLsizei i) { return GLint(first + i); });
}

void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   if (mode <= GL_LINE_STRIP)
   {
      libraryEntry<GLFn_glDrawElements>(GLEntry_glDrawElements)(mode, count, type, indices);
      return;
   }
   if (mode == GL_POLYGON)
   {
      libraryEntry<GLFn_glDrawElements>(GLEntry_glDrawElements)(GL_LINE_LOOP, count, type, indices);
      return;
   }
   drawOutline(mode, count, [type, indices](GLsizei i) { return GLint(getIndexAt(i, type, indices)); });
}

WGLBool outlineSwapBuffers(WGLDeviceContext dc)
{
   WGLBool swapped = libraryEntry<GLFn_wglSwapBuffers>(GLEntry_wglSwapBuffers)(dc);
   // Edges leave many pixels untouched, so without this clear lines of earlier frames could stay
   // visible.
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   return swapped;
}

void metricsDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   countPrimitive(mode, count);
   libraryEntry<GLFn_glDrawArrays>(GLEntry_glDrawArrays)(mode, first, count);
}

void metricsDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   countPrimitive(mode, count);
   libraryEntry<GLFn_glDrawElements>(GLEntry_glDrawElements)(mode, count, type, indices);
}

}  // namespace GLDebugModes

