#pragma once
// A curve editor: control points spread evenly across the control, each dragged up or
// down with the mouse, drawn as a Catmull-Rom curve over the identity diagonal.
#include "platform/tVector.h"
#include "gui/core/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Point counts outside this range are refused (the curve needs two, and 64 is the
   /// most a value list is meant to hold).
   static constexpr S32 MinPoints = 2;
   static constexpr S32 MaxPoints = 64;

   GuiFilterCtrl();
   ~GuiFilterCtrl() override;
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   /// Every point as "%1.5f ", in order.
   std::string getValueText() const;
   /// Replaces the points and the point count; false (with an error) for a count
   /// outside MinPoints..MaxPoints, leaving both as they were.
   bool setPoints(const Vector<F32>& values);
   /// Points i / (n - 1), keeping their number.
   void identity();
   /// The curve at x (0..1), clamped to 0..1; 0 with fewer than two points.
   F32 evaluate(F32 x) const;

   S32 getControlPoints() const { return mControlPoints; }
   const Vector<F32>& getPoints() const { return mFilter; }
   S32 getDraggedPoint() const { return mCurKnot; }

   DECLARE_CONOBJECT(GuiFilterCtrl);

private:
   /// Resets the points to the identity when their number differs from the count.
   bool syncPoints();
   /// 1 - y / height for a local y clamped into the control.
   F32 valueAt(S32 localY) const;
   static bool setControlPointsField(ConsoleObject* object, const char* data);

   S32 mControlPoints;
   S32 mCurKnot;
   Vector<F32> mFilter;
};
