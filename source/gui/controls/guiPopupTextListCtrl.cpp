// GuiPopupTextListCtrl: the open list of a drop-down.
#include "gui/controls/guiPopupTextListCtrl.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "gui/controls/guiPopUpMenuBase.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cstring>

// Shows the rows of an open drop-down and turns a button release, Return or Escape into closing
// its owner. A release is handed to the parent's press handler, which makes the selection, and
// only then is the owner told to close; onCellSelected runs the scripts for a chosen row. Drawing
// joins two sources: the row text from this list and the colour box and scheme from the owner's
// entry. The owner is fetched anew through getOwner and tested for null before use.
GuiPopupTextListCtrl::GuiPopupTextListCtrl(GuiPopUpMenuBase* owner)
   : mOwner(owner)
{
}

GuiPopUpMenuBase* GuiPopupTextListCtrl::getOwner() const
{
   // The inner cast takes the plain pointer out of the SimObjectPtr; the outer downcast is
   // unchecked and relies on the constructor accepting nothing but a GuiPopUpMenuBase.
   return static_cast<GuiPopUpMenuBase*>(static_cast<GuiControl*>(mOwner));
}

void GuiPopupTextListCtrl::presetSelectedRow(S32 row)
{
   // A row outside the grid becomes (-1, -1), the same "no selection" value that Escape sets.
   mSelectedCell = isInGrid(Point2I(0, row)) ? Point2I(0, row) : Point2I(-1, -1);
}

void GuiPopupTextListCtrl::onMouseDown(const GuiEvent&)
{
}

void GuiPopupTextListCtrl::onMouseUp(const GuiEvent& event)
{
   CallScope scope;
   // Selecting a row can run scripts through onCellSelected, and these may delete this list; the
   // hold reveals that before the owner is closed.
   Hold self(this);
   Parent::onMouseDown(event);
   if (GuiPopUpMenuBase* owner = getOwner(); owner && !self.removed())
      owner->closePopup();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEvent& event)
{
   // A hidden, inactive or sleeping list reports the key as handled, so the parent never sees it.
   if (!mVisible || !mActive || !mAwake)
      return true;
   // With a modifier held, even Return and Escape go to the parent and leave the popup open.
   if (event.modifier)
      return Parent::onKeyDown(event);
   if (event.keyCode != GuiKey::Return && event.keyCode != GuiKey::Escape)
      return Parent::onKeyDown(event);
   CallScope scope;
   // The selection is cleared before closePopup runs, so it already reads (-1, -1) there; Return
   // leaves it as it is.
   if (event.keyCode == GuiKey::Escape)
      mSelectedCell.set(-1, -1);
   if (GuiPopUpMenuBase* owner = getOwner())
      owner->closePopup();
   // The owner destroys its list, so no member is touched after closePopup.
   return true;
}

void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   GuiPopUpMenuBase* owner = getOwner();
   if (owner && owner->isBackgroundCancelled())
      return;
   // "onSelect" may delete the list, so mConsoleCommand is read only once the hold says it is
   // still there.
   Hold self(this);
   if (isMethod("onSelect"))
      Con::executef(this, 3, "onSelect", Con::getFloatArg(F32(cell.x)), Con::getFloatArg(F32(cell.y)));
   if (!self.removed() && mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
}

void GuiPopupTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   const TextListEntry* row = getEntry(cell.y);
   if (!profile || !font || !row)
      return;
   const RectI cellRect(offset, mCellSize);
   // Hovering wins over selection for the background but loses to it for the font colour below: a
   // row that is both gets black behind the selected colour.
   if (mouseOver)
      drawFilledRect(cellRect, ColorI(0, 0, 0, 255));
   else if (selected)
      drawFilledRect(cellRect, ColorI(128, 128, 128, 255));

   GuiPopUpMenuBase* owner = getOwner();
   // A list row is not an entry index; the owner translates it. Without an owner the row is drawn
   // with neither box nor scheme.
   const GuiPopUpMenuBase::PopUpEntry* entry = owner ? owner->getEntry(owner->entryIndexOfRow(cell.y)) : nullptr;
   Point2I at(offset.x + profile->mTextOffset.x, offset.y);
   if (entry && entry->hasColorBox)
   {
      const RectI box(at.x, offset.y + 2, 15, 10);
      drawFilledRect(box, entry->colorBox);
      drawRectOutline(box, ColorI(0, 0, 0, 255));
      // Moves the text to the box's right edge: with a start at x 4, the box covers 4 to 19 and
      // the text begins at 19.
      at.x += 15;
   }
   // owner needs no test of its own, since entry is non-null only when there is an owner.
   const GuiPopUpMenuBase::PopUpScheme* scheme = entry && entry->scheme ? owner->findScheme(entry->scheme) : nullptr;
   ColorI color;
   if (scheme)
      color = selected ? scheme->fontColorSEL : (mouseOver ? scheme->fontColorHL : scheme->fontColor);
   else
      color = profile->getFontColor(selected    ? GuiControlProfile::ColorSEL
                                    : mouseOver ? GuiControlProfile::ColorHL
                                                : GuiControlProfile::ColorNA);
   setBitmapModulation(color);

   const char* text = row->text.c_str();
   // Tabs split the text into columns, of which two are drawn: "Red\t10\tx" shows "Red" on the
   // left and "10" on the right, and drops "x".
   const char* tab = std::strchr(text, '\t');
   if (!tab)
   {
      drawTextChars(font, at, reinterpret_cast<const UTF8*>(text), U32(std::strlen(text)));
      return;
   }
   drawTextChars(font, at, reinterpret_cast<const UTF8*>(text), U32(tab - text));
   const char* second = tab + 1;
   const char* end = std::strchr(second, '\t');
   const U32 length = U32(end ? end - second : std::strlen(second));
   const UTF8* column = reinterpret_cast<const UTF8*>(second);
   const S32 width = S32(font->getStrNWidth(column, length));
   setBitmapModulation(color);
   // Right-aligned: in a cell 100 wide with a text offset of 4, a column 20 wide starts at 76 and
   // ends at 96.
   drawTextChars(font, Point2I(offset.x + mCellSize.x - profile->mTextOffset.x - width, offset.y), column, length);
}
