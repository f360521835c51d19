// GuiPaneControl: a pane collapsed and restored from its title line.
#include "gui/containers/guiPaneControl.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "i18n/lang.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstdlib>

// Draws a captioned title line above one content child and switches the pane between its full
// height and the height of that line. Waking takes the font and bitmap cells from the profile and
// derives mThumbSize, which then serves as the title height for layout, hit testing and drawing. A
// press in the title line locks the mouse, and the release there calls setCollapsed, whose resize
// comes back through layoutOnResize. mCollapsed and mOriginalExtents carry the state between the
// two sizes, so both must be current before a resize starts.
IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
   : mCollapsable(true),
     mCollapsed(false),
     mBarBehindText(true),
     mOriginalExtents(10, 10),
     mCaption(StringTable->insert("A Pane", true)),
     mCaptionID(StringTable->insert("")),
     mThumbSize(20, 20),  // used by collapses before the first wake
     mMouseOver(false),
     mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
}

GuiPaneControl::~GuiPaneControl()
{
   mFont = nullptr;
}

void GuiPaneControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("caption", TypeCaseString, FIELD_OFFSET(GuiPaneControl, mCaption));
   addField("captionID", TypeString, FIELD_OFFSET(GuiPaneControl, mCaptionID));
   addField("collapsable", TypeBool, FIELD_OFFSET(GuiPaneControl, mCollapsable));
   addField("barBehindText", TypeBool, FIELD_OFFSET(GuiPaneControl, mBarBehindText));
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   if (mCaptionID && mCaptionID[0])
      setCaptionID(mCaptionID);

   // The title line must hold either expander cell, so the larger width and height of the two are
   // taken; a single cell stands for both states. Cells of 16x16 and 18x14 with a font 20 high
   // give a thumb of 18x20.
   const S32 cells = profile ? profile->constructBitmapArray() : 0;
   if (cells <= 0)
      mThumbSize.set(20, 20);
   else
   {
      const RectI& collapsedCell = profile->mBitmapArrayRects[0];
      const RectI& expandedCell = profile->mBitmapArrayRects[cells > 1 ? 1 : 0];
      mThumbSize.set(std::max(collapsedCell.extent.x, expandedCell.extent.x),
                     std::max(collapsedCell.extent.y, expandedCell.extent.y));
   }
   // Without this a font taller than the artwork would run into the content, which starts at
   // mThumbSize.y.
   if (GFont* font = mFont.getPointer())
      mThumbSize.y = std::max(mThumbSize.y, S32(font->getHeight()));
   return true;
}

void GuiPaneControl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

// The variable's text must be a whole number. An unset variable, an empty one or a result of -1
// leaves both the caption and the stored ID as they were.
void GuiPaneControl::setCaptionID(const char* name)
{
   const char* value = Con::getVariable(name);
   if (!value || !value[0])
      return;
   const S32 index = scriptWholeNumber(value);
   if (index == -1)
      return;
   mCaptionID = StringTable->insert(name);
   setCaptionIndex(index);
}

void GuiPaneControl::setCaptionIndex(S32 index)
{
   LangTable* table = getLangTable();
   // Negative indices are turned away before the cast to U32, which would make them huge. An entry
   // without text keeps the old caption.
   if (!table || index < 0)
      return;
   if (const char* text = table->getString(U32(index)))
      mCaption = StringTable->insert(text, true);
}

// ---- Collapse ----

void GuiPaneControl::setCollapsed(bool collapse)
{
   if (size() == 0 || !mCollapsable)
      return;
   GuiControl* content = dynamic_cast<GuiControl*>(at(0));
   if (mCollapsed && !collapse)
   {
      // The flag changes before the resize because layoutOnResize sizes the content only while the
      // pane is not collapsed.
      mCollapsed = false;
      // The resize can run other controls' code, so the content is held and checked for removal
      // before its visibility is touched.
      Hold held(content);
      resize(mBounds.point, mOriginalExtents);
      if (content && !held.removed())
         content->setVisible(true);
   }
   else if (!mCollapsed && collapse)
   {
      // The full height is saved here and stays untouched while collapsed; the width is refreshed
      // by each layout.
      mOriginalExtents = mBounds.extent;
      mCollapsed = true;
      Hold held(content);
      resize(mBounds.point, Point2I(mBounds.extent.x, mThumbSize.y));
      if (content && !held.removed())
         content->setVisible(false);
   }
}

void GuiPaneControl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // A pane widened while collapsed is thus restored at its new width but with its old height:
   // 200x150 collapsed and then widened to 260 comes back as 260x150.
   mOriginalExtents.x = mBounds.extent.x;
   // With a title height of 20, a request of 200x150 puts the content at (0, 20) with an extent of
   // 200x130.
   if (size() > 0 && !mCollapsed)
      if (GuiControl* content = dynamic_cast<GuiControl*>(at(0)))
         content->resize(Point2I(0, mThumbSize.y), Point2I(info.requested.x, info.requested.y - mThumbSize.y));
}

// ---- Mouse ----

bool GuiPaneControl::holdsMouseLock()
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Entering sets the highlight for the whole pane; this narrows it to the title line once the
   // pointer moves.
   mMouseOver = local.y < mThumbSize.y;
   if (holdsMouseLock())
      mDepressed = mMouseOver;
}

void GuiPaneControl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   mMouseOver = true;
   if (holdsMouseLock())
      mDepressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mMouseOver = false;
   if (holdsMouseLock())
      mDepressed = false;
}

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
   if (!mCollapsable)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // A press below the title line takes no lock and leaves mDepressed alone.
   if (local.y >= mThumbSize.y)
      return;
   lockMouse();
   mDepressed = true;
   setUpdate();
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The release toggles just when it lands in the title line and the press is still armed;
   // leaving the pane with the mouse locked disarms it.
   if (local.y < mThumbSize.y && mDepressed)
      setCollapsed(!mCollapsed);
}

// ---- Rendering ----

S32 GuiPaneControl::renderCaption(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   // A width of 0 lets the bar start right behind the expander when there is no caption to draw.
   if (!profile || !font || !mCaption)
      return 0;
   setBitmapTint(profile->getFontColor(mMouseOver ? GuiControlProfile::ColorHL : GuiControlProfile::ColorNormal));
   const UTF8* text = reinterpret_cast<const UTF8*>(mCaption);
   drawTextString(font, Point2I(offset.x + mThumbSize.x, offset.y), text, profile->mFontColors);
   return S32(font->getStrWidth(text));
}

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Without a texture the count is 0, which skips the expander and the bar but still draws the
   // caption.
   const S32 cells = profile && profile->mTextureHandle ? S32(profile->mBitmapArrayRects.size()) : 0;
   const ColorI white(255, 255, 255, 255);

   if (cells > 1 && mCollapsable)
   {
      setBitmapModulation(white);
      drawBitmapRegion(profile->mTextureHandle, offset, profile->mBitmapArrayRects[mCollapsed ? 0 : 1]);
   }

   S32 captionWidth = 0;
   // The caption is drawn first here because its width decides where the bar begins. In the other
   // mode the width stays 0 and the caption is painted over the bar later.
   if (!mBarBehindText)
      captionWidth = renderCaption(offset);

   if (cells > 4)
   {
      const RectI& leftCap = profile->mBitmapArrayRects[2];
      const RectI& bar = profile->mBitmapArrayRects[3];
      const RectI& rightCap = profile->mBitmapArrayRects[4];
      setBitmapModulation(white);
      // Centres the bar on the title line: a title height of 20 and a bar 6 high give 10 - 3, so 7
      // pixels down.
      const S32 y = offset.y + mThumbSize.y / 2 - bar.extent.y / 2;
      const S32 left = offset.x + mThumbSize.x + captionWidth;
      drawBitmapRegion(profile->mTextureHandle, Point2I(left, y), leftCap);
      const S32 x1 = left + leftCap.extent.x;
      const S32 x2 = offset.x + mBounds.extent.x - rightCap.extent.x;
      // In a narrow pane the caps meet or overlap and the stretched part is left out, which avoids
      // a negative width. The source rectangle omits the cell's outermost column on both sides.
      if (x2 > x1)
         drawBitmapRegionScaled(profile->mTextureHandle, RectI(x1, y, x2 - x1, bar.extent.y),
                                RectI(bar.point.x + 1, bar.point.y, bar.extent.x - 2, bar.extent.y));
      drawBitmapRegion(profile->mTextureHandle, Point2I(x2, y), rightCap);
   }

   if (mBarBehindText)
      renderCaption(offset);

   if (!mCollapsed)
      renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(bool)")
{
   object->setCollapsed(strToBool(argv[2]));
}
