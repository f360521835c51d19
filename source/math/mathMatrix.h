#pragma once
// 4 x 4 float matrix in row-major order: element (row r, column c) at index 4r + c.
// Points are column vectors (p' = M p); an affine transform keeps its rotation in the
// upper-left 3 x 3, its translation in column 3 (indices 3, 7, 11) and (0, 0, 0, 1) in row 3.
#include "math/mathBox.h"
#include "math/mathPoint.h"

class MatrixF
{
public:
   F32 m[16];

   /// The identity.
   MatrixF() { identity(); }
   explicit MatrixF(const F32* values)
   {
      for (U32 i = 0; i < 16; ++i)
         m[i] = values[i];
   }

   F32& operator[](U32 i) { return m[i]; }
   F32 operator[](U32 i) const { return m[i]; }
   F32& operator()(U32 row, U32 col) { return m[row * 4 + col]; }
   F32 operator()(U32 row, U32 col) const { return m[row * 4 + col]; }
   operator F32*() { return m; }
   operator const F32*() const { return m; }
   bool operator==(const MatrixF& o) const
   {
      for (U32 i = 0; i < 16; ++i)
         if (m[i] != o.m[i])
            return false;
      return true;
   }
   bool operator!=(const MatrixF& o) const { return !(*this == o); }

   MatrixF& identity();
   bool isIdentity() const;
   /// Rotation from Euler angles (radians), no translation.
   MatrixF& set(const EulerF& e);
   /// Rotation from Euler angles (radians) and the translation p.
   MatrixF& set(const EulerF& e, const Point3F& p);

   /// General inverse through the 3 x 3 cofactors (row 3 is kept).
   MatrixF& inverse();
   /// Inverse of a rotation plus translation.
   MatrixF& affineInverse();
   MatrixF& transpose();
   /// M := M x diag(s, 1).
   MatrixF& scale(const Point3F& s);
   /// Re-orthonormalises the rotation from columns 0 and 1.
   MatrixF& normalize();
   /// Determinant of the upper 3 x 3.
   F32 determinant() const;

   /// this := a x b (a and b may be this).
   MatrixF& mul(const MatrixF& a, const MatrixF& b);
   /// this := this x b.
   MatrixF& mul(const MatrixF& b);
   /// p := M p over all four components.
   void mul(Point4F& p) const;
   /// Transforms the box in place to the axis-aligned box holding the transformed box.
   void mul(Box3F& box) const;

   /// The point transformed by this matrix (translation included).
   Point3F mulPoint(const Point3F& p) const
   {
      return Point3F(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                     m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
   }
   /// The vector transformed by the rotation part only.
   Point3F mulVector(const Point3F& v) const
   {
      return Point3F(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                     m[8] * v.x + m[9] * v.y + m[10] * v.z);
   }

   void getColumn(U32 col, Point3F* out) const { out->set(m[col], m[col + 4], m[col + 8]); }
   Point3F getColumn(U32 col) const { return Point3F(m[col], m[col + 4], m[col + 8]); }
   void setColumn(U32 col, const Point3F& v)
   {
      m[col] = v.x;
      m[col + 4] = v.y;
      m[col + 8] = v.z;
   }
   void getRow(U32 row, Point3F* out) const { out->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
   void setRow(U32 row, const Point3F& v)
   {
      m[row * 4] = v.x;
      m[row * 4 + 1] = v.y;
      m[row * 4 + 2] = v.z;
   }
   Point3F getPosition() const { return getColumn(3); }
   void setPosition(const Point3F& p) { setColumn(3, p); }
};

static_assert(sizeof(MatrixF) == 64, "a matrix is 16 packed floats");
