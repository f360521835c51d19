// GuiSeparatorCtrl: fields and drawing of the divider line and its caption.
#include "gui/editor/guiSeparatorCtrl.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCoordinateValidator.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

// Draws a divider through the middle of the control, or at caption height with the text set into
// it. Rendering tries the captioned form first when it applies and falls back to a plain line when
// there is no font. Child controls are drawn last, over the line.
IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace {

const EnumTable::Entry gSeparatorTypeEntries[] = {
   {GuiSeparatorCtrl::Vertical, "Vertical"},
   {GuiSeparatorCtrl::Horizontal, "Horizontal"},
};
// The count must match the number of entries above.
const EnumTable gSeparatorTypeTable(2, gSeparatorTypeEntries);

}  // namespace

GuiSeparatorCtrl::GuiSeparatorCtrl()
   : mInvisible(false), mCaption(StringTable->insert("")), mLeftMargin(0), mBorderMargin(2), mType(Vertical)
{
   mBounds.extent.set(12, 35);
}

void GuiSeparatorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeCaseString, FIELD_OFFSET(GuiSeparatorCtrl, mCaption));
   addField("Type", TypeEnum, FIELD_OFFSET(GuiSeparatorCtrl, mType), 1, &gSeparatorTypeTable);
   addFieldV("BorderMargin", TypeS32, FIELD_OFFSET(GuiSeparatorCtrl, mBorderMargin), GuiCoordinateValidator::whole());
   addField("Invisible", TypeBool, FIELD_OFFSET(GuiSeparatorCtrl, mInvisible));
   addFieldV("LeftMargin", TypeS32, FIELD_OFFSET(GuiSeparatorCtrl, mLeftMargin), GuiCoordinateValidator::whole());
}

void GuiSeparatorCtrl::renderPiece(const RectI& rect)
{
   // Without a profile there are no colors to draw with, so the piece is skipped.
   if (GuiControlProfile* profile = mProfile)
      renderSlightlyLoweredBox(rect, profile);
}

// Returns false before anything is drawn, so the caller can still draw the plain line without
// overlap.
bool GuiSeparatorCtrl::renderCaptioned(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font)
      return false;
   // Centers the line on the text height: a font 16 high puts it 7 below the top, covering rows 7
   // and 8.
   const S32 lineY = offset.y + (S32(font->getHeight()) - 2) / 2;
   S32 x = offset.x + mBorderMargin;
   if (mLeftMargin > 0)
   {
      renderPiece(RectI(x, lineY, mLeftMargin, LineWidth));
      x += mLeftMargin;
   }
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   const S32 textWidth =
      S32(drawTextString(font, Point2I(x, offset.y), reinterpret_cast<const UTF8*>(mCaption), profile->mFontColors));
   // The rest of the line runs to the control's right edge, with no border margin there. At offset
   // 0 with margins 2 and 10, a caption 40 wide spans 12 to 52, leaving 48 of a width of 100.
   renderPiece(RectI(x + textWidth, lineY, offset.x + mBounds.extent.x - (x + textWidth), LineWidth));
   return true;
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // Returning here skips the child controls as well as the line.
   if (mInvisible)
      return;
   const Point2I extent = mBounds.extent;
   const bool captioned = mCaption && mCaption[0] && mType != Vertical;
   // A vertical separator ignores its caption.
   if (!captioned || !renderCaptioned(offset))
   {
      if (mType == Horizontal)
         renderPiece(RectI(offset.x + mBorderMargin, offset.y + extent.y / 2, extent.x - 2 * mBorderMargin, LineWidth));
      else
         renderPiece(RectI(offset.x + extent.x / 2, offset.y + mBorderMargin, LineWidth, extent.y - 2 * mBorderMargin));
   }
   renderChildControls(offset, updateRect);
}
