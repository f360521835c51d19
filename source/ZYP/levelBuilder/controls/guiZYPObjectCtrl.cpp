// guiZYPObjectCtrl: the object reference, the mouse callbacks and the drawing.
#include "ZYP/levelBuilder/controls/guiZYPObjectCtrl.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "platform/stringTable.h"
#include "ygl/dgl.h"

// Shows one scene object as a picture on a radio button and lets scripts choose the object and its
// caption. setSceneObject turns a name into an object reference, and onRender reads that reference
// on each draw. A draw goes from back to front: button background, picture, caption, child
// controls. The picture is drawn by the object itself under a projection and viewport set up for
// it, after which the GL matrices and the viewport are put back.
IMPLEMENT_CONOBJECT(guiZYPObjectCtrl);

namespace {

// A margin of 5 turns 140 x 30 into 130 x 20. A margin of half the height or more gives a zero or
// negative extent, which renderPicture rejects.
RectI insetBy(const RectI& rect, S32 margin)
{
   return RectI(rect.point.x + margin, rect.point.y + margin, rect.extent.x - 2 * margin,
                rect.extent.y - 2 * margin);
}

}  // namespace

guiZYPObjectCtrl::guiZYPObjectCtrl()
   : mSceneObjectName(StringTable->insert("")),
     mRenderMargin(0),
     mCaption(StringTable->insert(""))
{
   mBounds.extent.set(140, 30);
   mButtonType = ButtonTypeRadio;
   // The inherited button text stays empty, since the visible text is mCaption, drawn by
   // renderCaption.
   mButtonText = StringTable->insert("", true);
}

guiZYPObjectCtrl::~guiZYPObjectCtrl()
{
   mSceneObject = nullptr;
}

void guiZYPObjectCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("renderMargin", TypeS32, FIELD_OFFSET(guiZYPObjectCtrl, mRenderMargin));
   // Writing this field stores just the name; the object is looked up when inspectPostApply passes
   // the name to setSceneObject.
   addField("sceneObject", TypeString, FIELD_OFFSET(guiZYPObjectCtrl, mSceneObjectName));
   endGroup("Misc");
}

// ---- GuiControl ----

bool guiZYPObjectCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   if (mVisible && mAwake)
      setUpdate();
   return true;
}

void guiZYPObjectCtrl::onSleep()
{
   GuiControl::onSleep();
}

void guiZYPObjectCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   setSceneObject(mSceneObjectName);
}

void guiZYPObjectCtrl::onMouseUp(const GuiEvent& event)
{
   // Counts 2 and 4 call the script, 1 and 3 do not; 0 needs its own test because 0 % 2 is also 0.
   if (mDepressed && event.mouseClickCount > 0 && event.mouseClickCount % 2 == 0)
   {
      // The script callback may delete this control, so the hold is asked before the parent
      // touches any member.
      Hold self(this);
      Con::executef(this, 1, "onDoubleClick");
      if (self.removed())
         return;
   }
   Parent::onMouseUp(event);
}

void guiZYPObjectCtrl::onMouseDragged(const GuiEvent&)
{
   // The parent is not called, so its own drag handling does not run for this button.
   Con::executef(this, 1, "onMouseDragged");
}

// ---- Object and caption ----

void guiZYPObjectCtrl::setSceneObject(const char* name)
{
   // The old reference goes first, so a failed lookup or an object of another class leaves no
   // picture.
   mSceneObject = nullptr;
   mSceneObjectName = StringTable->insert(name ? name : "");
   if (mSceneObjectName[0])
      mSceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(mSceneObjectName));
   setUpdate();
}

void guiZYPObjectCtrl::setCaption(const char* caption)
{
   // The second argument asks for a case-sensitive entry, so a caption keeps its own capitals even
   // if the table holds the same text in another case.
   mCaption = StringTable->insert(caption ? caption : "", true);
}

// ---- Drawing ----

RectI guiZYPObjectCtrl::pictureViewport(const RectI& area, const Point2F& objectSize)
{
   // An object without area has no proportions: it gets no picture.
   if (!(objectSize.x > 0.0f) || !(objectSize.y > 0.0f))
      return RectI(area.point, Point2I(0, 0));
   RectI viewport = area;
   if (objectSize.y >= objectSize.x)
   {
      // The area's own width is scaled: in a 130 x 20 area an object of 10 x 20 gets 130 * 0.5 =
      // 65 pixels, moved right by 65 - 32 = 33.
      const S32 width = S32(F32(area.extent.x) * (objectSize.x / objectSize.y));
      viewport.point.x += area.extent.x / 2 - width / 2;
      viewport.extent.x = width;
   }
   else
   {
      // The same for wide objects: 20 x 10 in a 130 x 20 area gets a height of 10, moved down by
      // 5.
      const S32 height = S32(F32(area.extent.y) * (objectSize.y / objectSize.x));
      viewport.point.y += area.extent.y / 2 - height / 2;
      viewport.extent.y = height;
   }
   return viewport;
}

void guiZYPObjectCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   const RectI bounds(offset, mBounds.extent);
   if (profile && profile->mOpaque)
      renderBackground(bounds, profile);
   // The picture covers the inset update rectangle, while the inset bounds fix the world scale.
   // Without an object, for example after its deletion cleared the reference, the name is emptied
   // to match.
   if (mSceneObject)
      renderPicture(insetBy(updateRect, mRenderMargin), insetBy(bounds, mRenderMargin), profile);
   else
      mSceneObjectName = StringTable->insert("");
   if (profile)
      renderCaption(bounds, profile);
   renderChildControls(offset, updateRect);
}

void guiZYPObjectCtrl::renderBackground(const RectI& bounds, GuiControlProfile* profile)
{
   const bool pressed = mDepressed || mStateOn;
   // Pressed or switched on outranks highlighted; bitmap 4 is left for the backdrop in
   // renderPicture.
   const S32 state = pressed ? 3 : mHighlighted ? 2 : 1;
   if (mHasBitmapArray)
      renderSizableBitmapBordersFilled(state, bounds, profile);
   else
      drawFilledRect(bounds, pressed || mHighlighted ? profile->mFillColorHL : profile->mFillColor);
}

void guiZYPObjectCtrl::renderPicture(const RectI& area, const RectI& control, GuiControlProfile* profile)
{
   // The control extents are divisors in worldX and worldY below, so zero must not get past this
   // test.
   if (area.extent.x <= 0 || area.extent.y <= 0 || control.extent.x <= 0 || control.extent.y <= 0)
      return;
   if (profile && profile->mOpaque)
   {
      // The backdrop is filled before the size checks, so an object without area still shows it.
      if (mHasBitmapArray)
         renderSizableBitmapBordersFilled(4, area, profile);
      else
         drawFilledRect(area, profile->mFillColorNA);
   }
   zypSceneObject* object = mSceneObject;
   const RectI viewport = pictureViewport(area, object->getSize());
   if (viewport.extent.x <= 0 || viewport.extent.y <= 0)
      return;

   // The object's world box spans the inset control rectangle: each edge of the
   // area gets the world coordinate at the same fraction.
   const F32 minX = object->getWorldMinX(), minY = object->getWorldMinY();
   const F32 spanX = object->getWorldMaxX() - minX, spanY = object->getWorldMaxY() - minY;
   if (!(spanX > 0.0f) || !(spanY > 0.0f))
      return;
   // With minX -10, spanX 20 and a control 130 wide starting at 5, pixel 70 maps to -10 + 20 * 65
   // / 130 = 0.
   const auto worldX = [&](S32 x) { return minX + spanX * F32(x - control.point.x) / F32(control.extent.x); };
   const auto worldY = [&](S32 y) { return minY + spanY * F32(y - control.point.y) / F32(control.extent.y); };
   const F32 left = worldX(area.point.x), right = worldX(area.point.x + area.extent.x);
   const F32 top = worldY(area.point.y), bottom = worldY(area.point.y + area.extent.y);
   const RectF world(left, top, right - left, bottom - top);

   const RectI oldViewport = getDrawViewport();
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   // The larger world y is passed as bottom, so y grows downwards as it does on the canvas.
   glOrtho(left, right, bottom, top, 0.0, 32.0);
   setDrawViewport(viewport);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   glEnable(GL_ALPHA_TEST);
   // Pixels with zero alpha are discarded.
   glAlphaFunc(GL_GREATER, 0.0f);
   object->renderObject(zypRenderArgs::overPixels(world, viewport.extent), world);
   // Quads still batched must be drawn here, while the picture's matrices and viewport are in
   // force.
   zypQuadBatch::flushAll();
   // Fixed states are set rather than earlier ones restored, so the caption and children start
   // without depth test, alpha test or blending.
   glDisable(GL_DEPTH_TEST);
   glDisable(GL_ALPHA_TEST);
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   setDrawViewport(oldViewport);
}

void guiZYPObjectCtrl::renderCaption(const RectI& bounds, GuiControlProfile* profile)
{
   if (!mCaption[0])
      return;
   const Point2I at(bounds.point.x + 1, bounds.point.y + bounds.extent.y / 8 + 1);
   const Point2I extent(bounds.extent.x - 2, bounds.extent.y - 2);
   // A black copy goes first and the coloured one lands a pixel further right and down, leaving a
   // dark rim at the upper left.
   setBitmapTint(ColorI(0, 0, 0, 255));
   renderJustifiedText(at, extent, mCaption);
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   renderJustifiedText(at + Point2I(1, 1), extent - Point2I(2, 2), mCaption);
}

// ---- Script methods ----

ConsoleMethod(guiZYPObjectCtrl, setSceneObject, void, 3, 3, "(sceneObject) Shows the scene object on the button.")
{
   object->setSceneObject(argv[2]);
}

ConsoleMethod(guiZYPObjectCtrl, getSceneObject, const char*, 2, 2,
              "() The id of the scene object shown, \"\" when none.")
{
   zypSceneObject* shown = object->getSceneObject();
   if (!shown)
      return "";
   // The longest S32, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
   // id.
   char* buffer = Con::getReturnBuffer(16);
   strFormat(buffer, 16, "%d", S32(shown->getId()));
   return buffer;
}

ConsoleMethod(guiZYPObjectCtrl, setCaption, void, 3, 3, "(caption) Sets the text drawn over the picture.")
{
   object->setCaption(argv[2]);
}
