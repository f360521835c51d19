#pragma once
// The splash-screen bitmap: fades in from black, stays, fades out to black, timed on
// the platform's millisecond clock from the wake; raises "done" at the end and
// reports every click and key press to script as "click".
#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   GuiFadeinBitmapCtrl();
   static void initPersistFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// The black veil's alpha elapsed milliseconds after the wake; done is set once
   /// the fade-out is over. Negative times count as 0.
   static U8 veilAlpha(U32 elapsed, S32 fadeinTime, S32 waitTime, S32 fadeoutTime, bool& done);

   bool isDone() const { return mDone; }
   U32 getStartTime() const { return mStartTime; }

   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);

protected:
   U32 mStartTime;
   bool mDone;
   S32 mFadeinTime;
   S32 mWaitTime;
   S32 mFadeoutTime;
};
