/*
 * Builds a grid of points over a rectangle and draws the bound texture through a displaced copy of
 * it. Allocation comes first and sets the grid size and strip indices; initialisation then sets
 * the extent and places the points, and drawing does nothing until that has happened. The regular
 * points serve as vertices and the displaced ones as texture coordinates, so moving a displaced
 * point shifts which part of the image appears there, not the shape drawn.
 */
#include "ygl/vectorField.h"

#include "console/console.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"

#include <cstring>

namespace {

template <class T>
T* allocArray(S32 count)
{
   return static_cast<T*>(memoryAlloc(dsize_t(count) * sizeof(T)));
}

// Takes the pointer by reference and nulls it, so freeing twice does no harm.
template <class T>
void freeArray(T*& array)
{
   if (array)
      memoryFree(array);
   array = nullptr;
}

}  // namespace

bool VectorField::allocVectorField(S32 columns, S32 rows)
{
   destroyVectorField();
   // Strip indices reach 2 x columns - 1 and must fit 16 bits; the spacing
   // divides by columns - 1 and rows - 1.
   if (columns < 2 || rows < 2 || columns > 32768 || S64(columns) * rows > 0x1000000)
   {
      Con::errorf("VectorField::allocVectorField - a %d x %d grid cannot be made.", columns, rows);
      return false;
   }
   mColumns = columns;
   mRows = rows;
   const S32 count = columns * rows;
   mDisplacedPoints = allocArray<Point2F>(count);
   mInitialPoints = allocArray<Point2F>(count);
   mStripIndices = allocArray<U16>(2 * columns);
   // Alternates between a row and the one after it: 4 columns give 0, 4, 1, 5, 2, 6, 3, 7. One
   // list serves every pair of rows because drawing moves the array pointers instead.
   for (S32 k = 0; k < 2 * columns; k++)
      mStripIndices[k] = U16((k & 1) ? columns + k / 2 : k / 2);
   for (S32 i = 0; i < count; i++)
      mDisplacedPoints[i] = mInitialPoints[i] = Point2F(0.0f, 0.0f);
   return true;
}

// Needs a successful allocVectorField first; without one only the extent is stored. It may be
// called again to resize or reset the field, which discards earlier displacements.
void VectorField::initVectorField(F32 width, F32 height, DisplacementCallback callback)
{
   mExtentWidth = width;
   mExtentHeight = height;
   if (!mDisplacedPoints)
      return;
   freeArray(mRegularPoints);
   mRegularPoints = allocArray<Point2F>(mColumns * mRows);
   for (S32 j = 0; j < mRows; j++)
      for (S32 i = 0; i < mColumns; i++)
      {
         const S32 index = i + j * mColumns;
         // Dividing by one less than the count puts the last point on the far edge: a width of 640
         // with 5 columns gives 0, 160, 320, 480 and 640.
         Point2F p(width * F32(i) / F32(mColumns - 1), height * F32(j) / F32(mRows - 1));
         mRegularPoints[index] = p;
         mDisplacedPoints[index] = p;
         if (callback)
            callback(i, j, this, width, height, &mDisplacedPoints[index]);
      }
   // Taken after the callbacks, so the initial points hold the starting displacement rather than
   // the regular grid.
   std::memcpy(static_cast<void*>(mInitialPoints), mDisplacedPoints, sizeof(Point2F) * dsize_t(mColumns * mRows));
}

// Zero counts and null arrays make the drawing methods return at once. The extent is kept.
void VectorField::destroyVectorField()
{
   freeArray(mDisplacedPoints);
   freeArray(mRegularPoints);
   freeArray(mStripIndices);
   freeArray(mInitialPoints);
   mColumns = mRows = 0;
}

// Maps grid units straight to the viewport with y growing upwards. Both matrices are saved, so
// each call must be matched by endProjection.
void VectorField::beginProjection() const
{
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glOrtho(0.0, mExtentWidth, 0.0, mExtentHeight, -1.0, 1.0);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
}

void VectorField::endProjection() const
{
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
}

void VectorField::renderField() const
{
   if (!mRegularPoints)
      return;
   beginProjection();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   for (S32 r = 0; r < mRows - 1; r++)
   {
      // Both pointers move down one row per strip, so index 0 is the start of row r. The displaced
      // points are passed as they stand, in extent units.
      glTexCoordPointer(2, GL_FLOAT, 0, mDisplacedPoints + r * mColumns);
      glVertexPointer(2, GL_FLOAT, 0, mRegularPoints + r * mColumns);
      glDrawElements(GL_QUAD_STRIP, 2 * mColumns, GL_UNSIGNED_SHORT, mStripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   endProjection();
}

void VectorField::visualizeField() const
{
   if (!mRegularPoints)
      return;
   beginProjection();
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   // Front and back modes are saved and restored separately, since they can differ.
   GLint polygonModes[2] = {GL_FILL, GL_FILL};
   glGetIntegerv(GL_POLYGON_MODE, polygonModes);
   glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnableClientState(GL_VERTEX_ARRAY);
   for (S32 r = 0; r < mRows - 1; r++)
   {
      glVertexPointer(2, GL_FLOAT, 0, mRegularPoints + r * mColumns);
      glDrawElements(GL_QUAD_STRIP, 2 * mColumns, GL_UNSIGNED_SHORT, mStripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glPolygonMode(GL_FRONT, GLenum(polygonModes[0]));
   glPolygonMode(GL_BACK, GLenum(polygonModes[1]));

   const S32 count = mColumns * mRows;
   glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
   glBegin(GL_LINES);
   // Each line runs from a regular point to its initial position, so later changes to the
   // displaced points do not show here.
   for (S32 i = 0; i < count; i++)
   {
      glVertex2f(mRegularPoints[i].x, mRegularPoints[i].y);
      glVertex2f(mInitialPoints[i].x, mInitialPoints[i].y);
   }
   glEnd();

   glPointSize(3.0f);
   glEnable(GL_POINT_SMOOTH);
   glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
   glBegin(GL_POINTS);
   for (S32 i = 0; i < count; i++)
      glVertex2f(mRegularPoints[i].x, mRegularPoints[i].y);
   glEnd();
   glPointSize(1.0f);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   endProjection();
}
