// The plain kernels: portable C++ for every slot of the kernel table.
#include "math/mathKernels.h"
#include "math/mathQuat.h"

#include <cmath>

namespace {

S32 mulDivS32(S32 a, S32 b, S32 c)
{
   // The 64-bit product cannot overflow and the 64-bit quotient cannot trap; a quotient out
   // of the 32-bit range wraps.
   if (c == 0)
      return 0;
   // 7 x -3 / 2 gives -10. 2147483647 x 2 / 1 is 4294967294, which wraps to -2.
   return S32((S64(a) * S64(b)) / S64(c));
}

U32 mulDivU32(U32 a, U32 b, U32 c)
{
   if (c == 0)
      return 0;
   // A quotient above 32 bits keeps its low 32 bits.
   return U32((U64(a) * U64(b)) / U64(c));
}

F32 catmullRom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   // The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
   // With points 0, 0, 1, 1 and t = 0.5 the sum is 0.5 x (0.5 + 0.75 - 0.25) = 0.5.
   return 0.5f * (2.0f * p1 + t * (p2 - p0) + t * t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                  t * t * t * (3.0f * p1 - 3.0f * p2 + p3 - p0));
}

void normalizePoint2F(Point2F* p)
{
   const F32 factor = 1.0f / std::sqrt(p->x * p->x + p->y * p->y);
   p->x *= factor;
   p->y *= factor;
}

void normalizePoint2FTo(Point2F* p, F32 length)
{
   // Scales to the new length in one step: (3, 4) with length 10 has factor 10 / 5 = 2 and becomes
   // (6, 8). The vector must not be zero.
   const F32 factor = length / std::sqrt(p->x * p->x + p->y * p->y);
   p->x *= factor;
   p->y *= factor;
}

void normalizeDoublePoint2(Point2D* p)
{
   const F64 factor = 1.0 / std::sqrt(p->x * p->x + p->y * p->y);
   p->x *= factor;
   p->y *= factor;
}

void normalizeDoublePoint2To(Point2D* p, F64 length)
{
   const F64 factor = length / std::sqrt(p->x * p->x + p->y * p->y);
   p->x *= factor;
   p->y *= factor;
}

void normalizePoint3F(Point3F* p)
{
   const F32 squared = p->x * p->x + p->y * p->y + p->z * p->z;
   // Tested on the squared length, so a vector so small that its squares underflow to 0 also takes
   // the fixed direction.
   if (squared == 0.0f)
   {
      p->set(0.0f, 0.0f, 1.0f);
      return;
   }
   const F32 factor = 1.0f / std::sqrt(squared);
   p->x *= factor;
   p->y *= factor;
   p->z *= factor;
}

void normalizePoint3FTo(Point3F* p, F32 length)
{
   // There is no fallback direction here as in normalizePoint3F, so the caller must pass a
   // non-zero vector.
   const F32 factor = length / std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z);
   p->x *= factor;
   p->y *= factor;
   p->z *= factor;
}

void lerpPoint3F(const Point3F* a, const Point3F* b, F32 t, Point3F* out)
{
   // t is not limited, so values outside 0 to 1 extrapolate. Each component is read before it is
   // written, so out may be a or b.
   const F32 s = 1.0f - t;
   out->x = s * a->x + t * b->x;
   out->y = s * a->y + t * b->y;
   out->z = s * a->z + t * b->z;
}

void normalizeDoublePoint3(Point3D* p)
{
   // Unlike the F32 form, this one has no zero test; the vector must have a length.
   const F64 factor = 1.0 / std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z);
   p->x *= factor;
   p->y *= factor;
   p->z *= factor;
}

void lerpDoublePoint3(const Point3D* a, const Point3D* b, F64 t, Point3D* out)
{
   const F64 s = 1.0 - t;
   out->x = s * a->x + t * b->x;
   out->y = s * a->y + t * b->y;
   out->z = s * a->z + t * b->z;
}

inline const Point3F* pointAt(const Point3F* first, S64 offset)
{
   // The offset counts bytes, not points, so the points may sit inside larger records. It is 64
   // bits wide because index times stride can pass the 32-bit range.
   return reinterpret_cast<const Point3F*>(reinterpret_cast<const U8*>(first) + offset);
}

inline F32 dotWith(const Point3F& v, const Point3F* p)
{
   return v.x * p->x + v.y * p->y + v.z * p->z;
}

void dotPoint3FArray(const Point3F* v, const Point3F* first, U32 count, S32 stride, F32* out)
{
   // A local copy, so results written to out cannot change the vector halfway through.
   const Point3F vec = *v;
   U32 i = 0;
   for (; i + 4 <= count; i += 4)
   {
      out[i] = dotWith(vec, pointAt(first, S64(i) * stride));
      out[i + 1] = dotWith(vec, pointAt(first, S64(i + 1) * stride));
      out[i + 2] = dotWith(vec, pointAt(first, S64(i + 2) * stride));
      out[i + 3] = dotWith(vec, pointAt(first, S64(i + 3) * stride));
   }
   // Takes the zero to three points left after the groups of four: a count of 10 makes two groups
   // and leaves two.
   for (; i < count; ++i)
      out[i] = dotWith(vec, pointAt(first, S64(i) * stride));
}

void dotPoint3FIndexed(const Point3F* v, const Point3F* first, U32 count, S32 stride, const S32* index, F32* out)
{
   const Point3F vec = *v;
   U32 i = 0;
   for (; i + 4 <= count; i += 4)
   {
      // Results follow the order of the index list, not of the points. An index may repeat, and a
      // negative one reaches back before first.
      out[i] = dotWith(vec, pointAt(first, S64(index[i]) * stride));
      out[i + 1] = dotWith(vec, pointAt(first, S64(index[i + 1]) * stride));
      out[i + 2] = dotWith(vec, pointAt(first, S64(index[i + 2]) * stride));
      out[i + 3] = dotWith(vec, pointAt(first, S64(index[i + 3]) * stride));
   }
   for (; i < count; ++i)
      out[i] = dotWith(vec, pointAt(first, S64(index[i]) * stride));
}

void matrixIdentity(MatrixF* out)
{
   F32* m = out->m;
   for (U32 i = 0; i < 16; ++i)
      m[i] = 0.0f;
   // Slot row x 4 + column holds an entry, so the diagonal is every fifth slot.
   m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The matrix's rows are the transpose of the usual column-vector rotation of q.
void quatToMatrix(const QuatF* q, MatrixF* out)
{
   F32* m = out->m;
   // The doubled terms assume a unit quaternion; another length would not give a pure rotation. A
   // quarter turn about z, (0, 0, 0.7071, 0.7071), makes zz and wz about 1, so the first row is
   // (0, 1, 0) and the second (-1, 0, 0).
   const F32 xs = q->x * 2.0f, ys = q->y * 2.0f, zs = q->z * 2.0f;
   const F32 wx = q->w * xs, wy = q->w * ys, wz = q->w * zs;
   const F32 xx = q->x * xs, xy = q->x * ys, xz = q->x * zs;
   const F32 yy = q->y * ys, yz = q->y * zs, zz = q->z * zs;

   m[0] = 1.0f - (yy + zz);
   m[1] = xy + wz;
   m[2] = xz - wy;
   m[3] = 0.0f;
   m[4] = xy - wz;
   m[5] = 1.0f - (xx + zz);
   m[6] = yz + wx;
   m[7] = 0.0f;
   m[8] = xz + wy;
   m[9] = yz - wx;
   m[10] = 1.0f - (xx + yy);
   m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

// 3x3 of Y x X x Z with X = (1,0,0)(0,cx,sx)(0,-sx,cx), Y = (cy,0,-sy)(0,1,0)(sy,0,cy),
// Z = (cz,sz,0)(-sz,cz,0)(0,0,1); a single non-zero angle takes its axis matrix directly.
void eulerToMatrix(const EulerF* e, MatrixF* out)
{
   F32* m = out->m;
   // The branches below write only rotation entries and rely on the identity for the rest,
   // including a zero translation.
   matrixIdentity(out);
   const bool hasX = e->x != 0.0f, hasY = e->y != 0.0f, hasZ = e->z != 0.0f;
   const S32 axes = S32(hasX) + S32(hasY) + S32(hasZ);
   if (axes == 0)
      return;
   // One angle needs one sine and cosine instead of three. The general products below reduce to
   // the same entries when the other two angles are 0.
   if (axes == 1)
   {
      if (hasX)
      {
         const F32 c = std::cos(e->x), s = std::sin(e->x);
         m[5] = c;
         m[6] = s;
         m[9] = -s;
         m[10] = c;
      }
      else if (hasY)
      {
         const F32 c = std::cos(e->y), s = std::sin(e->y);
         m[0] = c;
         m[2] = -s;
         m[8] = s;
         m[10] = c;
      }
      else
      {
         const F32 c = std::cos(e->z), s = std::sin(e->z);
         m[0] = c;
         m[1] = s;
         m[4] = -s;
         m[5] = c;
      }
      return;
   }
   // Angles are in radians. With x and z a quarter turn and y zero, the rows come out, up to
   // rounding, as (0, 1, 0), (0, 0, 1) and (1, 0, 0).
   const F32 cx = std::cos(e->x), sx = std::sin(e->x);
   const F32 cy = std::cos(e->y), sy = std::sin(e->y);
   const F32 cz = std::cos(e->z), sz = std::sin(e->z);
   m[0] = cy * cz - sx * sy * sz;
   m[1] = sx * sy * cz + cy * sz;
   m[2] = -cx * sy;
   m[4] = -cx * sz;
   m[5] = cx * cz;
   m[6] = sx;
   m[8] = sy * cz + sx * cy * sz;
   m[9] = sy * sz - sx * cy * cz;
   m[10] = cx * cy;
}

void eulerPositionToMatrix(const EulerF* e, const Point3F* p, MatrixF* out)
{
   eulerToMatrix(e, out);
   // The translation is the fourth column. It must be stored after eulerToMatrix, which resets the
   // whole matrix.
   out->m[3] = p->x;
   out->m[7] = p->y;
   out->m[11] = p->z;
}

F32 matrixDeterminant(const MatrixF* mat)
{
   const F32* m = mat->m;
   // Expands the upper 3x3 along its first column; translation and bottom row play no part. A
   // scale of 2, 3, 4 gives 24.
   return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
          m[8] * (m[1] * m[6] - m[2] * m[5]);
}

void matrixInverse(MatrixF* mat)
{
   F32* m = mat->m;
   const F32 det = matrixDeterminant(mat);
   // The determinant must not be 0, since it is not tested before the division.
   const F32 inv = 1.0f / det;
   // The cofactors go to a separate array because later ones still read entries that storing in
   // place would have overwritten.
   F32 r[9];
   r[0] = (m[5] * m[10] - m[6] * m[9]) * inv;
   r[1] = (m[2] * m[9] - m[1] * m[10]) * inv;
   r[2] = (m[1] * m[6] - m[2] * m[5]) * inv;
   r[3] = (m[6] * m[8] - m[4] * m[10]) * inv;
   r[4] = (m[0] * m[10] - m[2] * m[8]) * inv;
   r[5] = (m[2] * m[4] - m[0] * m[6]) * inv;
   r[6] = (m[4] * m[9] - m[5] * m[8]) * inv;
   r[7] = (m[1] * m[8] - m[0] * m[9]) * inv;
   r[8] = (m[0] * m[5] - m[1] * m[4]) * inv;

   const F32 tx = m[3], ty = m[7], tz = m[11];
   m[0] = r[0];
   m[1] = r[1];
   m[2] = r[2];
   m[4] = r[3];
   m[5] = r[4];
   m[6] = r[5];
   m[8] = r[6];
   m[9] = r[7];
   m[10] = r[8];
   // Undoes the translation through the inverted 3x3: a scale of 2 with translation 6 on x becomes
   // 0.5 and -3. The bottom row is left alone and taken to be (0, 0, 0, 1).
   m[3] = -(r[0] * tx + r[1] * ty + r[2] * tz);
   m[7] = -(r[3] * tx + r[4] * ty + r[5] * tz);
   m[11] = -(r[6] * tx + r[7] * ty + r[8] * tz);
}

void matrixAffineInverse(MatrixF* mat)
{
   F32* m = mat->m;
   // Transposing inverts the 3x3 only if it is a pure rotation; a scale of 2 would stay 2. Use
   // matrixInverse for scaled matrices.
   const F32 tx = m[3], ty = m[7], tz = m[11];
   F32 t;
   t = m[1]; m[1] = m[4]; m[4] = t;
   t = m[2]; m[2] = m[8]; m[8] = t;
   t = m[6]; m[6] = m[9]; m[9] = t;
   // Reads the entries as already transposed, so the swaps must come first.
   m[3] = -(m[0] * tx + m[1] * ty + m[2] * tz);
   m[7] = -(m[4] * tx + m[5] * ty + m[6] * tz);
   m[11] = -(m[8] * tx + m[9] * ty + m[10] * tz);
}

void matrixTranspose(MatrixF* mat)
{
   F32* m = mat->m;
   // Each slot above the diagonal with its mirror below. A pair listed twice would be swapped
   // back.
   static const U8 pairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
   for (const auto& pair : pairs)
   {
      const F32 t = m[pair[0]];
      m[pair[0]] = m[pair[1]];
      m[pair[1]] = t;
   }
}

void matrixScale(MatrixF* mat, const Point3F* s)
{
   F32* m = mat->m;
   for (U32 row = 0; row < 4; ++row)
   {
      // Scales the first three columns, so points are scaled before the matrix turns and moves
      // them. The translation in column 3 keeps its value.
      m[row * 4] *= s->x;
      m[row * 4 + 1] *= s->y;
      m[row * 4 + 2] *= s->z;
   }
}

void matrixNormalize(MatrixF* mat)
{
   Point3F col0 = mat->getColumn(0);
   Point3F col1 = mat->getColumn(1);
   // Column 0 keeps its direction; column 2 is rebuilt from the first two and column 1 then
   // squared against both. The old column 2 is not used, so a mirrored matrix loses its mirroring.
   // Columns (2, 0, 0) and (1, 3, 0) end as (1, 0, 0) and (0, 1, 0), with (0, 0, 1) as the third.
   Point3F col2 = Math::cross(col0, col1);
   col1 = Math::cross(col2, col0);
   normalizePoint3F(&col0);
   normalizePoint3F(&col1);
   normalizePoint3F(&col2);
   mat->setColumn(0, col0);
   mat->setColumn(1, col1);
   mat->setColumn(2, col2);
}

void matrixMulPoint4F(const MatrixF* mat, const Point4F* p, Point4F* out)
{
   const F32* m = mat->m;
   // Copied first, so out may be the same point as p. A w of 1 applies the translation, a w of 0
   // leaves it out.
   const Point4F in = *p;
   out->x = m[0] * in.x + m[1] * in.y + m[2] * in.z + m[3] * in.w;
   out->y = m[4] * in.x + m[5] * in.y + m[6] * in.z + m[7] * in.w;
   out->z = m[8] * in.x + m[9] * in.y + m[10] * in.z + m[11] * in.w;
   out->w = m[12] * in.x + m[13] * in.y + m[14] * in.z + m[15] * in.w;
}

void transformPlaneScaled(const MatrixF* mat, const Point3F* scale, const PlaneF* in, PlaneF* out)
{
   const F32* m = mat->m;
   // The normal goes through the inverse scale, then the rotation.
   const Point3F n(in->x / scale->x, in->y / scale->y, in->z / scale->z);
   Point3F normal(m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
                  m[8] * n.x + m[9] * n.y + m[10] * n.z);
   // The division by the scale changed the normal's length, and the distance below needs a unit
   // normal.
   normalizePoint3F(&normal);

   // A point of the plane, scaled and then moved by the whole transform.
   const Point3F p(-in->d * in->x * scale->x, -in->d * in->y * scale->y, -in->d * in->z * scale->z);
   // The point is -d times the normal, which lies on the plane only if the incoming normal has
   // unit length.
   const Point3F moved = mat->mulPoint(p);
   out->x = normal.x;
   out->y = normal.y;
   out->z = normal.z;
   // Solves normal . point + d = 0. Normal (0, 0, 1) with d = -2, scaled by 3 and moved up by 1,
   // takes the point from z = 2 to 6 to 7, so d is -7.
   out->d = -Math::dot(normal, moved);
}

void transformBox(const MatrixF* mat, Point3F* min, Point3F* max)
{
   const F32* m = mat->m;
   const Point3F oldMin = *min, oldMax = *max;
   // Both corners start at the translation and grow by one matrix entry at a time, which bounds
   // the turned box without transforming its eight corners.
   Point3F newMin(m[3], m[7], m[11]);
   Point3F newMax = newMin;
   for (U32 r = 0; r < 3; ++r)
      for (U32 c = 0; c < 3; ++c)
      {
         const F32 a = m[r * 4 + c] * oldMin[c];
         const F32 b = m[r * 4 + c] * oldMax[c];
         // A negative entry swaps the ends: -1 on the range 2 to 5 gives -2 and -5, so -5 goes to
         // the minimum and -2 to the maximum.
         if (a < b)
         {
            newMin[r] += a;
            newMax[r] += b;
         }
         else
         {
            newMin[r] += b;
            newMax[r] += a;
         }
      }
   *min = newMin;
   *max = newMax;
}

}  // namespace

void MathKernelsC::matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out)
{
   const F32* x = a->m;
   const F32* y = b->m;
   F32* o = out->m;
   for (U32 r = 0; r < 4; ++r)
   {
      const F32* row = x + r * 4;
      // Row r of a and the columns of b are still being read while o is written, which is why out
      // must be a separate matrix. The processor forms add the four products in this same order;
      // changing it could make their results differ in the last bits.
      for (U32 c = 0; c < 4; ++c)
         o[r * 4 + c] = row[0] * y[c] + row[1] * y[4 + c] + row[2] * y[8 + c] + row[3] * y[12 + c];
   }
}

void MathKernelsC::fill(MathKernelTable* table)
{
   // Slots are assigned by name here but by position in the gMathKernels initialiser, which must
   // follow the order of the struct. A new kernel has to be added in both places.
   table->mulDivS32 = mulDivS32;
   table->mulDivU32 = mulDivU32;
   table->catmullRom = catmullRom;
   table->normalizePoint2F = normalizePoint2F;
   table->normalizePoint2FTo = normalizePoint2FTo;
   table->normalizeDoublePoint2 = normalizeDoublePoint2;
   table->normalizeDoublePoint2To = normalizeDoublePoint2To;
   table->normalizePoint3F = normalizePoint3F;
   table->normalizePoint3FTo = normalizePoint3FTo;
   table->lerpPoint3F = lerpPoint3F;
   table->normalizeDoublePoint3 = normalizeDoublePoint3;
   table->lerpDoublePoint3 = lerpDoublePoint3;
   table->dotPoint3FArray = dotPoint3FArray;
   table->dotPoint3FIndexed = dotPoint3FIndexed;
   table->quatToMatrix = quatToMatrix;
   table->eulerToMatrix = eulerToMatrix;
   table->eulerPositionToMatrix = eulerPositionToMatrix;
   table->matrixIdentity = matrixIdentity;
   table->matrixInverse = matrixInverse;
   table->matrixAffineInverse = matrixAffineInverse;
   table->matrixTranspose = matrixTranspose;
   table->matrixScale = matrixScale;
   table->matrixNormalize = matrixNormalize;
   table->matrixDeterminant = matrixDeterminant;
   // Qualified to name the public plain product, the slot that Math::init may replace afterwards.
   table->matrixMultiply = MathKernelsC::matrixMultiply;
   table->matrixMulPoint4F = matrixMulPoint4F;
   table->transformPlaneScaled = transformPlaneScaled;
   table->transformBox = transformBox;
}

// Constant-initialised, so code running during static construction already finds the
// plain kernels.
MathKernelTable gMathKernels = {
   mulDivS32,
   mulDivU32,
   catmullRom,
   normalizePoint2F,
   normalizePoint2FTo,
   normalizeDoublePoint2,
   normalizeDoublePoint2To,
   normalizePoint3F,
   normalizePoint3FTo,
   lerpPoint3F,
   normalizeDoublePoint3,
   lerpDoublePoint3,
   dotPoint3FArray,
   dotPoint3FIndexed,
   quatToMatrix,
   eulerToMatrix,
   eulerPositionToMatrix,
   matrixIdentity,
   matrixInverse,
   matrixAffineInverse,
   matrixTranspose,
   matrixScale,
   matrixNormalize,
   matrixDeterminant,
   MathKernelsC::matrixMultiply,
   matrixMulPoint4F,
   transformPlaneScaled,
   transformBox,
};

void installMathCKernels()
{
   // Also drops processor forms installed earlier, so it has to run before they are chosen, as in
   // Math::init.
   MathKernelsC::fill(&gMathKernels);
}
