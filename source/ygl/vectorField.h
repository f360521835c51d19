#pragma once
// A grid of points spread evenly over a rectangle, each of which can be
// displaced. Drawing maps the bound texture through the displaced grid, which
// bends the image (screen transitions and swirl effects).
#include "math/mathPoint.h"
#include "platform/types.h"

class VectorField
{
public:
   /// Moves the displaced point of (column, row); extent width and height given.
   typedef void (*DisplacementCallback)(S32 column, S32 row, VectorField* field, F32 width, F32 height,
                                        Point2F* displaced);

   VectorField() = default;
   VectorField(S32 columns, S32 rows) { allocVectorField(columns, rows); }
   ~VectorField() { destroyVectorField(); }
   VectorField(const VectorField&) = delete;
   VectorField& operator=(const VectorField&) = delete;

   /// Frees the old arrays and allocates the displaced points, strip indices
   /// and initial copy for a grid of columns x rows. A grid needs at least 2
   /// points each way, and columns small enough for 16-bit strip indices;
   /// other sizes are refused with an error and leave the field empty.
   bool allocVectorField(S32 columns, S32 rows);
   /// Sets the extent, allocates the regular points and fills both grids,
   /// letting callback (when given) move each displaced point.
   void initVectorField(F32 width, F32 height, DisplacementCallback callback = nullptr);
   void destroyVectorField();

   /// Draws the bound texture through the grid (the caller binds and enables it).
   void renderField() const;
   /// Draws the grid, the displacements and the points, for debugging.
   void visualizeField() const;

   S32 getColumns() const { return mColumns; }
   S32 getRows() const { return mRows; }
   F32 getWidth() const { return mExtentWidth; }
   F32 getHeight() const { return mExtentHeight; }
   /// Point (column, row) is element column + row x columns.
   Point2F* getDisplacedPoints() { return mDisplacedPoints; }
   const Point2F* getDisplacedPoints() const { return mDisplacedPoints; }
   const Point2F* getRegularPoints() const { return mRegularPoints; }
   const Point2F* getInitialPoints() const { return mInitialPoints; }
   const U16* getStripIndices() const { return mStripIndices; }
   Point2F& displaced(S32 column, S32 row) { return mDisplacedPoints[column + row * mColumns]; }

private:
   void beginProjection() const;
   void endProjection() const;

   S32 mColumns = 0;
   S32 mRows = 0;
   Point2F* mDisplacedPoints = nullptr;
   Point2F* mRegularPoints = nullptr;
   U16* mStripIndices = nullptr;
   F32 mExtentWidth = 0.0f;
   F32 mExtentHeight = 0.0f;
   Point2F* mInitialPoints = nullptr;
};
