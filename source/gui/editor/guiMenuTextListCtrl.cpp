// GuiMenuTextListCtrl: choosing rows of an open menu by mouse and keys, and drawing them.
#include "gui/editor/guiMenuTextListCtrl.h"

#include "gui/core/guiProfiles.h"
#include "gui/editor/guiMenuBar.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cstring>

// Turns mouse and key input on an open menu's list into calls on the owning menu bar, and draws
// the rows. Input only settles which row is selected; the bar's closeMenu then chooses that row's
// item and takes the list away, so the list must not be touched after that call. A row's text
// begins with a bitmap code and an arrow code, followed by tab-separated item text and
// accelerator, which onRenderCell takes apart.
IMPLEMENT_CONOBJECT(GuiMenuTextListCtrl);

GuiMenuTextListCtrl::GuiMenuTextListCtrl(GuiMenuBar* owner, bool isSubmenu)
   : mOwner(owner), mIsSubmenu(isSubmenu), mRowHeight(0)
{
}

GuiMenuBar* GuiMenuTextListCtrl::getOwner() const
{
   return mOwner;
}

void GuiMenuTextListCtrl::setColumns(S32 codes, S32 text, S32 accelerator)
{
   // Clearing first lets a second call replace the offsets instead of adding three more.
   mColumnOffsets.clear();
   mColumnOffsets.push_back(codes);
   mColumnOffsets.push_back(text);
   mColumnOffsets.push_back(accelerator);
}

// ---- Input ----

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event)
{
   // The parent's handling may remove this list, so the hold is asked before the member mOwner is
   // read.
   Hold self(this);
   Parent::onMouseDown(event);
   if (self.removed())
      return;
   // Closing takes this list away: nothing of it is touched afterwards.
   if (GuiMenuBar* owner = mOwner)
      owner->closeMenu();
}

void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event)
{
   // A release takes the same path as a press, so a drag that ends on a row can choose it.
   onMouseDown(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   // Only Return and Escape without a modifier are handled here; Shift+Return or an arrow key goes
   // to the parent list.
   if (event.modifier || (event.keyCode != GuiKey::Return && event.keyCode != GuiKey::Escape))
      return Parent::onKeyDown(event);
   // The selection has to go before closeMenu runs, since a row still selected there would be
   // chosen.
   if (event.keyCode == GuiKey::Escape)
      setSelectedCell(Point2I(-1, -1));
   if (GuiMenuBar* owner = mOwner)
      owner->closeMenu();
   return true;
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   // A submenu's rows cannot open a further level, so they are not reported. Neither is -1, the
   // value for no row.
   if (mIsSubmenu || cell.y == -1)
      return;
   if (GuiMenuBar* owner = mOwner)
      owner->onListRowHighlighted(cell.y);
}

// ---- Drawing ----

void GuiMenuTextListCtrl::renderBitmap(Point2I offset, U8 code, bool inactive, bool lit)
{
   GuiMenuBar* owner = mOwner;
   GuiControlProfile* profile = mProfile;
   if (!owner || !profile || code < 2)
      return;
   // Codes start at 2 and each bitmap has three cells: normal, lit, inactive. Code 4 when lit
   // gives (4 - 2) * 3 + 1 = 7; inactive wins over lit and gives 8.
   const S32 index = (S32(code) - 2) * 3 + (inactive ? 2 : (lit ? 1 : 0));
   const RectI* cell = owner->bitmapCell(index);
   if (!cell)
      return;
   const Point2I& largest = owner->getMaxBitmapSize();
   setBitmapModulation(ColorI(255, 255, 255, 255));
   // Centring in the largest bitmap's box lines up mixed sizes: a cell 12 wide in a box of 16
   // starts 2 pixels in.
   drawBitmapRegion(profile->mTextureHandle,
                    Point2I(offset.x + (largest.x - cell->extent.x) / 2, offset.y + (largest.y - cell->extent.y) / 2),
                    *cell);
}

void GuiMenuTextListCtrl::renderArrow(Point2I offset, bool lit)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const ColorI& color = profile->getFontColor(lit ? GuiControlProfile::ColorHL : GuiControlProfile::ColorNormal);
   const S32 middle = offset.y + mCellSize.y / 2;
   const S32 right = offset.x + mCellSize.x;
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_TRIANGLES);
   glVertex2i(right - 12, middle - 4);
   glVertex2i(right - 4, middle);
   glVertex2i(right - 12, middle + 4);
   glEnd();
}

void GuiMenuTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   const TextListEntry* entry = getEntry(cell.y);
   if (!entry || entry->text.size() < 2)
      return;
   // Copied: drawing never changes the rows, but keep the codes apart from the text.
   const U8 bitmapCode = U8(entry->text[0]);
   const U8 arrowCode = U8(entry->text[1]);
   const bool active = entry->active;
   const char* itemText = columnTail(entry->text.c_str(), 1);
   const char* accelerator = columnTail(entry->text.c_str(), 2);
   // The tail from column 1 still includes the accelerator, so the item text ends at the next tab.
   const char* tab = std::strchr(itemText, '\t');
   const size_t itemLength = tab ? size_t(tab - itemText) : std::strlen(itemText);

   if (itemLength == 1 && itemText[0] == '-' && !accelerator[0])
   {
      const S32 y = offset.y + mCellSize.y / 2;
      drawLine2D(offset.x, y, offset.x + mCellSize.x, y, ColorI(128, 128, 128, 255));
      drawLine2D(offset.x, y + 1, offset.x + mCellSize.x, y + 1, ColorI(255, 255, 255, 255));
   }
   else
      Parent::onRenderCell(offset, cell, selected, mouseOver);

   // Code 1 stands for no bitmap; a zero byte would end the row's text early.
   if (bitmapCode != 1)
      renderBitmap(offset, bitmapCode, !active, selected || mouseOver);
   if (arrowCode != 1)
      renderArrow(offset, selected || mouseOver);
}
