#pragma once
// zypShapeVector: a scene object drawn untextured as a closed outline, optionally
// filled: a point, a square, a regular polygon or a custom polygon in the object's
// local unit box, stretched to its size and a polygon scale; saved as "2DSV".
#include "ZYP/core/zypSceneObject.h"

class zypShapeVector : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypShapeVector();
   ~zypShapeVector() override;

   // ---- Polygon ----
   /// One or two words ("x [y]"), each in (0, 1]; one word sets both.
   void setPolyScale(const char* text);
   void setPolyScale(const Point2F& scale);
   /// Most points setPolyPrimitive makes (a larger count is refused).
   static constexpr S32 MaxPrimitiveVertices = 65536;
   /// One point, the axis-aligned square, or n points on the unit circle.
   void setPolyPrimitive(S32 count);
   /// count points read pairwise from the words of definition, each in -1 to 1.
   void setPolyCustom(S32 count, const char* definition);
   const Vector<Point2F>& getPolygon() const { return mPolygon; }
   const Vector<Point2F>& getScaledPolygon() const { return mScaledPolygon; }
   const Point2F& getPolyScale() const { return mPolyScale; }
   /// The scene object's size change, then the scaled polygon.
   void setSize(const Point2F& size) override;

   // ---- Colours ----
   /// "R G B [A]"; fewer than three words warn and change nothing.
   void setLineColourString(const char* text);
   void setFillColourString(const char* text);
   /// Values that are not finite warn and change nothing.
   void setLineAlpha(F32 alpha);
   void setFillAlpha(F32 alpha);
   void setFillMode(bool fill) { mFillMode = fill; }
   const ColorF& getLineColour() const { return mLineColour; }
   const ColorF& getFillColour() const { return mFillColour; }
   bool getFillMode() const { return mFillMode; }

   // ---- Drawing ----
   /// The optional fill and the closed outline, then the debug overlays.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;

   // ---- Stream block ----
   /// The "2DSO" block, then the "2DSV" block (version 1).
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   DECLARE_CONOBJECT(zypShapeVector);

private:
   friend struct zypShapeVectorStream;

   ColorF mLineColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mFillColour = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   bool mFillMode = false;
   Point2F mPolyScale = Point2F(1.0f, 1.0f);
   Vector<Point2F> mPolygon;
   Vector<Point2F> mScaledPolygon;
   U32 mShapeLastSaveKey = 0;
   U32 mShapeTag;

   /// Object-space points from the polygon, the scale and the half size.
   void updateScaledPolygon();
   /// "R G B [A]" into colour; false when there are fewer than three words.
   static bool readColour(const char* text, ColorF& colour);
   /// False with "<method>() - Invalid value" when value is not finite.
   static bool checkFinite(const char* method, const char* text, F32 value);
};
