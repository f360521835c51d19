// GuiEffectCanvas: frame capture, the effect drawing, its count-down and
// "createEffectCanvas".
#include "gui/shiny/guiEffectCanvas.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"
#include "platform/videoManager.h"
#include "platformWin32/winWindowSetup.h"
#include "ygl/gTexManager.h"
#include "ygl/vectorField.h"

// Draws the normal canvas frame without showing it, then copies it to a texture and paints it back
// through a distorted grid before the buffers are swapped. Script merely raises a request flag;
// the copy is made in the next frame, when the drawn picture is there to be read. Ticks raise a
// second flag that refreshes the copy after the effect has been drawn, and they switch the effect
// off when the count is used up. Setting new content puts that count back to 0.
IMPLEMENT_CONOBJECT(GuiEffectCanvas);

namespace {

void displaceRight(S32, S32, VectorField*, F32, F32, Point2F* point)
{
   point->x += 0.01f;
}

}  // namespace

GuiEffectCanvas::GuiEffectCanvas()
   : mEffectOn(false),
     mShowField(false),
     mCaptureAfter(false),
     mCaptureBefore(false),
     mEffectTicks(0),
     mVectorField(engineNew<VectorField>(FieldColumns, FieldRows)),
     mBlendColor(1.0f, 0.0f, 0.0f, 1.0f),
     mLastScreenSize(mBounds.extent)
{
   // The first grid spans the whole texture undisplaced; rebuildVectorField replaces it once the
   // screen size differs from the last one seen.
   mVectorField->initVectorField(1.0f, 1.0f);
}

GuiEffectCanvas::~GuiEffectCanvas()
{
   mFrameTexture.destroy();
   engineDelete(mVectorField);
}

// ---- Frame ----

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool)
{
   // The effect paints outside the areas that asked for a redraw, so the update regions are reset
   // before the base draws.
   if (mEffectOn)
      resetUpdateRegions();
   // The base must not swap, as the effect still has to be drawn into this frame.
   Parent::renderFrame(preRenderOnly, false);

   const Point2I screen(S32(Video::gCurrentMode.w), S32(Video::gCurrentMode.h));
   if (!screen.x || !screen.y)
   {
      // No mode yet: nothing was drawn and nothing can be copied.
      swapBuffers();
      return;
   }
   // The texture and grid are resized before the captures below, so that a copy made in this frame
   // already uses the new size.
   if (screen != mLastScreenSize)
   {
      rebuildVectorField();
      mLastScreenSize = screen;
   }
   // Copying ahead of renderEffect keeps the first copy free of the effect, which then shows in
   // this same frame.
   if (mCaptureBefore)
   {
      mCaptureBefore = false;
      mFrameTexture.update();
      mEffectOn = true;
   }
   if (mEffectOn)
      renderEffect();
   // This copy is taken with the effect already drawn, so the displacement and the colour build up
   // from one copy to the next.
   if (mCaptureAfter)
   {
      mFrameTexture.update();
      mCaptureAfter = false;
   }
   if (mShowField)
      mVectorField->visualizeField();
   swapBuffers();
}

void GuiEffectCanvas::renderEffect()
{
   const TextureObject* object = mFrameTexture.getTextureObject();
   if (!object || !object->texGLName || !object->texWidth || !object->texHeight)
      return;
   glDisable(GL_SCISSOR_TEST);
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &mBlendColor.red);
   if (gGLCaps.blendColor)
   {
      glBlendColorEXT(mBlendColor.red, mBlendColor.green, mBlendColor.blue, mBlendColor.alpha);
      // The result is the texture colour times the constant colour: with the initial red (1, 0, 0)
      // just the red channel remains.
      glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
      glGetFloatv(GL_BLEND_COLOR, &mBlendColor.red);
   }
   mVectorField->renderField();
   glDisable(GL_TEXTURE_2D);
}

void GuiEffectCanvas::rebuildVectorField()
{
   mFrameTexture.setUpdateRect(mBounds);
   const TextureObject* object = mFrameTexture.getTextureObject();
   // Without a texture there is no used part to span: the grid stays as it is.
   if (!object || !object->texWidth || !object->texHeight)
      return;
   // The grid covers the used part of the texture: a picture 800 wide in a texture 1024 wide gives
   // 0.78125.
   mVectorField->initVectorField(F32(object->bitmapWidth) / F32(object->texWidth),
                                 F32(object->bitmapHeight) / F32(object->texHeight), &displaceRight);
}

void GuiEffectCanvas::setContent(GuiControl* control)
{
   Parent::setContent(control);
   mEffectTicks = 0;
}

// ---- Ticks ----

void GuiEffectCanvas::interpolateTick(F32)
{
}

void GuiEffectCanvas::advanceTime(F32)
{
}

void GuiEffectCanvas::processTick()
{
   if (!mEffectOn)
      return;
   // The tick that raises the count from 100 to 101 still requests a copy; the one reaching 102
   // does not and ends the effect. The count stands still while the effect is off.
   const S32 previous = mEffectTicks++;
   // The texture follows the frame until the last ticks.
   if (previous < EffectTicks - 1)
      mCaptureAfter = true;
   if (mEffectTicks >= EffectTicks)
      mEffectOn = false;
}

// ---- Script ----

ConsoleFunction(createEffectCanvas, bool, 2, 2, "createEffectCanvas(windowTitle) - creates the window and a canvas that can draw screen effects")
{
   if (gCanvas)
   {
      Con::errorf("createEffectCanvas: canvas has already been instantiated");
      return false;
   }
   // The window has to exist before the canvas is made and installed.
   if (!Platform::createEffectCanvasWindow(argv[1]))
      return false;
   return installCanvas(new GuiEffectCanvas);
}

ConsoleMethod(GuiEffectCanvas, startEffect, void, 2, 2, "() Copies the next frame and draws the screen effect over the frames that follow, until 102 ticks after the content was last set.")
{
   object->setCaptureBefore();
}
