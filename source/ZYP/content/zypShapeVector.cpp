/*
 * Keeps a polygon in a box from -1 to 1 and draws it in world space as a closed run of lines over
 * an optional fill. The polygon, the polygon scale and the object size together give the drawn
 * points. A change to one of them ends in updateScaledPolygon, which rebuilds the cached copy that
 * renderObject reads. Rotation and position are applied only while drawing, so moving or turning
 * the object needs no rebuild. Polygon, scale and colour input is checked before a member changes,
 * so a refused call leaves the old shape or colour in place.
 */
#include "ZYP/content/zypShapeVector.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"

#include <cmath>

IMPLEMENT_CONOBJECT(zypShapeVector);

zypShapeVector::zypShapeVector() : mShapeTag(zypStreamTag('2', 'D', 'S', 'V'))
{
}

zypShapeVector::~zypShapeVector() = default;

// ---- Polygon ----

void zypShapeVector::setPolyScale(const char* text)
{
   const U32 words = countWords(text);
   if (words == 0)
   {
      Con::warnf("zypShapeVector::setPolyScale() - Invalid number of parameters!");
      return;
   }
   const F32 x = getStringElementNumber(text, 0);
   // One word serves both axes: "0.5" gives (0.5, 0.5), while "0.5 0.25" gives (0.5, 0.25). Words
   // after the second are ignored.
   setPolyScale(Point2F(x, words > 1 ? getStringElementNumber(text, 1) : x));
}

void zypShapeVector::setPolyScale(const Point2F& scale)
{
   // Written so that NaN fails the range test.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::warnf("zypShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", scale.x, scale.y);
      return;
   }
   // Exactly 1 is accepted. Positive infinity passes the test above and is refused here.
   if (!(scale.x <= 1.0f) || !(scale.y <= 1.0f))
   {
      Con::warnf("zypShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", scale.x,
                 scale.y);
      return;
   }
   mPolyScale = scale;
   updateScaledPolygon();
}

void zypShapeVector::setPolyPrimitive(S32 count)
{
   if (count <= 0)
   {
      Con::warnf("zypShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return;
   }
   if (count > MaxPrimitiveVertices)
   {
      Con::warnf("zypShapeVector::setPolyPrimitive() - Vertex count cannot be more than %d!", MaxPrimitiveVertices);
      return;
   }
   // The old polygon is dropped only after both limits have passed, so a refused count keeps it.
   mPolygon.clear();
   if (count == 1)
      mPolygon.push_back(Point2F(0.0f, 0.0f));
   else if (count == 4)
   {
      // The circle formula below would put four points at about 0.707 on each axis. These corners
      // reach the full box instead, so a square at scale 1 covers the whole object size.
      mPolygon.push_back(Point2F(-1.0f, -1.0f));
      mPolygon.push_back(Point2F(1.0f, -1.0f));
      mPolygon.push_back(Point2F(1.0f, 1.0f));
      mPolygon.push_back(Point2F(-1.0f, 1.0f));
   }
   else
   {
      // Starting half a step round gives a polygon with an upright edge at its right side when the
      // count is odd. For a count of 3 the step is 120 degrees and the start 60, so the angles are
      // 180, 300 and 420, giving about (-1, 0), (0.5, -0.87) and (0.5, 0.87).
      const F32 step = F32(2.0 * M_PI) / F32(count);
      const F32 start = F32(M_PI) / F32(count);
      for (S32 i = 0; i < count; i++)
      {
         const F32 angle = start + F32(i + 1) * step;
         mPolygon.push_back(Point2F(std::cos(angle), std::sin(angle)));
      }
   }
   updateScaledPolygon();
}

void zypShapeVector::setPolyCustom(S32 count, const char* definition)
{
   if (count <= 0)
   {
      Con::warnf("zypShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return;
   }
   const U32 words = countWords(definition);
   // The match must be exact: a count of 3 needs 6 words, no more and no fewer. The product is
   // taken in 64 bits so that a large count cannot overflow it.
   if (U64(words) != U64(count) * 2)
   {
      Con::warnf("zypShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%lld'!", S32(words),
                 (long long)count * 2);
      return;
   }
   // Points gather in a local list, so a bad coordinate halfway through leaves the current polygon
   // whole.
   Vector<Point2F> points;
   for (S32 i = 0; i < count; i++)
   {
      const Point2F p(getStringElementNumber(definition, U32(i) * 2), getStringElementNumber(definition, U32(i) * 2 + 1));
      // The range test is negated as a whole so that NaN, which fails every comparison, is refused
      // too.
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("zypShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                    p.x, p.y);
         return;
      }
      points.push_back(p);
   }
   mPolygon = points;
   updateScaledPolygon();
}

void zypShapeVector::setSize(const Point2F& size)
{
   // The parent must store the new size first, because updateScaledPolygon reads it back through
   // getSize.
   Parent::setSize(size);
   updateScaledPolygon();
}

void zypShapeVector::updateScaledPolygon()
{
   // Half the size is used because the polygon spans two units, from -1 to 1. With size (10, 4)
   // and scale (0.5, 1), the point (1, -1) becomes (5 * 0.5 * 1, 2 * 1 * -1) = (2.5, -2).
   const Point2F half = getSize() * 0.5f;
   mScaledPolygon.setSize(mPolygon.size());
   for (U32 i = 0; i < mPolygon.size(); i++)
      mScaledPolygon[i] = Point2F(half.x * mPolyScale.x * mPolygon[i].x, half.y * mPolyScale.y * mPolygon[i].y);
}

// ---- Colours ----

bool zypShapeVector::readColour(const char* text, ColorF& colour)
{
   const U32 words = countWords(text);
   if (words < 3)
      return false;
   // A missing fourth word means opaque. Components are neither clamped nor tested for being
   // finite here; the callers do the second.
   colour.set(getStringElementNumber(text, 0), getStringElementNumber(text, 1), getStringElementNumber(text, 2),
              words > 3 ? getStringElementNumber(text, 3) : 1.0f);
   return true;
}

void zypShapeVector::setLineColourString(const char* text)
{
   // Parsing into a local keeps the old colour on failure. The four components are summed for the
   // check because one NaN or infinity makes the whole sum not finite, so a single test covers
   // them all.
   ColorF colour;
   if (!readColour(text, colour))
      Con::warnf("zypShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
   else if (checkFinite("setLineColourString", text, colour.red + colour.green + colour.blue + colour.alpha))
      mLineColour = colour;
}

void zypShapeVector::setFillColourString(const char* text)
{
   // The colour is stored whether or not fill mode is on, so it can be set before the fill is
   // switched on.
   ColorF colour;
   if (!readColour(text, colour))
      Con::warnf("zypShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
   else if (checkFinite("setFillColourString", text, colour.red + colour.green + colour.blue + colour.alpha))
      mFillColour = colour;
}

void zypShapeVector::setLineAlpha(F32 alpha)
{
   // Null is passed for the text because there is only a number to report. A finite alpha outside
   // 0 to 1 is stored as given.
   if (checkFinite("setLineAlpha", nullptr, alpha))
      mLineColour.alpha = alpha;
}

void zypShapeVector::setFillAlpha(F32 alpha)
{
   if (checkFinite("setFillAlpha", nullptr, alpha))
      mFillColour.alpha = alpha;
}

bool zypShapeVector::checkFinite(const char* method, const char* text, F32 value)
{
   if (std::isfinite(value))
      return true;
   if (text)
      Con::warnf("zypShapeVector::%s() - Invalid value '%s'!", method, text);
   else
      Con::warnf("zypShapeVector::%s() - Invalid value '%g'!", method, value);
   return false;
}

// ---- Drawing ----

void zypShapeVector::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   const U32 count = mScaledPolygon.size();
   // This leaves before the parent's call as well, so a shape without points draws no debug
   // overlays either.
   if (count == 0)
      return;
   // The points are turned and placed here rather than through the model-view
   // matrix, so consecutive shapes need no matrix change between them.
   const F32 angle = getRotation() * F32(M_PI / 180.0);
   const F32 c = std::cos(angle), s = std::sin(angle);
   const Point2F& at = getPosition();
   // Turns a point about the object's origin, then moves it to the object's position. At 90
   // degrees and position (10, 5), the point (2, 0) lands on (10, 7).
   auto world = [&](const Point2F& p) { return Point2F(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c); };
   // Quads queued by earlier objects have to be drawn before this shape, or they would come out on
   // top of it. It also has to happen before the texture and blend state change.
   zypQuadBatch::flushAll();
   glDisable(GL_TEXTURE_2D);
   setBlendOptions();
   if (mFillMode)
   {
      // The fill is drawn before the lines so that the outline stays visible on top of it.
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glColor4f(mFillColour.red, mFillColour.green, mFillColour.blue, mFillColour.alpha);
      glBegin(GL_POLYGON);
      for (const Point2F& p : mScaledPolygon)
      {
         const Point2F w = world(p);
         glVertex2f(w.x, w.y);
      }
      glEnd();
   }
   glColor4f(mLineColour.red, mLineColour.green, mLineColour.blue, mLineColour.alpha);
   glBegin(GL_LINES);
   // The index runs up to count itself, and the modulo brings the last end point back to the
   // first. Four points give the segments 0-1, 1-2, 2-3 and 3-0.
   for (U32 i = 1; i <= count; i++)
   {
      const Point2F a = world(mScaledPolygon[i - 1]);
      const Point2F b = world(mScaledPolygon[i % count]);
      glVertex2f(a.x, a.y);
      glVertex2f(b.x, b.y);
   }
   glEnd();
   // The current colour outlasts this call in GL, so white is put back to keep the line colour
   // from tinting what is drawn next.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   Parent::renderObject(render, visible);
}

// ---- Stream block ----

struct zypShapeVectorStream
{
   // The component order must stay the same as in writeColour. Reading stops at the first failure.
   static bool readColour(zypBlockReader& in, ColorF& c)
   {
      return in.read(c.red) && in.read(c.green) && in.read(c.blue) && in.read(c.alpha);
   }
   static bool writeColour(Stream& stream, const ColorF& c)
   {
      return stream.write(c.red) && stream.write(c.green) && stream.write(c.blue) && stream.write(c.alpha);
   }

   // Everything is read into locals before the shape is touched, so a stream that ends early
   // leaves the polygon, scale and colours as they were. The 8 given to readCount is the size of
   // one point, two 4-byte floats.
   static bool load(zypShapeVector& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypShapeVector");
      U32 count;
      Point2F scale;
      U8 fill;
      ColorF fillColour, lineColour;
      // The count is checked against the bytes left before it sizes the polygon.
      if (!in.readCount(count, 8, 0x7FFFFFFF) || !in.read(scale) || !in.read(fill) || !readColour(in, fillColour) ||
          !readColour(in, lineColour))
         return false;
      Vector<Point2F> points;
      points.setSize(count);
      for (Point2F& p : points)
         if (!in.read(p))
            return false;
      s.mPolyScale = scale;
      s.mFillMode = fill != 0;
      s.mFillColour = fillColour;
      s.mLineColour = lineColour;
      s.mPolygon = points;
      // The scaled points are not in the stream, so they are rebuilt from what was just loaded and
      // the current size.
      s.updateScaledPolygon();
      return true;
   }
   static bool save(zypShapeVector& s, Stream& stream, U32, U32)
   {
      // The order here is the format that load expects: count, scale, fill byte, fill colour, line
      // colour, then the points. A change on one side needs the same change on the other.
      if (!stream.write(U32(s.mPolygon.size())) || !stream.write(s.mPolyScale.x) || !stream.write(s.mPolyScale.y) ||
          !stream.write(U8(s.mFillMode ? 1 : 0)) || !writeColour(stream, s.mFillColour) ||
          !writeColour(stream, s.mLineColour))
         return false;
      for (const Point2F& p : s.mPolygon)
         if (!stream.write(p.x) || !stream.write(p.y))
            return false;
      return true;
   }
};

namespace {

const char* const Who = "zypShapeVector";
const U32 ShapeVersion = 1;
const zypStreamVersionEntry<zypShapeVector> ShapeVersions[] = {
   {1, false, &zypShapeVectorStream::load, &zypShapeVectorStream::save},
};

}  // namespace

bool zypShapeVector::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // An object reached twice in one save pass is written once; the second call reports success
   // without writing. Each pass therefore needs a new key, and not 0, which is the starting value
   // of the mark.
   if (saveKey == mShapeLastSaveKey)
      return true;
   mShapeLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mShapeTag, ShapeVersions, ShapeVersion, saveKey, serial);
}

bool zypShapeVector::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // The parent's block comes first in the stream, as saveStream wrote it, so it has to be read
   // first.
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mShapeTag, ShapeVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

ConsoleMethod(zypShapeVector, setPolyScale, void, 3, 3, "(widthScale / [heightScale]) - Sets the polygon scale.")
{
   // The console puts the method name and the object in argv[0] and argv[1], so script arguments
   // start at argv[2]. Both scales arrive as one string.
   object->setPolyScale(argv[2]);
}

ConsoleMethod(zypShapeVector, setPolyPrimitive, void, 3, 3, "(vertexCount) - Sets a regular polygon primitive.")
{
   object->setPolyPrimitive(zypReadInt(argv[2]));
}

ConsoleMethod(zypShapeVector, setPolyCustom, void, 4, 4, "(poly-count, poly-Definition$) - Sets Custom Polygon.")
{
   object->setPolyCustom(zypReadInt(argv[2]), argv[3]);
}

ConsoleMethod(zypShapeVector, setLineColour, void, 3, 3, "(R / G / B / [A]) - Sets the Rendering Line Colour.")
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(zypShapeVector, setLineColor, void, 3, 3, "(R / G / B / [A]) - Sets the Rendering Line Color.")
{
   // Both spellings lead to the same setter, so its warnings name setLineColourString whichever
   // was called.
   object->setLineColourString(argv[2]);
}

ConsoleMethod(zypShapeVector, setLineAlpha, void, 3, 3, "(alpha) - Sets the Rendering Line Alpha (transparency).")
{
   object->setLineAlpha(zypReadFloat(argv[2]));
}

ConsoleMethod(zypShapeVector, setFillColour, void, 3, 3, "(R / G / B / [A]) - Sets the Rendering Fill Colour.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(zypShapeVector, setFillColor, void, 3, 3, "(R / G / B / [A]) - Sets the Rendering Fill Color.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(zypShapeVector, setFillAlpha, void, 3, 3, "(alpha) - Sets the Rendering Fill Alpha (transparency).")
{
   object->setFillAlpha(zypReadFloat(argv[2]));
}

ConsoleMethod(zypShapeVector, setFillMode, void, 3, 3, "(fillMode?) - Sets the Rendering Fill Mode.")
{
   object->setFillMode(zypReadBool(argv[2]));
}
