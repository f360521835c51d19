#pragma once
// GL debugging modes that swap active entry points of the GL table while the
// library pointers stay: outline mode draws filled primitives as their edges
// and clears the frame after each swap; metrics mode counts primitives and
// triangles per metrics bin. At most one is on.
#include "platform/glEntryPoints.h"

namespace GLDebugModes {

/// Turns outline mode on or off; refused while metrics mode is on.
void enableOutline(bool enable);
/// Turns metrics mode on or off; refused while outline mode is on. Registers
/// the "OpenGL::triCount0..3" and "OpenGL::primCount0..3" variables first.
void enableMetrics(bool enable);
bool isOutlineEnabled();
bool isMetricsEnabled();
/// Installs the replacements again for the mode that is on (after the table
/// was bound afresh).
void reapply();

/// Element i of an index array of GL type type (unsigned byte, short or int).
U32 getIndexAt(GLsizei i, GLenum type, const GLvoid* indices);

void outlineDrawArrays(GLenum mode, GLint first, GLsizei count);
void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
WGLBool outlineSwapBuffers(WGLDeviceContext dc);
void metricsDrawArrays(GLenum mode, GLint first, GLsizei count);
void metricsDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

}  // namespace GLDebugModes
