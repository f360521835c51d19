// GuiIconButtonCtrl: frame, icon and caption placed by the button's settings.
#include "gui/controls/guiIconButtonCtrl.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "math/mathTypes.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

// Draws a push button in layers: frame first, then icon, then caption, then child controls, each
// over the one before. The icon's texture is held only while the control is awake: waking loads it
// from the stored name and sleeping releases it. Whether an icon is shown is decided in
// iconShown(), which both the icon drawing and the caption placement consult, so the text moves
// over only for an icon that is really drawn.
IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

namespace {

const EnumTable::Entry gIconLocationEntries[] = {
   {GuiIconButtonCtrl::IconLocLeft, "Left"},
   {GuiIconButtonCtrl::IconLocRight, "Right"},
   {GuiIconButtonCtrl::IconLocNone, "None"},
};
// The count must equal the number of entries above, as the table gets only a pointer to them.
const EnumTable gIconLocationTable(3, gIconLocationEntries);

const EnumTable::Entry gTextLocationEntries[] = {
   {GuiIconButtonCtrl::TextLocNone, "None"},   {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
   {GuiIconButtonCtrl::TextLocRight, "Right"}, {GuiIconButtonCtrl::TextLocTop, "Top"},
   {GuiIconButtonCtrl::TextLocLeft, "Left"},   {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
const EnumTable gTextLocationTable(6, gTextLocationEntries);

}  // namespace

GuiIconButtonCtrl::GuiIconButtonCtrl()
   : mBitmapName(StringTable->insert("")),
     mIconLocation(IconLocLeft),
     mTextLocation(TextLocLeft),
     mTextMargin(4),
     mButtonMargin(4, 4),
     mFitBitmapToButton(false),
     mHasCells(false)
{
}

GuiIconButtonCtrl::~GuiIconButtonCtrl()
{
   // Covers a control destroyed while it still holds its texture.
   mTextureNormal.unlock();
}

void GuiIconButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addFieldV("buttonMargin", TypePoint2I, FIELD_OFFSET(GuiIconButtonCtrl, mButtonMargin),
             GuiCoordinateValidator::point());
   addField("iconBitmap", TypeFilename, FIELD_OFFSET(GuiIconButtonCtrl, mBitmapName));
   addField("iconLocation", TypeEnum, FIELD_OFFSET(GuiIconButtonCtrl, mIconLocation), 1, &gIconLocationTable);
   addField("sizeIconToButton", TypeBool, FIELD_OFFSET(GuiIconButtonCtrl, mFitBitmapToButton));
   addField("textLocation", TypeEnum, FIELD_OFFSET(GuiIconButtonCtrl, mTextLocation), 1, &gTextLocationTable);
   addFieldV("textMargin", TypeS32, FIELD_OFFSET(GuiIconButtonCtrl, mTextMargin), GuiCoordinateValidator::whole());
   endGroup("Misc");
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Every wake makes the button active again, whatever state it was left in.
   setActive(true);
   // Passes the stored name back through setBitmap(), which skips loading while asleep; an icon
   // named before waking gets its texture here.
   setBitmap(mBitmapName);
   // A profile that yields no bitmap cells makes renderFrame() fall back to plain boxes.
   mHasCells = mProfile && mProfile->constructBitmapArray() > 0;
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   mTextureNormal.unlock();
   Parent::onSleep();
}

void GuiIconButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Applies only when both extents are zero, so a size chosen by the user is kept. A 32 by 32
   // icon gives a button of 36 by 36.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.getObject())
      resize(mBounds.point,
             Point2I(S32(mTextureNormal.getWidth()) + 4, S32(mTextureNormal.getHeight()) + 4));
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   // While asleep only the name is kept; onWake() loads the texture later.
   if (!mAwake)
      return;
   loadButtonTexture(mTextureNormal, mBitmapName);
   setUpdate();
}

bool GuiIconButtonCtrl::iconShown() const
{
   return mTextureNormal.getObject() && mIconLocation != IconLocNone;
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Without a profile there are no colours or font to draw with, but the children are still
   // rendered.
   if (!profile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   const ColorI& textColor =
      profile->getFontColor(mActive ? GuiControlProfile::ColorNormal : GuiControlProfile::ColorNA);
   const RectI bounds(offset, mBounds.extent);
   renderFrame(bounds, profile);
   if (iconShown())
      renderIcon(bounds);
   if (mTextLocation != TextLocNone)
      renderCaption(offset, profile, textColor);
   renderChildControls(offset, updateRect);
}

void GuiIconButtonCtrl::renderFrame(const RectI& bounds, GuiControlProfile* profile)
{
   // A toggled-on button looks the same as one being held down.
   const bool pressed = mDepressed || mStateOn;
   if (mHasCells)
   {
      // Pressed wins over everything, even on an inactive button; then come highlighted, normal
      // and inactive. The drawing calls below take the state plus one, so normal is 1, highlighted
      // 2, pressed 3 and inactive 4.
      const S32 state = pressed ? 2 : (mHighlighted && mActive) ? 1 : mActive ? 0 : 3;
      if (profile->mBorder == -2)
         renderSizableBitmapBordersFilled(state + 1, bounds, profile);
      else
         renderFixedBitmapBordersFilled(state + 1, bounds, profile);
   }
   else if (pressed)
      renderLoweredBox(bounds, profile);
   else if (mHighlighted && mActive)
      renderRaisedBox(bounds, profile);
   else
      renderFilledBorder(bounds, profile->mBorderColorNA, profile->mFillColorNA);
}

void GuiIconButtonCtrl::renderIcon(const RectI& bounds)
{
   const Point2I size(S32(mTextureNormal.getWidth()), S32(mTextureNormal.getHeight()));
   // Starts at the top left corner inside the margin. For a button of 100 by 40 with margins of 4
   // and a 16 by 16 icon, that is (4, 4); IconLocRight moves it to (100 - 16 - 4, 40 - 16 - 4) =
   // (80, 20).
   RectI target(bounds.point + mButtonMargin, size);
   // Fitting takes the margin off both sides, giving 92 by 32 in the same example, and stretches
   // each axis by itself, so the icon's proportions may change. The left and right settings then
   // make no difference.
   if (mFitBitmapToButton)
      target.extent = bounds.extent - mButtonMargin - mButtonMargin;
   else if (mIconLocation == IconLocRight)
      target.point = bounds.point + bounds.extent - size - mButtonMargin;
   // White leaves the icon's own colours unchanged; the modulation set by earlier drawing would
   // otherwise tint it.
   setBitmapModulation(ColorI(255, 255, 255, 255));
   drawBitmapRegionScaled(mTextureNormal, target, RectI(Point2I(0, 0), size));
}

void GuiIconButtonCtrl::renderCaption(Point2I offset, GuiControlProfile* profile, const ColorI& textColor)
{
   GFont* font = profile->mFont.getPointer();
   if (!font || (mTextLocation != TextLocRight && mTextLocation != TextLocCenter))
      return;
   setBitmapTint(textColor);
   const UTF8* text = reinterpret_cast<const UTF8*>(mButtonText);
   const S32 iconWidth = iconShown() ? S32(mTextureNormal.getWidth()) : 0;
   // Centres the line vertically: a 14-pixel font in a 40-pixel button starts 13 pixels down.
   Point2I start(offset.x, offset.y + (mBounds.extent.y - S32(font->getHeight())) / 2);
   // With a text margin of 4, a 16-pixel icon and a button margin of 4, the text starts at 4 + 16
   // + 4 = 24; without an icon it starts at 4.
   if (mTextLocation == TextLocRight)
      start.x += mTextMargin + (iconShown() ? iconWidth + mButtonMargin.x : 0);
   else
      start.x += iconWidth + (mBounds.extent.x - S32(font->getStrWidth(text)) - iconWidth) / 2;
   drawTextString(font, start, text, profile->mFontColors);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(string path) Sets the icon.")
{
   object->setBitmap(argv[2]);
}
