// GuiFilterCtrl: control points edited with the mouse and read and written as numbers.
#include "gui/editor/guiFilterCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "math/mathKernels.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Edits a curve through evenly spaced points held in mFilter, while mControlPoints holds the
// wanted count. Setting the count field changes only that number; syncPoints, run on wake and
// before rendering, then resizes the points and resets them to the diagonal. setPoints changes
// both together, so its values survive that check. A press chooses the point in mCurKnot, drags
// rewrite its value, and release runs the console command. Rendering draws the line from evaluate
// and the squares from the stored values.
IMPLEMENT_CONOBJECT(GuiFilterCtrl);

namespace {

/// A drawing coordinate from a double, kept far inside the S32 range (not-a-number gives 0).
S32 toCoord(F64 value)
{
   // Comparisons with not-a-number are false, so clamp would hand it on, and converting it to an
   // integer is undefined.
   if (std::isnan(value))
      return 0;
   return S32(std::clamp(value, -1.0e7, 1.0e7));
}

}  // namespace

GuiFilterCtrl::GuiFilterCtrl()
   : mControlPoints(7),
     mCurKnot(0)
{
   // The size must be set before identity(), which writes only existing elements. It matches
   // mControlPoints, so the first syncPoints changes nothing.
   mFilter.setSize(7);
   identity();
}

GuiFilterCtrl::~GuiFilterCtrl() = default;

void GuiFilterCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("controlPoints", TypeS32, FIELD_OFFSET(GuiFilterCtrl, mControlPoints),
                     &GuiFilterCtrl::setControlPointsField, &ConsoleObject::defaultProtectedGetFn);
   // If a list written here has a length other than mControlPoints, the next syncPoints replaces
   // it with the diagonal.
   addField("filter", TypeF32Vector, FIELD_OFFSET(GuiFilterCtrl, mFilter));
}

bool GuiFilterCtrl::setControlPointsField(ConsoleObject* object, const char* data)
{
   GuiFilterCtrl* ctrl = static_cast<GuiFilterCtrl*>(object);
   // Text without leading digits parses as 0, which is below MinPoints and so refused.
   const long count = std::strtol(data ? data : "", nullptr, 10);
   if (count < MinPoints || count > MaxPoints)
   {
      Con::errorf("GuiFilterCtrl: controlPoints %s refused, the count must lie between %d and %d.", data ? data : "",
                  MinPoints, MaxPoints);
      return false;
   }
   ctrl->mControlPoints = S32(count);
   // The count is stored here, so success returns false just as a refusal does; the result does
   // not tell them apart. The points themselves wait for syncPoints.
   return false;
}

void GuiFilterCtrl::identity()
{
   const U32 n = mFilter.size();
   // Five points become 0, 0.25, 0.5, 0.75 and 1. A single point gets 0, which avoids dividing by
   // zero.
   for (U32 i = 0; i < n; i++)
      mFilter[i] = n > 1 ? F32(i) / F32(n - 1) : 0.0f;
}

bool GuiFilterCtrl::syncPoints()
{
   // Equal counts must leave the points alone, since this runs before each render and would
   // otherwise wipe the user's edits.
   if (mFilter.size() == U32(mControlPoints))
      return false;
   mFilter.setSize(U32(mControlPoints));
   identity();
   return true;
}

bool GuiFilterCtrl::setPoints(const Vector<F32>& values)
{
   const U32 n = values.size();
   if (n < U32(MinPoints) || n > U32(MaxPoints))
   {
      Con::errorf("GuiFilterCtrl::setValue() - %u points refused, the count must lie between %d and %d.", n,
                  MinPoints, MaxPoints);
      return false;
   }
   mFilter = values;
   // Keeping the count equal to the new size stops syncPoints from resetting the values just
   // stored.
   mControlPoints = S32(n);
   return true;
}

std::string GuiFilterCtrl::getValueText() const
{
   std::string text;
   char number[64];
   for (U32 i = 0; i < mFilter.size(); i++)
   {
      std::snprintf(number, sizeof(number), "%1.5f ", F64(mFilter[i]));
      text += number;
   }
   return text;
}

F32 GuiFilterCtrl::evaluate(F32 x) const
{
   const S32 n = S32(mFilter.size());
   if (n < 2)
      return 0.0f;
   // The negated test also sends not-a-number to 0, so the index below is computed from a value in
   // 0..1.
   if (x > 1.0f)
      x = 1.0f;
   else if (!(x > 0.0f))
      x = 0.0f;
   const F32 s = x * F32(n - 1);
   // The last segment is used for x = 1 itself, so i + 1 stays a valid index.
   const S32 i = std::min(S32(std::floor(s)), n - 2);
   // With five points and x = 0.6, s is 2.4, so i is 2 and t is 0.4: the result lies between
   // points 2 and 3.
   const F32 t = s - F32(i);
   const F32 p1 = mFilter[i];
   const F32 p2 = mFilter[i + 1];
   // The end segments lack an outer neighbour, so one is extended in a straight line: first points
   // 0.2 and 0.5 give p0 = -0.1.
   const F32 p0 = i > 0 ? mFilter[i - 1] : 2.0f * mFilter[0] - mFilter[1];
   const F32 p3 = i + 2 < n ? mFilter[i + 2] : 2.0f * p2 - p1;
   const F32 value = gMathKernels.catmullRom(t, p0, p1, p2, p3);
   // A Catmull-Rom curve can overshoot its points, and stored points may themselves lie outside
   // 0..1. Not-a-number fails both tests and gives 0.
   if (value > 1.0f)
      return 1.0f;
   return value > 0.0f ? value : 0.0f;
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   syncPoints();
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   if (syncPoints())
      setUpdate();
}

F32 GuiFilterCtrl::valueAt(S32 localY) const
{
   const S32 height = std::max(mBounds.extent.y, 1);
   // Dragging above or below the control holds the point at 1 or 0. The height of at least 1 keeps
   // the division valid.
   const S32 y = std::clamp(localY, 0, height);
   return 1.0f - F32(y) / F32(height);
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
   // Pairs with the mouseUnlock in onMouseUp.
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   setFirstResponder();
   const S32 n = S32(mFilter.size());
   if (n < 1)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The nearest point column; a press past the last column takes the last point.
   F64 index = 0.0;
   if (n > 1)
   {
      const F64 step = F64(F32(mBounds.extent.x - 4) / F32(n - 1));
      // Adding half a step rounds to the nearest column. For a width of 304 and seven points the
      // step is 50, so a press at x = 74 gives 1 and one at 80 gives 2. A control too narrow for a
      // positive step uses point 0.
      index = step > 0.0 ? std::trunc((step * 0.5 + local.x) / step) : 0.0;
   }
   if (!(index > 0.0))
      index = 0.0;
   // The upper bound is applied while the index is still a double, so the conversion cannot
   // overflow.
   mCurKnot = S32(std::min(index, F64(n - 1)));
   mFilter[mCurKnot] = valueAt(local.y);
   setUpdate();
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   setFirstResponder();
   // The points may have been replaced since the press.
   if (mCurKnot < 0 || U32(mCurKnot) >= mFilter.size())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mFilter[mCurKnot] = valueAt(local.y);
   setUpdate();
}

void GuiFilterCtrl::onMouseUp(const GuiEvent&)
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   // The command runs once on release, after the lock is given up, and not for each drag step.
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluateInOwnFrame(mConsoleCommand);
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const S32 x = offset.x;
   const S32 y = offset.y;
   const S32 w = mBounds.extent.x;
   const S32 h = mBounds.extent.y;
   drawFilledRect(RectI(offset, mBounds.extent), ColorI(255, 255, 255, 255));
   drawRectOutlineFromCorners(offset, ColorI(0, 0, 0, 255), Point2I(x + w - 1, y + h - 1));

   const S32 left = x + 2;
   const S32 top = y + 2;
   const S32 width = w - 4;
   const S32 height = h - 4;

   glColor3f(0.9f, 0.9f, 0.9f);
   glBegin(GL_LINES);
   glVertex2i(left, top + height);
   glVertex2i(left + width, top);
   glEnd();

   glColor3f(0.4f, 0.4f, 0.4f);
   glBegin(GL_LINE_STRIP);
   // One vertex is made per pixel column, with x staying below 1. A control 4 pixels wide or less
   // gets no curve.
   for (S32 c = 0; c < width; c++)
   {
      const F32 value = evaluate(F32(c) / F32(width));
      glVertex2i(left + c, top + S32((1.0f - value) * F32(height)));
   }
   glEnd();

   // Values are stored unclamped, so the squares' places are bounded before conversion.
   const U32 n = mFilter.size();
   for (U32 i = 0; i < n; i++)
   {
      const F64 column = n > 1 ? F64(i) * width / F64(n - 1) : 0.0;
      const F64 row = F64(height) - F64(height) * F64(mFilter[i]);
      // Squares start from x and y, not left and top. That is 2 pixels further out, so the middle
      // of each 5-pixel square lies on its point's place in the curve area.
      drawFilledRect(RectI(x + toCoord(column), y + toCoord(row), 5, 5), ColorI(255, 0, 0, 255));
   }

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "Return a tuple containing all the values in the filter.")
{
   const std::string text = object->getValueText();
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20,
              "(f1, f2, ...)Reset the filter to use the specified points, spread equidistantly across the domain.")
{
   Vector<F32> values;
   // Object and method name take two of the arguments, so separate numbers stop at 18; longer
   // lists must come as one text.
   if (argc == 3)
   {
      // One text of numbers separated by blanks; it is counted before anything is kept.
      const char* text = argv[2];
      U32 count = 0;
      for (const char* p = text; *p;)
      {
         // Runs of blanks count as one separator, so the count matches the pieces the second loop
         // stores.
         while (*p == ' ')
            p++;
         if (!*p)
            break;
         count++;
         while (*p && *p != ' ')
            p++;
      }
      if (count > U32(GuiFilterCtrl::MaxPoints))
      {
         Con::errorf("GuiFilterCtrl::setValue() - %u points refused, the count must lie between %d and %d.", count,
                     GuiFilterCtrl::MinPoints, GuiFilterCtrl::MaxPoints);
         return;
      }
      std::string piece;
      for (const char* p = text; *p;)
      {
         while (*p == ' ')
            p++;
         if (!*p)
            break;
         const char* start = p;
         while (*p && *p != ' ')
            p++;
         piece.assign(start, size_t(p - start));
         // A piece that does not start with a number becomes 0 and still takes a place.
         values.push_back(F32(std::strtod(piece.c_str(), nullptr)));
      }
   }
   else
   {
      for (S32 i = 2; i < argc; i++)
         values.push_back(F32(std::strtod(argv[i], nullptr)));
   }
   // The lower limit is checked here: a blank text or a single number is refused and the old
   // points stay.
   object->setPoints(values);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "Reset the filtering.")
{
   object->identity();
}
