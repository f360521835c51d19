#pragma once
// The math kernel table: every heavy operation on points, matrices, planes and boxes goes
// through these pointers, so processor-specific forms replace them without tests at the
// call sites. Math::init fills the table for the detected processor.
#include "math/mathBox.h"
#include "math/mathMatrix.h"
#include "math/mathPlane.h"
#include "math/mathPoint.h"

struct QuatF;

struct MathKernelTable
{
   /// (a x b) / c through a 64-bit product, truncated toward zero; 0 for c = 0.
   S32 (*mulDivS32)(S32 a, S32 b, S32 c);
   U32 (*mulDivU32)(U32 a, U32 b, U32 c);
   F32 (*catmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
   /// Multiplies by 1 / length (no zero test: (0, 0) becomes not-a-number).
   void (*normalizePoint2F)(Point2F* p);
   void (*normalizePoint2FTo)(Point2F* p, F32 length);
   void (*normalizeDoublePoint2)(Point2D* p);
   void (*normalizeDoublePoint2To)(Point2D* p, F64 length);
   /// Multiplies by 1 / length; a zero vector becomes (0, 0, 1).
   void (*normalizePoint3F)(Point3F* p);
   void (*normalizePoint3FTo)(Point3F* p, F32 length);
   void (*lerpPoint3F)(const Point3F* a, const Point3F* b, F32 t, Point3F* out);
   void (*normalizeDoublePoint3)(Point3D* p);
   void (*lerpDoublePoint3)(const Point3D* a, const Point3D* b, F64 t, Point3D* out);
   /// out[i] = v . (point at first + i x stride bytes).
   void (*dotPoint3FArray)(const Point3F* v, const Point3F* first, U32 count, S32 stride, F32* out);
   /// out[i] = v . (point at first + index[i] x stride bytes).
   void (*dotPoint3FIndexed)(const Point3F* v, const Point3F* first, U32 count, S32 stride, const S32* index,
                             F32* out);
   void (*quatToMatrix)(const QuatF* q, MatrixF* out);
   void (*eulerToMatrix)(const EulerF* e, MatrixF* out);
   void (*eulerPositionToMatrix)(const EulerF* e, const Point3F* p, MatrixF* out);
   void (*matrixIdentity)(MatrixF* out);
   void (*matrixInverse)(MatrixF* m);
   void (*matrixAffineInverse)(MatrixF* m);
   void (*matrixTranspose)(MatrixF* m);
   void (*matrixScale)(MatrixF* m, const Point3F* s);
   void (*matrixNormalize)(MatrixF* m);
   F32 (*matrixDeterminant)(const MatrixF* m);
   /// out = a x b; out must be neither a nor b.
   void (*matrixMultiply)(const MatrixF* a, const MatrixF* b, MatrixF* out);
   void (*matrixMulPoint4F)(const MatrixF* m, const Point4F* p, Point4F* out);
   void (*transformPlaneScaled)(const MatrixF* m, const Point3F* scale, const PlaneF* in, PlaneF* out);
   void (*transformBox)(const MatrixF* m, Point3F* min, Point3F* max);
};

/// The process-wide table. Holds the plain kernels from static initialisation on.
extern MathKernelTable gMathKernels;

/// Stores the plain implementation in every slot.
void installMathCKernels();

namespace Math {

typedef void (*LineOutput)(const char* line);
/// Where init and initFromWords print (null restores the console). Returns the previous.
LineOutput setInitOutput(LineOutput output);

/// Fills the kernel table: mask 0 uses the detected processor properties, any other mask
/// is ANDed with them. Prints the "Math Init:" block.
void init(U32 mask = 0);

/// The words of the script function mathInit (its arguments after the function name):
/// none means detect; "DETECT" detects at once and ignores the rest; "C", "FPU", "MMX",
/// "3DNOW" and "SSE" (any letter case) select extensions; other words are reported.
void initFromWords(S32 argc, const char* const* argv);

/// The usage text of the script function mathInit.
extern const char* const mathInitUsage;

}  // namespace Math

// Processor-specific matrix products; each gives exactly the plain product's results.
namespace MathKernelsSSE {
void matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out);
}
namespace MathKernels3DNow {
void matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out);
}
// The plain forms, for comparison with the installed ones.
namespace MathKernelsC {
void matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out);
void fill(MathKernelTable* table);
}
