/*
 * Expands one shared function list twice, giving each entry a pointer type (GLFn_ plus the name)
 * and a table index (GLEntry_ plus the name), and then defines macros that join the two into a
 * typed call through gGLActive. GLLoader fills the tables in stages: load opens the libraries and
 * binds what they export, and detectExtensions, which needs a current context, binds the extension
 * entries and fills gGLCaps. The context therefore has to be created and made current between
 * those two calls. Because a macro reads its slot again at each use, a rebinding or an unload
 * takes effect at the very next call.
 */
#pragma once
// The GL entry-point table. GL, GLU and WGL are never linked: every call goes
// through the active pointer of its entry, bound at run time by GLLoader. An
// unbound entry points at a stub of the same signature that reports the
// missing function once and returns zero.
//
// Callers write plain GL calls (glBegin(GL_LINES)); the macros below route
// each name through the table. Include this header instead of <GL/gl.h>.
#include "platform/types.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// ---- Window-system types of the WGL entries ------------------------------------------
typedef void* WGLDeviceContext;   // a host window
// Both handle types are plain void*, so the compiler accepts a context where a window is expected.
// Check the argument order by hand in calls such as wglMakeCurrent(dc, context).
typedef void* WGLRenderContext;   // a host GL context
// A 32-bit integer rather than bool, matching the width of the Windows BOOL. Zero is failure and
// any other value is success, so test against zero and do not compare with true or 1. The zero
// returned by a stub thus reads as failure.
typedef S32 WGLBool;
// A pointer with no parameters that only carries an address. It must be cast to the entry's real
// signature before it is called, because calling through a mismatched type is undefined behaviour.
typedef void (*WGLProc)();

// The values are the ones Windows uses in the dwFlags member of its descriptor, so they are fixed
// by that interface and cannot be renumbered. They are single bits to be combined with OR: a
// double-buffered window that GL can draw to is 0x01 | 0x04 | 0x20 = 0x25.
enum WGLPixelFormatFlags : U32
{
   WGLPFDDoubleBuffer = 0x00000001,
   WGLPFDStereo = 0x00000002,
   WGLPFDDrawToWindow = 0x00000004,
   WGLPFDDrawToBitmap = 0x00000008,
   WGLPFDSupportGDI = 0x00000010,
   WGLPFDSupportOpenGL = 0x00000020,
   // Read this together with WGLPFDGenericAccelerated. On Windows the generic bit alone marks the
   // software renderer, while both bits together, 0x1040, mark a generic format with some driver
   // acceleration. Testing this bit alone would therefore also catch partly accelerated formats.
   WGLPFDGenericFormat = 0x00000040,
   WGLPFDGenericAccelerated = 0x00001000,
};

/// A pixel format, laid out as the Windows descriptor.
struct WGLPixelFormatDescriptor
{
   // Holds the byte size of the structure, which Windows uses to recognise the layout. Here it is
   // 2 + 2 + 4 bytes of header, 20 single-byte fields and three 4-byte masks, so 40 in all. The
   // byte fields end at offset 28, a multiple of 4, so no padding appears; adding, removing or
   // reordering a field breaks the match with the system layout.
   U16 nSize;
   // The Windows descriptor has a single version, 1, and a caller filling this structure sets that
   // value along with nSize.
   U16 nVersion;
   U32 dwFlags;
   U8 iPixelType;   // 0 RGBA
   // For an RGBA format this is the colour depth of the buffer. The bits and shift pairs that
   // follow tell where each channel sits in a pixel: 8 red bits with a shift of 16 give the mask
   // 0xFF << 16 = 0xFF0000.
   U8 cColorBits;
   U8 cRedBits;
   U8 cRedShift;
   U8 cGreenBits;
   U8 cGreenShift;
   U8 cBlueBits;
   U8 cBlueShift;
   U8 cAlphaBits;
   U8 cAlphaShift;
   U8 cAccumBits;
   U8 cAccumRedBits;
   U8 cAccumGreenBits;
   U8 cAccumBlueBits;
   U8 cAccumAlphaBits;
   // A requested depth is a wish and not a guarantee, since choosing a format finds the nearest
   // match. Code that depends on a given depth or stencil size should describe the chosen format
   // and read these fields back.
   U8 cDepthBits;
   U8 cStencilBits;
   U8 cAuxBuffers;
   U8 iLayerType;
   U8 bReserved;
   U32 dwLayerMask;
   U32 dwVisibleMask;
   U32 dwDamageMask;
};

/// A layer plane, laid out as the Windows descriptor.
struct WGLLayerPlaneDescriptor
{
   // The size follows the same rule as in WGLPixelFormatDescriptor but comes to a different
   // number: 8 bytes of header, 20 single-byte fields and one 4-byte colour make 32. The two
   // structures agree up to offset 26 and differ after it, so one cannot stand in for the other.
   U16 nSize;
   U16 nVersion;
   U32 dwFlags;
   U8 iPixelType;
   U8 cColorBits;
   U8 cRedBits;
   U8 cRedShift;
   U8 cGreenBits;
   U8 cGreenShift;
   U8 cBlueBits;
   U8 cBlueShift;
   U8 cAlphaBits;
   U8 cAlphaShift;
   U8 cAccumBits;
   U8 cAccumRedBits;
   U8 cAccumGreenBits;
   U8 cAccumBlueBits;
   U8 cAccumAlphaBits;
   U8 cDepthBits;
   U8 cStencilBits;
   U8 cAuxBuffers;
   U8 iLayerPlane;
   U8 bReserved;
   // A Windows colour value, with red in the lowest byte, then green, then blue. Pure red is
   // 0x000000FF and pure blue 0x00FF0000, the reverse of the common 0xRRGGBB notation.
   U32 crTransparent;
};

// ---- Signatures not declared by the system headers ------------------------------------
typedef GLint (*GLFnAvailableVertexBuffer)();
// Returns the GLint handle that the lock, unlock, set, offset, fill and free signatures take as
// their first argument. The handle is an integer and not a pointer, so the memory can be reached
// only through the lock call.
typedef GLint (*GLFnAllocateVertexBuffer)(GLsizei size, GLint format, GLboolean preserve);
// The result is untyped memory that the caller casts to its own vertex layout. Check it for null
// before writing, because the stub of this entry returns null. A successful lock is to be paired
// with the unlock signature on the same handle.
typedef void* (*GLFnLockVertexBuffer)(GLint handle, GLsizei size);
typedef void (*GLFnUnlockVertexBuffer)(GLint handle);
typedef void (*GLFnSetVertexBuffer)(GLint handle);
typedef void (*GLFnOffsetVertexBuffer)(GLint handle, GLuint offset);
typedef void (*GLFnFillVertexBuffer)(GLint handle, GLint first, GLsizei count);
typedef void (*GLFnFreeVertexBuffer)(GLint handle);
// The two frequencies and the priority are hints between 0 and 1 that steer which kind of memory
// the driver picks. The memory comes from the driver and not from the C++ heap, so it goes back
// through GLFnFreeMemoryNV and never through free or delete. A null result means that none was
// obtained.
typedef void* (*GLFnAllocateMemoryNV)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority);
typedef void (*GLFnFreeMemoryNV)(void* pointer);

// The mask selects which groups of state are copied, using the same bits as glPushAttrib, so
// GL_ALL_ATTRIB_BITS copies all that can be copied. Source comes before destination, the reverse
// of memcpy.
typedef WGLBool (*WGLFnCopyContext)(WGLRenderContext source, WGLRenderContext dest, U32 mask);
typedef WGLRenderContext (*WGLFnCreateContext)(WGLDeviceContext dc);
typedef WGLBool (*WGLFnDeleteContext)(WGLRenderContext context);
typedef WGLRenderContext (*WGLFnGetCurrentContext)();
typedef WGLDeviceContext (*WGLFnGetCurrentDC)();
// Finds functions that the library does not export by name, and so feeds the extension groups of
// the table. Bind this entry before either of them: while it is still a stub it returns null for
// any name, and no extension could be found.
typedef WGLProc (*WGLFnGetProcAddress)(const char* name);
// Makes the context current for the calling thread only. GL calls on another thread do not see it,
// and detectExtensions must run on a thread where it is current.
typedef WGLBool (*WGLFnMakeCurrent)(WGLDeviceContext dc, WGLRenderContext context);
// Lets the second context use the display lists of the first, and in practice its textures too. Do
// this before the second context has created objects of its own, because Windows refuses the call
// otherwise.
typedef WGLBool (*WGLFnShareLists)(WGLRenderContext first, WGLRenderContext second);
// The plane number is signed because overlay planes count up from 1 and underlay planes count down
// from -1, with 0 as the main plane. The bytes argument is the size of the descriptor buffer, so
// pass sizeof(WGLLayerPlaneDescriptor).
typedef WGLBool (*WGLFnDescribeLayerPlane)(WGLDeviceContext dc, S32 pixelFormat, S32 layerPlane, U32 bytes,
                                           WGLLayerPlaneDescriptor* descriptor);
// Returns a format number starting at 1, with 0 for failure, so the result can be tested directly.
// The descriptor is const: the real properties of the match are not written back and have to be
// fetched with GLFnDescribePixelFormat's counterpart here, WGLFnDescribePixelFormat.
typedef S32 (*WGLFnChoosePixelFormat)(WGLDeviceContext dc, const WGLPixelFormatDescriptor* descriptor);
typedef S32 (*WGLFnDescribePixelFormat)(WGLDeviceContext dc, S32 pixelFormat, U32 bytes,
                                        WGLPixelFormatDescriptor* descriptor);
typedef S32 (*WGLFnGetPixelFormat)(WGLDeviceContext dc);
// Set the format before a context is created on the window, because the context takes its pixel
// format from there. Windows allows the format of a window to be set only once, so trying a
// different one needs a new window.
typedef WGLBool (*WGLFnSetPixelFormat)(WGLDeviceContext dc, S32 pixelFormat, const WGLPixelFormatDescriptor* descriptor);
typedef WGLBool (*WGLFnSwapBuffers)(WGLDeviceContext dc);
typedef const char* (*WGLFnGetExtensionsString)(WGLDeviceContext dc);
// The argument counts display refreshes per buffer swap: 0 swaps at once, 1 waits for one refresh,
// and at 60 Hz an interval of 2 limits drawing to 30 frames a second. The setting belongs to the
// current context, so there must be one.
typedef WGLBool (*WGLFnSwapInterval)(S32 interval);
typedef S32 (*WGLFnGetSwapInterval)();
// One signature fits both the getter and the setter of the gamma entries. The ramp is a bare
// pointer with no length, so nothing in the call can detect a buffer that is too small.
typedef WGLBool (*WGLFnDeviceGammaRamp)(WGLDeviceContext dc, void* ramp);

// ---- The table -------------------------------------------------------------------------
enum GLEntryGroup : U8
{
   GLGroupCore,            // OpenGL 1.1, from the GL library
   GLGroupVertexBuffer,    // optional, from the GL library
   // The bind bit lets one extension's entries be bound as a unit, so a driver without fog
   // coordinates is not asked for their functions and does not cause reports about them.
   GLGroupExtension,       // through the WGL proc-address entry, by bind bit
   GLGroupUtility,         // GLU, from the GLU library
   // The lookup name is assembled from two parts, so the same entries can be bound under another
   // prefix. With the prefix "wgl" and the suffix "CreateContext", the loader looks for
   // "wglCreateContext". The entry keeps its index and its macro whatever prefix was used.
   GLGroupWGLContext,      // from the GL library under prefix + suffix
   GLGroupWGLPixelFormat,  // from the GL library
   GLGroupWGLExtension,    // through the WGL proc-address entry, single pointer
};

// GLFn_<name>: the pointer type of each entry.
#define GL_DECLARED(group, name) typedef decltype(&::name) GLFn_##name;
// For entries whose pointer type is spelled out in the list, where GL_DECLARED instead takes the
// type from the header prototype and so cannot drift from it. The group and bit arguments are
// ignored in this expansion. A type given here must match the real function exactly, because the
// later cast from void* silences any mismatch.
#define GL_TYPED(group, bit, name, type) typedef type GLFn_##name;
#include "platform/glFunctionList.h"
#undef GL_DECLARED
#undef GL_TYPED

// GLEntry_<name>: the index of each entry.
enum GLEntryIndex : U32
{
// This second pass needs fresh definitions of both macros, which is why they are undefined after
// the first one. It also means that the function list must be free of an include guard: a guarded
// list would be empty here, and the enum would hold nothing but GLEntryCount.
#define GL_DECLARED(group, name) GLEntry_##name,
#define GL_TYPED(group, bit, name, type) GLEntry_##name,
#include "platform/glFunctionList.h"
#undef GL_DECLARED
#undef GL_TYPED
   // Must stay last, since its value is then the number of entries. It sizes both tables and is
   // the first index out of range for entryName; a list of three names would give them 0, 1 and 2
   // and this 3.
   GLEntryCount
};

/// Active pointers: every call goes through these.
extern void* gGLActive[GLEntryCount];
/// Library pointers: what binding found (the stub when nothing was found).
extern void* gGLLibrary[GLEntryCount];

/// Process-wide GL capabilities, filled by GLLoader::detectExtensions.
struct GLCapabilities
{
   // The flags say whether a feature may be used, and should be read only after detectExtensions
   // has run. Test the flag before calling an entry of that extension, because an unbound one does
   // nothing useful and yields zero. Testing the pointer for null does not work, as an unbound
   // slot holds its stub.
   bool multitexture;
   bool blendColor;
   bool blendMinMax;
   // Packed pixels, the two texture-environment flags, edge clamping and anisotropic filtering
   // only add constants that are passed to core functions such as glTexParameteri. With no
   // functions of their own to bind, they have no bit in GLBindGroup.
   bool packedPixels;
   bool textureEnvAdd;
   bool compiledVertexArray;
   bool textureEnvCombine;
   bool vertexArrayRange;
   bool fogCoord;
   bool edgeClamp;
   bool textureCompressionARB;
   // The S3TC and FXT1 flags tell which compressed formats the driver accepts, while
   // textureCompressionARB covers the functions that upload them. Both the format flag and the ARB
   // flag should hold before compressed data is passed to glCompressedTexImage2DARB.
   bool textureCompressionS3TC;
   bool textureCompressionFXT1;
   bool anisotropicFilter;
   bool palettedTexture;
   bool vertexBuffer;   // nothing sets it
   bool swapControl;
   // Indexed by metricsBin, as is primCount, so triangles drawn while metricsBin is 3 belong in
   // triCount[3]. Both arrays have exactly four slots, and a bin outside 0..3 would reach into the
   // neighbouring fields. Being unsigned, the counters wrap to 0 after 4294967295.
   U32 triCount[4];     // counted by the metrics mode, per metrics bin
   U32 primCount[4];
   // Shared by the whole process and not passed with the draw calls. Code that changes it around
   // some drawing should save the old value and put it back, or later drawing is counted in the
   // wrong bin.
   S32 metricsBin;      // 0..3; 3 while the shape renderer draws
   // The upper limit for the anisotropy texture parameter, which is worth reading only when
   // anisotropicFilter is set. A value of 1 means ordinary filtering.
   F32 maxAnisotropy;
   // Units are numbered from 0, so with a count of 2 the valid ones are GL_TEXTURE0_ARB and
   // GL_TEXTURE0_ARB + 1. A loop over units has to stop before this count.
   S32 textureUnits;
};
// One instance serves the process, although extensions are really a property of a context. After
// changing to a context of another driver or pixel format, run detectExtensions again before
// relying on these values.
extern GLCapabilities gGLCaps;

/// Extension bind groups of GLLoader::bindExtensions.
enum GLBindGroup : U32
{
   GLBindMultitexture = 0x01,
   GLBindTextureCompression = 0x02,
   GLBindCompiledVertexArray = 0x04,
   GLBindFogCoord = 0x08,
   GLBindPalettedTexture = 0x10,
   GLBindVertexArrayRange = 0x20,
   GLBindBlendColor = 0x40,
   GLBindBlendMinMax = 0x80,
};
/// Bind groups of GLLoader::bindWGLExtensions.
enum WGLBindGroup : U32
{
   WGLBindExtensionsString = 0x1,
   WGLBindSwapControl = 0x2,
   WGLBindGamma3DFX = 0x4,
};

/// Where the loader finds libraries and symbols. The default one maps the
/// system library names onto the host's GL libraries and the WGL names onto
/// the host's context functions.
class GLLibraryResolver
{
public:
   // Virtual so that a replacement resolver deleted through a GLLibraryResolver pointer runs its
   // own destructor.
   virtual ~GLLibraryResolver() = default;
   /// A library handle for a system library name ("opengl32", "glu32"), or null.
   virtual void* openLibrary(const char* name) = 0;
   // Takes a handle that openLibrary of the same resolver returned. Addresses found in the library
   // may become invalid once it is closed, which is why unload also turns the table entries back
   // into stubs.
   virtual void closeLibrary(void* library) = 0;
   /// The address of name in library, or null.
   virtual void* findSymbol(void* library, const char* name) = 0;
   /// Window-system extension names available besides the GL extension string
   /// (searched for "WGL_EXT_swap_control"); needs a current context.
   virtual const char* windowSystemExtensions() = 0;
};

namespace GLLoader {

/// Loads the GL and GLU libraries and binds the library groups; true once both
/// are loaded, also when functions are missing (each is reported).
bool load(const char* glLibrary, const char* gluLibrary);
/// Releases both libraries and points every entry back at its stub.
void unload();
/// Reads the extension string of the current context, binds the extension
/// groups, fills gGLCaps and publishes the support variables. Always true.
bool detectExtensions();
/// Binds the extension entries of the GLBindGroup bits; false when one is missing.
bool bindExtensions(U32 groups);
/// Binds the WGL extension entries of the WGLBindGroup bits.
bool bindWGLExtensions(U32 groups);
// Fills the GLGroupCore entries and therefore needs the GL library to be open. A name that cannot
// be found keeps its stub, so its slot can still be called. Missing functions do not make load
// fail, so success there is no proof that this group is complete.
bool bindCore();
// The same for the GLGroupUtility entries, which are looked up in the GLU library and not in the
// GL one. Both libraries have to be open before the two groups can be complete.
bool bindUtility();
/// Binds both WGL groups; context functions are looked up as prefix + suffix.
bool bindWGL(const char* prefix);
/// The vertex-buffer names a GL library may lack without error.
bool isOptional(const char* name);

// Concerns the libraries and not the single entries: load succeeds with functions missing, so a
// true result does not promise that a given call reaches a real function. To find that out,
// compare the entry's pointer in gGLLibrary with stubOf of the same index.
bool isLoaded();
/// The entry's table name ("glBegin"), or null for an index out of range.
const char* entryName(U32 index);
/// The stub of an entry (for tests and the debug modes).
void* stubOf(U32 index);

/// Replaces the resolver (null restores the default). For tests.
void setResolver(GLLibraryResolver* resolver);
// Gives access to the built-in resolver even while another is installed, so a test can wrap it and
// forward the lookups it does not want to change. Exchange resolvers while nothing is loaded,
// because a library handle from one has no meaning to another's closeLibrary.
GLLibraryResolver* defaultResolver();

}  // namespace GLLoader

// ---- Call macros: every GL, GLU and WGL name calls through its active pointer ------------
#define glAccum ((GLFn_glAccum)gGLActive[GLEntry_glAccum])
// The macros must come after the system headers and both passes over the function list. If
// glAlphaFunc were already a macro, the ::glAlphaFunc inside GL_DECLARED would expand into a cast
// expression and no longer name the prototype. For the same reason, GL headers first included
// after this one would have their declarations rewritten.
#define glAlphaFunc ((GLFn_glAlphaFunc)gGLActive[GLEntry_glAlphaFunc])
#define glAreTexturesResident ((GLFn_glAreTexturesResident)gGLActive[GLEntry_glAreTexturesResident])
#define glArrayElement ((GLFn_glArrayElement)gGLActive[GLEntry_glArrayElement])
// glBegin(GL_LINES) becomes ((GLFn_glBegin)gGLActive[GLEntry_glBegin])(GL_LINES): load the slot,
// cast it to its type, call it. The outer parentheses keep the cast together, so the argument list
// applies to the whole expression. Since the macro takes no arguments, the bare name also works as
// a function pointer value.
#define glBegin ((GLFn_glBegin)gGLActive[GLEntry_glBegin])
#define glBindTexture ((GLFn_glBindTexture)gGLActive[GLEntry_glBindTexture])
#define glBitmap ((GLFn_glBitmap)gGLActive[GLEntry_glBitmap])
#define glBlendFunc ((GLFn_glBlendFunc)gGLActive[GLEntry_glBlendFunc])
#define glCallList ((GLFn_glCallList)gGLActive[GLEntry_glCallList])
#define glCallLists ((GLFn_glCallLists)gGLActive[GLEntry_glCallLists])
#define glClear ((GLFn_glClear)gGLActive[GLEntry_glClear])
#define glClearAccum ((GLFn_glClearAccum)gGLActive[GLEntry_glClearAccum])
#define glClearColor ((GLFn_glClearColor)gGLActive[GLEntry_glClearColor])
#define glClearDepth ((GLFn_glClearDepth)gGLActive[GLEntry_glClearDepth])
#define glClearIndex ((GLFn_glClearIndex)gGLActive[GLEntry_glClearIndex])
#define glClearStencil ((GLFn_glClearStencil)gGLActive[GLEntry_glClearStencil])
#define glClipPlane ((GLFn_glClipPlane)gGLActive[GLEntry_glClipPlane])
// Variants that differ only in type have separate slots, so replacing one does not affect the
// others. A wrapper meant to see all colour changes has to cover each of them, and also
// glColorPointer, which supplies colours without a call per vertex.
#define glColor3b ((GLFn_glColor3b)gGLActive[GLEntry_glColor3b])
#define glColor3bv ((GLFn_glColor3bv)gGLActive[GLEntry_glColor3bv])
#define glColor3d ((GLFn_glColor3d)gGLActive[GLEntry_glColor3d])
#define glColor3dv ((GLFn_glColor3dv)gGLActive[GLEntry_glColor3dv])
#define glColor3f ((GLFn_glColor3f)gGLActive[GLEntry_glColor3f])
#define glColor3fv ((GLFn_glColor3fv)gGLActive[GLEntry_glColor3fv])
#define glColor3i ((GLFn_glColor3i)gGLActive[GLEntry_glColor3i])
#define glColor3iv ((GLFn_glColor3iv)gGLActive[GLEntry_glColor3iv])
#define glColor3s ((GLFn_glColor3s)gGLActive[GLEntry_glColor3s])
#define glColor3sv ((GLFn_glColor3sv)gGLActive[GLEntry_glColor3sv])
#define glColor3ub ((GLFn_glColor3ub)gGLActive[GLEntry_glColor3ub])
#define glColor3ubv ((GLFn_glColor3ubv)gGLActive[GLEntry_glColor3ubv])
#define glColor3ui ((GLFn_glColor3ui)gGLActive[GLEntry_glColor3ui])
#define glColor3uiv ((GLFn_glColor3uiv)gGLActive[GLEntry_glColor3uiv])
#define glColor3us ((GLFn_glColor3us)gGLActive[GLEntry_glColor3us])
#define glColor3usv ((GLFn_glColor3usv)gGLActive[GLEntry_glColor3usv])
#define glColor4b ((GLFn_glColor4b)gGLActive[GLEntry_glColor4b])
#define glColor4bv ((GLFn_glColor4bv)gGLActive[GLEntry_glColor4bv])
#define glColor4d ((GLFn_glColor4d)gGLActive[GLEntry_glColor4d])
#define glColor4dv ((GLFn_glColor4dv)gGLActive[GLEntry_glColor4dv])
#define glColor4f ((GLFn_glColor4f)gGLActive[GLEntry_glColor4f])
#define glColor4fv ((GLFn_glColor4fv)gGLActive[GLEntry_glColor4fv])
#define glColor4i ((GLFn_glColor4i)gGLActive[GLEntry_glColor4i])
#define glColor4iv ((GLFn_glColor4iv)gGLActive[GLEntry_glColor4iv])
#define glColor4s ((GLFn_glColor4s)gGLActive[GLEntry_glColor4s])
#define glColor4sv ((GLFn_glColor4sv)gGLActive[GLEntry_glColor4sv])
#define glColor4ub ((GLFn_glColor4ub)gGLActive[GLEntry_glColor4ub])
#define glColor4ubv ((GLFn_glColor4ubv)gGLActive[GLEntry_glColor4ubv])
#define glColor4ui ((GLFn_glColor4ui)gGLActive[GLEntry_glColor4ui])
#define glColor4uiv ((GLFn_glColor4uiv)gGLActive[GLEntry_glColor4uiv])
#define glColor4us ((GLFn_glColor4us)gGLActive[GLEntry_glColor4us])
#define glColor4usv ((GLFn_glColor4usv)gGLActive[GLEntry_glColor4usv])
#define glColorMask ((GLFn_glColorMask)gGLActive[GLEntry_glColorMask])
#define glColorMaterial ((GLFn_glColorMaterial)gGLActive[GLEntry_glColorMaterial])
#define glCopyPixels ((GLFn_glCopyPixels)gGLActive[GLEntry_glCopyPixels])
#define glCopyTexImage1D ((GLFn_glCopyTexImage1D)gGLActive[GLEntry_glCopyTexImage1D])
#define glCopyTexImage2D ((GLFn_glCopyTexImage2D)gGLActive[GLEntry_glCopyTexImage2D])
#define glCopyTexSubImage1D ((GLFn_glCopyTexSubImage1D)gGLActive[GLEntry_glCopyTexSubImage1D])
#define glCopyTexSubImage2D ((GLFn_glCopyTexSubImage2D)gGLActive[GLEntry_glCopyTexSubImage2D])
#define glCullFace ((GLFn_glCullFace)gGLActive[GLEntry_glCullFace])
#define glDeleteLists ((GLFn_glDeleteLists)gGLActive[GLEntry_glDeleteLists])
#define glDeleteTextures ((GLFn_glDeleteTextures)gGLActive[GLEntry_glDeleteTextures])
#define glDepthFunc ((GLFn_glDepthFunc)gGLActive[GLEntry_glDepthFunc])
#define glDepthMask ((GLFn_glDepthMask)gGLActive[GLEntry_glDepthMask])
#define glDepthRange ((GLFn_glDepthRange)gGLActive[GLEntry_glDepthRange])
#define glDisable ((GLFn_glDisable)gGLActive[GLEntry_glDisable])
#define glDisableClientState ((GLFn_glDisableClientState)gGLActive[GLEntry_glDisableClientState])
// Together with glDrawElements and glArrayElement this draws from the arrays set by the pointer
// entries. GL stores only the addresses given there, so the vertex data must remain valid until
// the draw call has read it.
#define glDrawArrays ((GLFn_glDrawArrays)gGLActive[GLEntry_glDrawArrays])
#define glDrawBuffer ((GLFn_glDrawBuffer)gGLActive[GLEntry_glDrawBuffer])
#define glDrawElements ((GLFn_glDrawElements)gGLActive[GLEntry_glDrawElements])
#define glDrawPixels ((GLFn_glDrawPixels)gGLActive[GLEntry_glDrawPixels])
#define glEdgeFlag ((GLFn_glEdgeFlag)gGLActive[GLEntry_glEdgeFlag])
#define glEdgeFlagv ((GLFn_glEdgeFlagv)gGLActive[GLEntry_glEdgeFlagv])
#define glEdgeFlagPointer ((GLFn_glEdgeFlagPointer)gGLActive[GLEntry_glEdgeFlagPointer])
#define glEnable ((GLFn_glEnable)gGLActive[GLEntry_glEnable])
#define glEndList ((GLFn_glEndList)gGLActive[GLEntry_glEndList])
#define glEnableClientState ((GLFn_glEnableClientState)gGLActive[GLEntry_glEnableClientState])
// The preprocessor matches whole names, so this macro leaves glEndList alone although it begins
// with the same letters. Avoid changing active pointers between glBegin and glEnd, since the two
// calls could then reach different implementations.
#define glEnd ((GLFn_glEnd)gGLActive[GLEntry_glEnd])
#define glEvalCoord1d ((GLFn_glEvalCoord1d)gGLActive[GLEntry_glEvalCoord1d])
#define glEvalCoord1f ((GLFn_glEvalCoord1f)gGLActive[GLEntry_glEvalCoord1f])
#define glEvalCoord2d ((GLFn_glEvalCoord2d)gGLActive[GLEntry_glEvalCoord2d])
#define glEvalCoord2f ((GLFn_glEvalCoord2f)gGLActive[GLEntry_glEvalCoord2f])
#define glEvalCoord1dv ((GLFn_glEvalCoord1dv)gGLActive[GLEntry_glEvalCoord1dv])
#define glEvalCoord1fv ((GLFn_glEvalCoord1fv)gGLActive[GLEntry_glEvalCoord1fv])
#define glEvalCoord2dv ((GLFn_glEvalCoord2dv)gGLActive[GLEntry_glEvalCoord2dv])
#define glEvalCoord2fv ((GLFn_glEvalCoord2fv)gGLActive[GLEntry_glEvalCoord2fv])
#define glEvalMesh1 ((GLFn_glEvalMesh1)gGLActive[GLEntry_glEvalMesh1])
#define glEvalMesh2 ((GLFn_glEvalMesh2)gGLActive[GLEntry_glEvalMesh2])
#define glEvalPoint1 ((GLFn_glEvalPoint1)gGLActive[GLEntry_glEvalPoint1])
#define glEvalPoint2 ((GLFn_glEvalPoint2)gGLActive[GLEntry_glEvalPoint2])
#define glFeedbackBuffer ((GLFn_glFeedbackBuffer)gGLActive[GLEntry_glFeedbackBuffer])
#define glFinish ((GLFn_glFinish)gGLActive[GLEntry_glFinish])
#define glFlush ((GLFn_glFlush)gGLActive[GLEntry_glFlush])
#define glFogf ((GLFn_glFogf)gGLActive[GLEntry_glFogf])
#define glFogfv ((GLFn_glFogfv)gGLActive[GLEntry_glFogfv])
#define glFogi ((GLFn_glFogi)gGLActive[GLEntry_glFogi])
#define glFogiv ((GLFn_glFogiv)gGLActive[GLEntry_glFogiv])
#define glFrontFace ((GLFn_glFrontFace)gGLActive[GLEntry_glFrontFace])
#define glFrustum ((GLFn_glFrustum)gGLActive[GLEntry_glFrustum])
// Zero is never a valid display list name, so the zero from a stub and the zero GL returns on
// failure can be handled by the same check.
#define glGenLists ((GLFn_glGenLists)gGLActive[GLEntry_glGenLists])
#define glGenTextures ((GLFn_glGenTextures)gGLActive[GLEntry_glGenTextures])
#define glGetBooleanv ((GLFn_glGetBooleanv)gGLActive[GLEntry_glGetBooleanv])
#define glGetClipPlane ((GLFn_glGetClipPlane)gGLActive[GLEntry_glGetClipPlane])
#define glColorPointer ((GLFn_glColorPointer)gGLActive[GLEntry_glColorPointer])
#define glGetDoublev ((GLFn_glGetDoublev)gGLActive[GLEntry_glGetDoublev])
#define glGetFloatv ((GLFn_glGetFloatv)gGLActive[GLEntry_glGetFloatv])
// An unbound entry returns 0, which equals GL_NO_ERROR. Loops that call it until no error is left
// therefore end when GL is not loaded, but a clean result then says nothing about the calls before
// it. When GL is loaded, it needs a current context.
#define glGetError ((GLFn_glGetError)gGLActive[GLEntry_glGetError])
#define glGetIntegerv ((GLFn_glGetIntegerv)gGLActive[GLEntry_glGetIntegerv])
#define glGetLightfv ((GLFn_glGetLightfv)gGLActive[GLEntry_glGetLightfv])
#define glGetLightiv ((GLFn_glGetLightiv)gGLActive[GLEntry_glGetLightiv])
#define glGetMapdv ((GLFn_glGetMapdv)gGLActive[GLEntry_glGetMapdv])
#define glGetMapfv ((GLFn_glGetMapfv)gGLActive[GLEntry_glGetMapfv])
#define glGetMapiv ((GLFn_glGetMapiv)gGLActive[GLEntry_glGetMapiv])
#define glGetMaterialfv ((GLFn_glGetMaterialfv)gGLActive[GLEntry_glGetMaterialfv])
#define glGetMaterialiv ((GLFn_glGetMaterialiv)gGLActive[GLEntry_glGetMaterialiv])
#define glGetPixelMapfv ((GLFn_glGetPixelMapfv)gGLActive[GLEntry_glGetPixelMapfv])
#define glGetPixelMapuiv ((GLFn_glGetPixelMapuiv)gGLActive[GLEntry_glGetPixelMapuiv])
#define glGetPixelMapusv ((GLFn_glGetPixelMapusv)gGLActive[GLEntry_glGetPixelMapusv])
#define glGetPointerv ((GLFn_glGetPointerv)gGLActive[GLEntry_glGetPointerv])
#define glGetPolygonStipple ((GLFn_glGetPolygonStipple)gGLActive[GLEntry_glGetPolygonStipple])
// Returns null when the entry is a stub, and GL also returns null on an error. Check the result
// before searching or copying it, the extension string in particular.
#define glGetString ((GLFn_glGetString)gGLActive[GLEntry_glGetString])
#define glGetTexEnvfv ((GLFn_glGetTexEnvfv)gGLActive[GLEntry_glGetTexEnvfv])
#define glGetTexEnviv ((GLFn_glGetTexEnviv)gGLActive[GLEntry_glGetTexEnviv])
#define glGetTexGendv ((GLFn_glGetTexGendv)gGLActive[GLEntry_glGetTexGendv])
#define glGetTexGenfv ((GLFn_glGetTexGenfv)gGLActive[GLEntry_glGetTexGenfv])
#define glGetTexGeniv ((GLFn_glGetTexGeniv)gGLActive[GLEntry_glGetTexGeniv])
#define glGetTexImage ((GLFn_glGetTexImage)gGLActive[GLEntry_glGetTexImage])
#define glGetTexLevelParameterfv ((GLFn_glGetTexLevelParameterfv)gGLActive[GLEntry_glGetTexLevelParameterfv])
#define glGetTexLevelParameteriv ((GLFn_glGetTexLevelParameteriv)gGLActive[GLEntry_glGetTexLevelParameteriv])
#define glGetTexParameterfv ((GLFn_glGetTexParameterfv)gGLActive[GLEntry_glGetTexParameterfv])
#define glGetTexParameteriv ((GLFn_glGetTexParameteriv)gGLActive[GLEntry_glGetTexParameteriv])
#define glHint ((GLFn_glHint)gGLActive[GLEntry_glHint])
#define glIndexd ((GLFn_glIndexd)gGLActive[GLEntry_glIndexd])
#define glIndexf ((GLFn_glIndexf)gGLActive[GLEntry_glIndexf])
#define glIndexi ((GLFn_glIndexi)gGLActive[GLEntry_glIndexi])
#define glIndexs ((GLFn_glIndexs)gGLActive[GLEntry_glIndexs])
#define glIndexub ((GLFn_glIndexub)gGLActive[GLEntry_glIndexub])
#define glIndexdv ((GLFn_glIndexdv)gGLActive[GLEntry_glIndexdv])
#define glIndexfv ((GLFn_glIndexfv)gGLActive[GLEntry_glIndexfv])
#define glIndexiv ((GLFn_glIndexiv)gGLActive[GLEntry_glIndexiv])
#define glIndexsv ((GLFn_glIndexsv)gGLActive[GLEntry_glIndexsv])
#define glIndexubv ((GLFn_glIndexubv)gGLActive[GLEntry_glIndexubv])
#define glIndexMask ((GLFn_glIndexMask)gGLActive[GLEntry_glIndexMask])
#define glIndexPointer ((GLFn_glIndexPointer)gGLActive[GLEntry_glIndexPointer])
#define glInitNames ((GLFn_glInitNames)gGLActive[GLEntry_glInitNames])
#define glInterleavedArrays ((GLFn_glInterleavedArrays)gGLActive[GLEntry_glInterleavedArrays])
#define glIsEnabled ((GLFn_glIsEnabled)gGLActive[GLEntry_glIsEnabled])
// Query entries of this kind answer GL_FALSE from a stub, so an object that exists cannot be told
// from a library that is not loaded.
#define glIsList ((GLFn_glIsList)gGLActive[GLEntry_glIsList])
#define glIsTexture ((GLFn_glIsTexture)gGLActive[GLEntry_glIsTexture])
#define glLightf ((GLFn_glLightf)gGLActive[GLEntry_glLightf])
#define glLightfv ((GLFn_glLightfv)gGLActive[GLEntry_glLightfv])
#define glLighti ((GLFn_glLighti)gGLActive[GLEntry_glLighti])
#define glLightiv ((GLFn_glLightiv)gGLActive[GLEntry_glLightiv])
#define glLightModelf ((GLFn_glLightModelf)gGLActive[GLEntry_glLightModelf])
#define glLightModelfv ((GLFn_glLightModelfv)gGLActive[GLEntry_glLightModelfv])
#define glLightModeli ((GLFn_glLightModeli)gGLActive[GLEntry_glLightModeli])
#define glLightModeliv ((GLFn_glLightModeliv)gGLActive[GLEntry_glLightModeliv])
#define glLineStipple ((GLFn_glLineStipple)gGLActive[GLEntry_glLineStipple])
#define glLineWidth ((GLFn_glLineWidth)gGLActive[GLEntry_glLineWidth])
#define glListBase ((GLFn_glListBase)gGLActive[GLEntry_glListBase])
#define glLoadIdentity ((GLFn_glLoadIdentity)gGLActive[GLEntry_glLoadIdentity])
#define glLoadMatrixd ((GLFn_glLoadMatrixd)gGLActive[GLEntry_glLoadMatrixd])
#define glLoadMatrixf ((GLFn_glLoadMatrixf)gGLActive[GLEntry_glLoadMatrixf])
#define glLoadName ((GLFn_glLoadName)gGLActive[GLEntry_glLoadName])
#define glLogicOp ((GLFn_glLogicOp)gGLActive[GLEntry_glLogicOp])
#define glMap1d ((GLFn_glMap1d)gGLActive[GLEntry_glMap1d])
#define glMap1f ((GLFn_glMap1f)gGLActive[GLEntry_glMap1f])
#define glMap2d ((GLFn_glMap2d)gGLActive[GLEntry_glMap2d])
#define glMap2f ((GLFn_glMap2f)gGLActive[GLEntry_glMap2f])
#define glMapGrid1d ((GLFn_glMapGrid1d)gGLActive[GLEntry_glMapGrid1d])
#define glMapGrid1f ((GLFn_glMapGrid1f)gGLActive[GLEntry_glMapGrid1f])
#define glMapGrid2d ((GLFn_glMapGrid2d)gGLActive[GLEntry_glMapGrid2d])
#define glMapGrid2f ((GLFn_glMapGrid2f)gGLActive[GLEntry_glMapGrid2f])
#define glMaterialf ((GLFn_glMaterialf)gGLActive[GLEntry_glMaterialf])
#define glMaterialfv ((GLFn_glMaterialfv)gGLActive[GLEntry_glMaterialfv])
#define glMateriali ((GLFn_glMateriali)gGLActive[GLEntry_glMateriali])
#define glMaterialiv ((GLFn_glMaterialiv)gGLActive[GLEntry_glMaterialiv])
#define glMatrixMode ((GLFn_glMatrixMode)gGLActive[GLEntry_glMatrixMode])
#define glMultMatrixd ((GLFn_glMultMatrixd)gGLActive[GLEntry_glMultMatrixd])
#define glMultMatrixf ((GLFn_glMultMatrixf)gGLActive[GLEntry_glMultMatrixf])
#define glNewList ((GLFn_glNewList)gGLActive[GLEntry_glNewList])
#define glNormal3b ((GLFn_glNormal3b)gGLActive[GLEntry_glNormal3b])
#define glNormal3bv ((GLFn_glNormal3bv)gGLActive[GLEntry_glNormal3bv])
#define glNormal3d ((GLFn_glNormal3d)gGLActive[GLEntry_glNormal3d])
#define glNormal3dv ((GLFn_glNormal3dv)gGLActive[GLEntry_glNormal3dv])
#define glNormal3f ((GLFn_glNormal3f)gGLActive[GLEntry_glNormal3f])
#define glNormal3fv ((GLFn_glNormal3fv)gGLActive[GLEntry_glNormal3fv])
#define glNormal3i ((GLFn_glNormal3i)gGLActive[GLEntry_glNormal3i])
#define glNormal3iv ((GLFn_glNormal3iv)gGLActive[GLEntry_glNormal3iv])
#define glNormal3s ((GLFn_glNormal3s)gGLActive[GLEntry_glNormal3s])
#define glNormal3sv ((GLFn_glNormal3sv)gGLActive[GLEntry_glNormal3sv])
#define glNormalPointer ((GLFn_glNormalPointer)gGLActive[GLEntry_glNormalPointer])
#define glOrtho ((GLFn_glOrtho)gGLActive[GLEntry_glOrtho])
#define glPassThrough ((GLFn_glPassThrough)gGLActive[GLEntry_glPassThrough])
#define glPixelMapfv ((GLFn_glPixelMapfv)gGLActive[GLEntry_glPixelMapfv])
#define glPixelMapuiv ((GLFn_glPixelMapuiv)gGLActive[GLEntry_glPixelMapuiv])
#define glPixelMapusv ((GLFn_glPixelMapusv)gGLActive[GLEntry_glPixelMapusv])
#define glPixelStoref ((GLFn_glPixelStoref)gGLActive[GLEntry_glPixelStoref])
#define glPixelStorei ((GLFn_glPixelStorei)gGLActive[GLEntry_glPixelStorei])
#define glPixelTransferf ((GLFn_glPixelTransferf)gGLActive[GLEntry_glPixelTransferf])
#define glPixelTransferi ((GLFn_glPixelTransferi)gGLActive[GLEntry_glPixelTransferi])
#define glPixelZoom ((GLFn_glPixelZoom)gGLActive[GLEntry_glPixelZoom])
#define glPointSize ((GLFn_glPointSize)gGLActive[GLEntry_glPointSize])
#define glPolygonMode ((GLFn_glPolygonMode)gGLActive[GLEntry_glPolygonMode])
#define glPolygonOffset ((GLFn_glPolygonOffset)gGLActive[GLEntry_glPolygonOffset])
#define glPolygonStipple ((GLFn_glPolygonStipple)gGLActive[GLEntry_glPolygonStipple])
// Each pop belongs to an earlier glPushAttrib, and client state such as the array pointers has its
// own stack behind glPushClientAttrib. Restoring one stack leaves the other's state as it was.
#define glPopAttrib ((GLFn_glPopAttrib)gGLActive[GLEntry_glPopAttrib])
#define glPopClientAttrib ((GLFn_glPopClientAttrib)gGLActive[GLEntry_glPopClientAttrib])
#define glPopMatrix ((GLFn_glPopMatrix)gGLActive[GLEntry_glPopMatrix])
#define glPopName ((GLFn_glPopName)gGLActive[GLEntry_glPopName])
#define glPrioritizeTextures ((GLFn_glPrioritizeTextures)gGLActive[GLEntry_glPrioritizeTextures])
#define glPushAttrib ((GLFn_glPushAttrib)gGLActive[GLEntry_glPushAttrib])
#define glPushClientAttrib ((GLFn_glPushClientAttrib)gGLActive[GLEntry_glPushClientAttrib])
#define glPushMatrix ((GLFn_glPushMatrix)gGLActive[GLEntry_glPushMatrix])
#define glPushName ((GLFn_glPushName)gGLActive[GLEntry_glPushName])
#define glRasterPos2d ((GLFn_glRasterPos2d)gGLActive[GLEntry_glRasterPos2d])
#define glRasterPos2dv ((GLFn_glRasterPos2dv)gGLActive[GLEntry_glRasterPos2dv])
#define glRasterPos2f ((GLFn_glRasterPos2f)gGLActive[GLEntry_glRasterPos2f])
#define glRasterPos2fv ((GLFn_glRasterPos2fv)gGLActive[GLEntry_glRasterPos2fv])
#define glRasterPos2i ((GLFn_glRasterPos2i)gGLActive[GLEntry_glRasterPos2i])
#define glRasterPos2iv ((GLFn_glRasterPos2iv)gGLActive[GLEntry_glRasterPos2iv])
#define glRasterPos2s ((GLFn_glRasterPos2s)gGLActive[GLEntry_glRasterPos2s])
#define glRasterPos2sv ((GLFn_glRasterPos2sv)gGLActive[GLEntry_glRasterPos2sv])
#define glRasterPos3d ((GLFn_glRasterPos3d)gGLActive[GLEntry_glRasterPos3d])
#define glRasterPos3dv ((GLFn_glRasterPos3dv)gGLActive[GLEntry_glRasterPos3dv])
#define glRasterPos3f ((GLFn_glRasterPos3f)gGLActive[GLEntry_glRasterPos3f])
#define glRasterPos3fv ((GLFn_glRasterPos3fv)gGLActive[GLEntry_glRasterPos3fv])
#define glRasterPos3i ((GLFn_glRasterPos3i)gGLActive[GLEntry_glRasterPos3i])
#define glRasterPos3iv ((GLFn_glRasterPos3iv)gGLActive[GLEntry_glRasterPos3iv])
#define glRasterPos3s ((GLFn_glRasterPos3s)gGLActive[GLEntry_glRasterPos3s])
#define glRasterPos3sv ((GLFn_glRasterPos3sv)gGLActive[GLEntry_glRasterPos3sv])
#define glRasterPos4d ((GLFn_glRasterPos4d)gGLActive[GLEntry_glRasterPos4d])
#define glRasterPos4dv ((GLFn_glRasterPos4dv)gGLActive[GLEntry_glRasterPos4dv])
#define glRasterPos4f ((GLFn_glRasterPos4f)gGLActive[GLEntry_glRasterPos4f])
#define glRasterPos4fv ((GLFn_glRasterPos4fv)gGLActive[GLEntry_glRasterPos4fv])
#define glRasterPos4i ((GLFn_glRasterPos4i)gGLActive[GLEntry_glRasterPos4i])
#define glRasterPos4iv ((GLFn_glRasterPos4iv)gGLActive[GLEntry_glRasterPos4iv])
#define glRasterPos4s ((GLFn_glRasterPos4s)gGLActive[GLEntry_glRasterPos4s])
#define glRasterPos4sv ((GLFn_glRasterPos4sv)gGLActive[GLEntry_glRasterPos4sv])
#define glReadBuffer ((GLFn_glReadBuffer)gGLActive[GLEntry_glReadBuffer])
// GL writes to the caller's memory without knowing its size. With the default pack alignment of 4,
// a row of 3 RGB bytes-per-channel pixels takes 12 bytes and not 9, so either size the buffer for
// that or set the alignment to 1 through glPixelStorei.
#define glReadPixels ((GLFn_glReadPixels)gGLActive[GLEntry_glReadPixels])
#define glRectd ((GLFn_glRectd)gGLActive[GLEntry_glRectd])
#define glRectdv ((GLFn_glRectdv)gGLActive[GLEntry_glRectdv])
#define glRectf ((GLFn_glRectf)gGLActive[GLEntry_glRectf])
#define glRectfv ((GLFn_glRectfv)gGLActive[GLEntry_glRectfv])
#define glRecti ((GLFn_glRecti)gGLActive[GLEntry_glRecti])
#define glRectiv ((GLFn_glRectiv)gGLActive[GLEntry_glRectiv])
#define glRects ((GLFn_glRects)gGLActive[GLEntry_glRects])
#define glRectsv ((GLFn_glRectsv)gGLActive[GLEntry_glRectsv])
#define glRenderMode ((GLFn_glRenderMode)gGLActive[GLEntry_glRenderMode])
#define glRotated ((GLFn_glRotated)gGLActive[GLEntry_glRotated])
#define glRotatef ((GLFn_glRotatef)gGLActive[GLEntry_glRotatef])
#define glScaled ((GLFn_glScaled)gGLActive[GLEntry_glScaled])
#define glScalef ((GLFn_glScalef)gGLActive[GLEntry_glScalef])
#define glScissor ((GLFn_glScissor)gGLActive[GLEntry_glScissor])
#define glSelectBuffer ((GLFn_glSelectBuffer)gGLActive[GLEntry_glSelectBuffer])
#define glShadeModel ((GLFn_glShadeModel)gGLActive[GLEntry_glShadeModel])
#define glStencilFunc ((GLFn_glStencilFunc)gGLActive[GLEntry_glStencilFunc])
#define glStencilMask ((GLFn_glStencilMask)gGLActive[GLEntry_glStencilMask])
#define glStencilOp ((GLFn_glStencilOp)gGLActive[GLEntry_glStencilOp])
#define glTexCoord1d ((GLFn_glTexCoord1d)gGLActive[GLEntry_glTexCoord1d])
#define glTexCoord1dv ((GLFn_glTexCoord1dv)gGLActive[GLEntry_glTexCoord1dv])
#define glTexCoord1f ((GLFn_glTexCoord1f)gGLActive[GLEntry_glTexCoord1f])
#define glTexCoord1fv ((GLFn_glTexCoord1fv)gGLActive[GLEntry_glTexCoord1fv])
#define glTexCoord1i ((GLFn_glTexCoord1i)gGLActive[GLEntry_glTexCoord1i])
#define glTexCoord1iv ((GLFn_glTexCoord1iv)gGLActive[GLEntry_glTexCoord1iv])
#define glTexCoord1s ((GLFn_glTexCoord1s)gGLActive[GLEntry_glTexCoord1s])
#define glTexCoord1sv ((GLFn_glTexCoord1sv)gGLActive[GLEntry_glTexCoord1sv])
#define glTexCoord2d ((GLFn_glTexCoord2d)gGLActive[GLEntry_glTexCoord2d])
#define glTexCoord2dv ((GLFn_glTexCoord2dv)gGLActive[GLEntry_glTexCoord2dv])
#define glTexCoord2f ((GLFn_glTexCoord2f)gGLActive[GLEntry_glTexCoord2f])
#define glTexCoord2fv ((GLFn_glTexCoord2fv)gGLActive[GLEntry_glTexCoord2fv])
#define glTexCoord2i ((GLFn_glTexCoord2i)gGLActive[GLEntry_glTexCoord2i])
#define glTexCoord2iv ((GLFn_glTexCoord2iv)gGLActive[GLEntry_glTexCoord2iv])
#define glTexCoord2s ((GLFn_glTexCoord2s)gGLActive[GLEntry_glTexCoord2s])
#define glTexCoord2sv ((GLFn_glTexCoord2sv)gGLActive[GLEntry_glTexCoord2sv])
#define glTexCoord3d ((GLFn_glTexCoord3d)gGLActive[GLEntry_glTexCoord3d])
#define glTexCoord3dv ((GLFn_glTexCoord3dv)gGLActive[GLEntry_glTexCoord3dv])
#define glTexCoord3f ((GLFn_glTexCoord3f)gGLActive[GLEntry_glTexCoord3f])
#define glTexCoord3fv ((GLFn_glTexCoord3fv)gGLActive[GLEntry_glTexCoord3fv])
#define glTexCoord3i ((GLFn_glTexCoord3i)gGLActive[GLEntry_glTexCoord3i])
#define glTexCoord3iv ((GLFn_glTexCoord3iv)gGLActive[GLEntry_glTexCoord3iv])
#define glTexCoord3s ((GLFn_glTexCoord3s)gGLActive[GLEntry_glTexCoord3s])
#define glTexCoord3sv ((GLFn_glTexCoord3sv)gGLActive[GLEntry_glTexCoord3sv])
#define glTexCoord4d ((GLFn_glTexCoord4d)gGLActive[GLEntry_glTexCoord4d])
#define glTexCoord4dv ((GLFn_glTexCoord4dv)gGLActive[GLEntry_glTexCoord4dv])
#define glTexCoord4f ((GLFn_glTexCoord4f)gGLActive[GLEntry_glTexCoord4f])
#define glTexCoord4fv ((GLFn_glTexCoord4fv)gGLActive[GLEntry_glTexCoord4fv])
#define glTexCoord4i ((GLFn_glTexCoord4i)gGLActive[GLEntry_glTexCoord4i])
#define glTexCoord4iv ((GLFn_glTexCoord4iv)gGLActive[GLEntry_glTexCoord4iv])
#define glTexCoord4s ((GLFn_glTexCoord4s)gGLActive[GLEntry_glTexCoord4s])
#define glTexCoord4sv ((GLFn_glTexCoord4sv)gGLActive[GLEntry_glTexCoord4sv])
#define glTexCoordPointer ((GLFn_glTexCoordPointer)gGLActive[GLEntry_glTexCoordPointer])
#define glTexEnvf ((GLFn_glTexEnvf)gGLActive[GLEntry_glTexEnvf])
#define glTexEnvfv ((GLFn_glTexEnvfv)gGLActive[GLEntry_glTexEnvfv])
#define glTexEnvi ((GLFn_glTexEnvi)gGLActive[GLEntry_glTexEnvi])
#define glTexEnviv ((GLFn_glTexEnviv)gGLActive[GLEntry_glTexEnviv])
#define glTexGend ((GLFn_glTexGend)gGLActive[GLEntry_glTexGend])
#define glTexGendv ((GLFn_glTexGendv)gGLActive[GLEntry_glTexGendv])
#define glTexGenf ((GLFn_glTexGenf)gGLActive[GLEntry_glTexGenf])
#define glTexGenfv ((GLFn_glTexGenfv)gGLActive[GLEntry_glTexGenfv])
#define glTexGeni ((GLFn_glTexGeni)gGLActive[GLEntry_glTexGeni])
#define glTexGeniv ((GLFn_glTexGeniv)gGLActive[GLEntry_glTexGeniv])
#define glTexImage1D ((GLFn_glTexImage1D)gGLActive[GLEntry_glTexImage1D])
// The pixel rows are read with the unpack alignment, 4 by default, so tightly packed RGB images
// whose row size is not a multiple of 4 come out skewed unless glPixelStorei sets it to 1 first.
#define glTexImage2D ((GLFn_glTexImage2D)gGLActive[GLEntry_glTexImage2D])
#define glTexParameterfv ((GLFn_glTexParameterfv)gGLActive[GLEntry_glTexParameterfv])
#define glTexParameterf ((GLFn_glTexParameterf)gGLActive[GLEntry_glTexParameterf])
#define glTexParameteriv ((GLFn_glTexParameteriv)gGLActive[GLEntry_glTexParameteriv])
#define glTexParameteri ((GLFn_glTexParameteri)gGLActive[GLEntry_glTexParameteri])
#define glTexSubImage1D ((GLFn_glTexSubImage1D)gGLActive[GLEntry_glTexSubImage1D])
#define glTexSubImage2D ((GLFn_glTexSubImage2D)gGLActive[GLEntry_glTexSubImage2D])
#define glTranslated ((GLFn_glTranslated)gGLActive[GLEntry_glTranslated])
#define glTranslatef ((GLFn_glTranslatef)gGLActive[GLEntry_glTranslatef])
#define glVertex2d ((GLFn_glVertex2d)gGLActive[GLEntry_glVertex2d])
#define glVertex2dv ((GLFn_glVertex2dv)gGLActive[GLEntry_glVertex2dv])
#define glVertex2f ((GLFn_glVertex2f)gGLActive[GLEntry_glVertex2f])
#define glVertex2fv ((GLFn_glVertex2fv)gGLActive[GLEntry_glVertex2fv])
#define glVertex2i ((GLFn_glVertex2i)gGLActive[GLEntry_glVertex2i])
#define glVertex2iv ((GLFn_glVertex2iv)gGLActive[GLEntry_glVertex2iv])
#define glVertex2s ((GLFn_glVertex2s)gGLActive[GLEntry_glVertex2s])
#define glVertex2sv ((GLFn_glVertex2sv)gGLActive[GLEntry_glVertex2sv])
#define glVertex3d ((GLFn_glVertex3d)gGLActive[GLEntry_glVertex3d])
#define glVertex3dv ((GLFn_glVertex3dv)gGLActive[GLEntry_glVertex3dv])
// Immediate-mode calls pay for a table load and an indirect call per vertex, and the compiler
// cannot inline them. For large meshes the array entries need far fewer trips through the table.
#define glVertex3f ((GLFn_glVertex3f)gGLActive[GLEntry_glVertex3f])
#define glVertex3fv ((GLFn_glVertex3fv)gGLActive[GLEntry_glVertex3fv])
#define glVertex3i ((GLFn_glVertex3i)gGLActive[GLEntry_glVertex3i])
#define glVertex3iv ((GLFn_glVertex3iv)gGLActive[GLEntry_glVertex3iv])
#define glVertex3s ((GLFn_glVertex3s)gGLActive[GLEntry_glVertex3s])
#define glVertex3sv ((GLFn_glVertex3sv)gGLActive[GLEntry_glVertex3sv])
#define glVertex4d ((GLFn_glVertex4d)gGLActive[GLEntry_glVertex4d])
#define glVertex4dv ((GLFn_glVertex4dv)gGLActive[GLEntry_glVertex4dv])
#define glVertex4f ((GLFn_glVertex4f)gGLActive[GLEntry_glVertex4f])
#define glVertex4fv ((GLFn_glVertex4fv)gGLActive[GLEntry_glVertex4fv])
#define glVertex4i ((GLFn_glVertex4i)gGLActive[GLEntry_glVertex4i])
#define glVertex4iv ((GLFn_glVertex4iv)gGLActive[GLEntry_glVertex4iv])
#define glVertex4s ((GLFn_glVertex4s)gGLActive[GLEntry_glVertex4s])
#define glVertex4sv ((GLFn_glVertex4sv)gGLActive[GLEntry_glVertex4sv])
#define glVertexPointer ((GLFn_glVertexPointer)gGLActive[GLEntry_glVertexPointer])
#define glViewport ((GLFn_glViewport)gGLActive[GLEntry_glViewport])
// The macro exists whether or not the library has the function, so using it compiles everywhere
// and proves nothing about support. The eight names from here to glFreeVertexBufferEXT are covered
// by the vertex-buffer rule of GLLoader::isOptional.
#define glAvailableVertexBufferEXT ((GLFn_glAvailableVertexBufferEXT)gGLActive[GLEntry_glAvailableVertexBufferEXT])
#define glAllocateVertexBufferEXT ((GLFn_glAllocateVertexBufferEXT)gGLActive[GLEntry_glAllocateVertexBufferEXT])
#define glLockVertexBufferEXT ((GLFn_glLockVertexBufferEXT)gGLActive[GLEntry_glLockVertexBufferEXT])
#define glUnlockVertexBufferEXT ((GLFn_glUnlockVertexBufferEXT)gGLActive[GLEntry_glUnlockVertexBufferEXT])
#define glSetVertexBufferEXT ((GLFn_glSetVertexBufferEXT)gGLActive[GLEntry_glSetVertexBufferEXT])
#define glOffsetVertexBufferEXT ((GLFn_glOffsetVertexBufferEXT)gGLActive[GLEntry_glOffsetVertexBufferEXT])
#define glFillVertexBufferEXT ((GLFn_glFillVertexBufferEXT)gGLActive[GLEntry_glFillVertexBufferEXT])
#define glFreeVertexBufferEXT ((GLFn_glFreeVertexBufferEXT)gGLActive[GLEntry_glFreeVertexBufferEXT])
// Selects the unit that glBindTexture, glEnable and glTexEnvi work on. The unit for
// glTexCoordPointer is separate and is chosen by glClientActiveTextureARB, so setting up a texture
// with its coordinate array on unit 1 needs both calls. Return both to unit 0 afterwards, or later
// single-texture code changes the wrong unit.
#define glActiveTextureARB ((GLFn_glActiveTextureARB)gGLActive[GLEntry_glActiveTextureARB])
#define glClientActiveTextureARB ((GLFn_glClientActiveTextureARB)gGLActive[GLEntry_glClientActiveTextureARB])
#define glMultiTexCoord2fARB ((GLFn_glMultiTexCoord2fARB)gGLActive[GLEntry_glMultiTexCoord2fARB])
#define glMultiTexCoord2fvARB ((GLFn_glMultiTexCoord2fvARB)gGLActive[GLEntry_glMultiTexCoord2fvARB])
#define glCompressedTexImage3DARB ((GLFn_glCompressedTexImage3DARB)gGLActive[GLEntry_glCompressedTexImage3DARB])
#define glCompressedTexImage2DARB ((GLFn_glCompressedTexImage2DARB)gGLActive[GLEntry_glCompressedTexImage2DARB])
#define glCompressedTexImage1DARB ((GLFn_glCompressedTexImage1DARB)gGLActive[GLEntry_glCompressedTexImage1DARB])
#define glCompressedTexSubImage3DARB ((GLFn_glCompressedTexSubImage3DARB)gGLActive[GLEntry_glCompressedTexSubImage3DARB])
#define glCompressedTexSubImage2DARB ((GLFn_glCompressedTexSubImage2DARB)gGLActive[GLEntry_glCompressedTexSubImage2DARB])
#define glCompressedTexSubImage1DARB ((GLFn_glCompressedTexSubImage1DARB)gGLActive[GLEntry_glCompressedTexSubImage1DARB])
#define glGetCompressedTexImageARB ((GLFn_glGetCompressedTexImageARB)gGLActive[GLEntry_glGetCompressedTexImageARB])
// Promises GL that the enabled arrays will not change until glUnlockArraysEXT, which lets the
// driver reuse transformed vertices. Writing to the arrays or moving their pointers in between
// breaks that promise, so keep the pair close around the draw calls.
#define glLockArraysEXT ((GLFn_glLockArraysEXT)gGLActive[GLEntry_glLockArraysEXT])
#define glUnlockArraysEXT ((GLFn_glUnlockArraysEXT)gGLActive[GLEntry_glUnlockArraysEXT])
#define glFogCoordfEXT ((GLFn_glFogCoordfEXT)gGLActive[GLEntry_glFogCoordfEXT])
#define glFogCoordPointerEXT ((GLFn_glFogCoordPointerEXT)gGLActive[GLEntry_glFogCoordPointerEXT])
#define glColorTableEXT ((GLFn_glColorTableEXT)gGLActive[GLEntry_glColorTableEXT])
#define glVertexArrayRangeNV ((GLFn_glVertexArrayRangeNV)gGLActive[GLEntry_glVertexArrayRangeNV])
// The CPU writes into the range while the graphics chip may still be reading it. Flushing makes
// finished writes visible to the chip, but it does not wait for the chip to finish with older
// data.
#define glFlushVertexArrayRangeNV ((GLFn_glFlushVertexArrayRangeNV)gGLActive[GLEntry_glFlushVertexArrayRangeNV])
// It carries a wgl name but belongs to the vertex array range extension, so it is not among the
// context functions bound by bindWGL. Its memory is usually slow to read back, so write it in
// order and do not read from it.
#define wglAllocateMemoryNV ((GLFn_wglAllocateMemoryNV)gGLActive[GLEntry_wglAllocateMemoryNV])
#define wglFreeMemoryNV ((GLFn_wglFreeMemoryNV)gGLActive[GLEntry_wglFreeMemoryNV])
#define glBlendColorEXT ((GLFn_glBlendColorEXT)gGLActive[GLEntry_glBlendColorEXT])
#define glBlendEquationEXT ((GLFn_glBlendEquationEXT)gGLActive[GLEntry_glBlendEquationEXT])
// The GLU library calls GL by itself and not through gGLActive. The matrix or texture calls it
// makes are therefore unseen by any replacement placed in the active table.
#define gluOrtho2D ((GLFn_gluOrtho2D)gGLActive[GLEntry_gluOrtho2D])
#define gluPerspective ((GLFn_gluPerspective)gGLActive[GLEntry_gluPerspective])
#define gluPickMatrix ((GLFn_gluPickMatrix)gGLActive[GLEntry_gluPickMatrix])
#define gluLookAt ((GLFn_gluLookAt)gGLActive[GLEntry_gluLookAt])
#define gluProject ((GLFn_gluProject)gGLActive[GLEntry_gluProject])
#define gluUnProject ((GLFn_gluUnProject)gGLActive[GLEntry_gluUnProject])
// GLU reports success as 0, unlike the WGL entries, and 0 is also what a stub returns. For this
// entry and the two mipmap builders, a zero result shows success only when GLU is bound.
#define gluScaleImage ((GLFn_gluScaleImage)gGLActive[GLEntry_gluScaleImage])
#define gluBuild1DMipmaps ((GLFn_gluBuild1DMipmaps)gGLActive[GLEntry_gluBuild1DMipmaps])
#define gluBuild2DMipmaps ((GLFn_gluBuild2DMipmaps)gGLActive[GLEntry_gluBuild2DMipmaps])
#define wglCopyContext ((GLFn_wglCopyContext)gGLActive[GLEntry_wglCopyContext])
#define wglCreateContext ((GLFn_wglCreateContext)gGLActive[GLEntry_wglCreateContext])
// Release the context with wglMakeCurrent before deleting it, and delete it before
// GLLoader::unload. After unload this name leads to a stub, and the context would stay alive.
#define wglDeleteContext ((GLFn_wglDeleteContext)gGLActive[GLEntry_wglDeleteContext])
#define wglGetCurrentContext ((GLFn_wglGetCurrentContext)gGLActive[GLEntry_wglGetCurrentContext])
#define wglGetCurrentDC ((GLFn_wglGetCurrentDC)gGLActive[GLEntry_wglGetCurrentDC])
#define wglGetProcAddress ((GLFn_wglGetProcAddress)gGLActive[GLEntry_wglGetProcAddress])
// This is the step between load and detectExtensions, since no extension string can be read
// without a current context. Passing null for both handles releases the current one. A zero result
// has to stop the start-up sequence.
#define wglMakeCurrent ((GLFn_wglMakeCurrent)gGLActive[GLEntry_wglMakeCurrent])
#define wglShareLists ((GLFn_wglShareLists)gGLActive[GLEntry_wglShareLists])
#define wglDescribeLayerPlane ((GLFn_wglDescribeLayerPlane)gGLActive[GLEntry_wglDescribeLayerPlane])
#define wglChoosePixelFormat ((GLFn_wglChoosePixelFormat)gGLActive[GLEntry_wglChoosePixelFormat])
#define wglDescribePixelFormat ((GLFn_wglDescribePixelFormat)gGLActive[GLEntry_wglDescribePixelFormat])
#define wglGetPixelFormat ((GLFn_wglGetPixelFormat)gGLActive[GLEntry_wglGetPixelFormat])
#define wglSetPixelFormat ((GLFn_wglSetPixelFormat)gGLActive[GLEntry_wglSetPixelFormat])
// Presents the back buffer, whose contents are undefined afterwards on Windows, so the next frame
// should redraw or clear all that it shows. It takes the window and not the context.
#define wglSwapBuffers ((GLFn_wglSwapBuffers)gGLActive[GLEntry_wglSwapBuffers])
#define wglGetExtensionsStringARB ((GLFn_wglGetExtensionsStringARB)gGLActive[GLEntry_wglGetExtensionsStringARB])
// Guard calls with gGLCaps.swapControl. Where the extension is absent the stub returns 0, which as
// a WGLBool reads as a refused interval and needs no further handling.
#define wglSwapIntervalEXT ((GLFn_wglSwapIntervalEXT)gGLActive[GLEntry_wglSwapIntervalEXT])
#define wglGetSwapIntervalEXT ((GLFn_wglGetSwapIntervalEXT)gGLActive[GLEntry_wglGetSwapIntervalEXT])
// The gamma entries have their own bit, WGLBindGamma3DFX, and no flag in GLCapabilities. Whether
// they can be used has to be taken from the result of bindWGLExtensions. Read the old ramp with
// this entry before setting a new one, so that it can be restored on exit.
#define wglGetDeviceGammaRamp3DFX ((GLFn_wglGetDeviceGammaRamp3DFX)gGLActive[GLEntry_wglGetDeviceGammaRamp3DFX])
#define wglSetDeviceGammaRamp3DFX ((GLFn_wglSetDeviceGammaRamp3DFX)gGLActive[GLEntry_wglSetDeviceGammaRamp3DFX])
