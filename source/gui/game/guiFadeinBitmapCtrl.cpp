// GuiFadeinBitmapCtrl: a bitmap under a timed black veil.
#include "gui/game/guiFadeinBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/glEntryPoints.h"
#include "platform/platform.h"

// Shows a bitmap and lays a black quad of varying opacity over it, so that the picture seems to
// come out of black and go back into it. Waking restarts the clock and clears the done flag; after
// that each pre-render asks for another frame and each render turns the elapsed milliseconds into
// a veil opacity. The same calculation raises the flag once all three phases are over.
IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

GuiFadeinBitmapCtrl::GuiFadeinBitmapCtrl()
   : mStartTime(0),
     mDone(false),
     mFadeinTime(1000),
     mWaitTime(2000),
     mFadeoutTime(1000)
{
}

void GuiFadeinBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("fadeinTime", TypeS32, FIELD_OFFSET(GuiFadeinBitmapCtrl, mFadeinTime));
   addField("waitTime", TypeS32, FIELD_OFFSET(GuiFadeinBitmapCtrl, mWaitTime));
   addField("fadeoutTime", TypeS32, FIELD_OFFSET(GuiFadeinBitmapCtrl, mFadeoutTime));
   addField("done", TypeBool, FIELD_OFFSET(GuiFadeinBitmapCtrl, mDone));
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!GuiControl::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   mStartTime = Platform::getRealMilliseconds();
   mDone = false;
   return true;
}

void GuiFadeinBitmapCtrl::onPreRender()
{
   // The veil changes with time alone, so a redraw is requested every frame.
   setUpdate();
}

U8 GuiFadeinBitmapCtrl::veilAlpha(U32 elapsed, S32 fadeinTime, S32 waitTime, S32 fadeoutTime, bool& done)
{
   // 64-bit sums keep fi + w + fo from overflowing. With times of 1000, 2000 and 1000, e = 250
   // gives 255 - 63.75, cut to 191, and e = 3500 gives 500 * 255 / 1000 = 127.
   const S64 e = elapsed;
   const S64 fi = fadeinTime > 0 ? fadeinTime : 0;
   const S64 w = waitTime > 0 ? waitTime : 0;
   const S64 fo = fadeoutTime > 0 ? fadeoutTime : 0;
   if (e < fi)
      return U8(S32(255.0 - F64(e) / F64(fi) * 255.0));
   if (e < fi + w)
      return 0;
   if (e < fi + w + fo)
      return U8((e - w - fi) * 255 / fo);
   done = true;
   // Without a fade-out the picture stays visible at the end instead of turning black.
   return fo != 0 ? 255 : 0;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // The unsigned difference stays right when the millisecond clock wraps.
   const U32 elapsed = Platform::getRealMilliseconds() - mStartTime;
   const U8 alpha = veilAlpha(elapsed, mFadeinTime, mWaitTime, mFadeoutTime, mDone);

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(0, 0, 0, alpha);
   glRecti(offset.x, offset.y, offset.x + mBounds.extent.x, offset.y + mBounds.extent.y);
   glDisable(GL_BLEND);
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&)
{
   if (isMethod("click"))
      Con::executef(this, 1, "click");
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&)
{
   if (isMethod("click"))
      Con::executef(this, 1, "click");
   return true;
}
