// GuiFormCtrl: the title bar, its caption and drag, the menu bar and the single content child.
#include "gui/containers/guiFormCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiPersistentField.h"
#include "gui/core/guiProfiles.h"
#include "gui/editor/guiMenuBar.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstring>
#include <string>

// Draws a title strip above a body, shortens the caption to fit the strip, and lets the form be
// dragged by it. Waking fetches the font and measures the first two bitmap cells into mThumbSize,
// whose height then separates title from body in drawing and mouse handling. Resizes while awake
// run fitCaption, and onRender picks up its result through getShownCaption. A press saves the
// bounds and mouse position, each drag event works from those saved values, and release gives up
// the mouse lock. The menu bar made in onAdd is an ordinary child, so the child limit and the
// content test both have to allow for it.
IMPLEMENT_CONOBJECT(GuiFormCtrl);

namespace {

const char* const Ellipsis = "...";

/// Whether a byte starts a UTF-8 character (is no continuation byte).
bool startsCharacter(char byte)
{
   // Continuation bytes have the form 10xxxxxx. In "é", stored as C3 A9, C3 masks to C0 and starts
   // a character, while A9 masks to 80 and does not. The terminating zero counts as a start too.
   return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

GuiFormCtrl::GuiFormCtrl()
   : mCaption(StringTable->insert("[none]", true)),
     mCanMove(false),
     mUseSmallCaption(false),
     mSmallCaption(StringTable->insert("", true)),
     mContentLibrary(StringTable->insert("")),
     mContent(StringTable->insert("")),
     mThumbSize(20, 20),  // used by resizes before the first wake
     mHasMenu(false),
     mMouseMovingWin(false),
     mMouseDownPosition(0, 0),
     mOrigBounds(0, 0, 0, 0),
     mMouseOver(false),
     mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   setCanSaveDynamicFields(true);
}

GuiFormCtrl::~GuiFormCtrl()
{
   mFont = nullptr;
}

void GuiFormCtrl::initPersistFields()
{
   addField("Caption", TypeCaseString, FIELD_OFFSET(GuiFormCtrl, mCaption));
   addField("ContentLibrary", TypeString, FIELD_OFFSET(GuiFormCtrl, mContentLibrary));
   addField("Content", TypeString, FIELD_OFFSET(GuiFormCtrl, mContent));
   addField("Movable", TypeBool, FIELD_OFFSET(GuiFormCtrl, mCanMove));
   addField("HasMenu", TypeBool, FIELD_OFFSET(GuiFormCtrl, mHasMenu));
   Parent::initPersistFields();
}

GuiMenuBar* GuiFormCtrl::getMenuBar() const
{
   return mMenuBar;
}

// ---- Adding ----

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // HasMenu is read here alone, so setting it on a form that is already registered makes no menu
   // bar by itself.
   if (!mHasMenu || mMenuBar)
      return true;
   GuiMenuBar* menu = new GuiMenuBar;
   // The fields are set before registerObject so that the menu bar already has its profile and
   // script class when it is registered.
   setPersistentField(menu, "profile", "GuiFormMenuBarProfile");
   setPersistentField(menu, "horizSizing", "right");
   setPersistentField(menu, "vertSizing", "bottom");
   setPersistentField(menu, "extent", "16 16");
   setPersistentField(menu, "minExtent", "16 16");
   setPersistentField(menu, "position", "0 0");
   setPersistentField(menu, "class", "FormMenuBarClass");
   if (!menu->registerObject())
   {
      // An unregistered object belongs to no group, so it is deleted directly. The form itself
      // stays usable without a menu bar.
      delete menu;
      return true;
   }
   menu->setProcessTicks(true);
   // Set before addObject, which then allows two children. A form that already holds its content
   // has size 1, and with a limit of 1 the menu bar would be passed on to the parent.
   mMenuBar = menu;
   addObject(menu);
   return true;
}

void GuiFormCtrl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // A control already in this form skips the limit, so adding it again is not taken for a further
   // child.
   if (child && child->getGroup() != this)
   {
      const U32 limit = mMenuBar ? 2 : 1;
      if (size() >= limit)
      {
         Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
         if (GuiControl* parent = getParent())
            parent->addObject(object);
         return;
      }
      // The menu bar passes through here as well and is marked as not saved; onAdd makes a new one
      // from HasMenu.
      child->setCanSave(dynamic_cast<GuiFormCtrl*>(child) != nullptr);
   }
   Parent::addObject(object);
}

bool GuiFormCtrl::hasContent() const
{
   GuiMenuBar* menu = mMenuBar;
   U32 count = size();
   // The count is unsigned: taking one off for a menu bar that has moved to another group could
   // turn 0 into a huge number.
   if (menu && menu->getGroup() == this)
      count--;
   return count > 0;
}

// ---- Wake and size ----

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   const S32 cells = profile ? profile->constructBitmapArray() : 0;
   if (cells <= 0)
      mThumbSize.set(20, 20);
   else
   {
      // The larger width and height of the first two cells are taken separately: 16x18 and 20x12
      // give 20x18. With a single cell, that cell is used twice.
      const RectI& first = profile->mBitmapArrayRects[0];
      const RectI& second = profile->mBitmapArrayRects[cells > 1 ? 1 : 0];
      mThumbSize.set(std::max(first.extent.x, second.extent.x), std::max(first.extent.y, second.extent.y));
   }
   // The title strip must hold a line of text, so a font 24 high raises a strip of 18 to 24.
   if (GFont* font = mFont.getPointer())
      mThumbSize.y = std::max(mThumbSize.y, S32(font->getHeight()));
   return true;
}

void GuiFormCtrl::onSleep()
{
   Parent::onSleep();
   // The font is held from wake to sleep. Without it fitCaption cannot measure and falls back to
   // the full caption.
   mFont = nullptr;
}

S32 GuiFormCtrl::cellWidth(S32 index) const
{
   GuiControlProfile* profile = mProfile;
   if (!profile || index < 0 || index >= S32(profile->mBitmapArrayRects.size()))
      return 0;
   return profile->mBitmapArrayRects[U32(index)].extent.x;
}

void GuiFormCtrl::fitCaption(S32 width)
{
   GFont* font = mFont.getPointer();
   const char* caption = mCaption ? mCaption : "";
   if (!font || S32(font->getStrWidth(reinterpret_cast<const UTF8*>(caption))) <= width)
   {
      mUseSmallCaption = false;
      return;
   }
   // From the longest prefix down, cut only where a character starts; when not even
   // "..." fits, "..." alone is shown.
   std::string shortened = Ellipsis;
   // With 10 pixels for each character and a width of 75, "Properties" takes 100, "Prope..." takes
   // 80 and "Prop..." takes 70, so the last is shown.
   for (size_t length = std::strlen(caption); length > 0; length--)
   {
      // caption[length] is the first byte cut off. If it continues a character, the cut would
      // split that character, so the next shorter prefix is tried.
      if (!startsCharacter(caption[length]))
         continue;
      std::string candidate(caption, length);
      candidate += Ellipsis;
      if (S32(font->getStrWidth(reinterpret_cast<const UTF8*>(candidate.c_str()))) < width)
      {
         shortened = candidate;
         break;
      }
   }
   // The string table keeps the text alive after the local string is gone.
   mSmallCaption = StringTable->insert(shortened.c_str(), true);
   mUseSmallCaption = true;
}

void GuiFormCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   GuiControlProfile* profile = mProfile;
   // The same width that onRender gives the caption: a form 200 wide with a right cap of 12 and a
   // thumb of 20 leaves 168.
   if (mAwake && profile && !profile->mBitmapArrayRects.empty())
      fitCaption(mBounds.extent.x - cellWidth(4) - mThumbSize.x);
}

void GuiFormCtrl::onResized(const ResizeInfo& info)
{
   Parent::onResized(info);
   // Runs last, so nothing in this method touches the form after the script has run.
   Con::executef(this, 1, "onResize");
}

void GuiFormCtrl::setCaption(const char* caption)
{
   mCaption = StringTable->insert(caption ? caption : "", true);
}

// ---- Drawing ----

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const Point2I extent = mBounds.extent;
   const S32 thumb = mThumbSize.y;
   const RectI body(offset.x, offset.y + thumb, extent.x, extent.y - thumb);
   if (profile->mOpaque)
      drawFilledRect(body, profile->mFillColor);
   if (profile->mBorder)
      renderBorder(body, profile);

   if (!hasContent())
   {
      setBitmapTint(ColorI(0, 0, 0, 255));
      renderJustifiedText(body.point, body.extent, "[none]");
   }

   // Cells 2, 3 and 4 are read below, so five are needed. With fewer, or with no texture, both the
   // bar and the caption are left out.
   const S32 cells = profile->mTextureHandle ? S32(profile->mBitmapArrayRects.size()) : 0;
   if (cells > 4)
   {
      const RectI& leftCap = profile->mBitmapArrayRects[2];
      const RectI& bar = profile->mBitmapArrayRects[3];
      const RectI& rightCap = profile->mBitmapArrayRects[4];
      setBitmapModulation(ColorI(255, 255, 255, 255));
      // Centres the bar in the strip: a strip of 20 and a bar of 16 start it 2 pixels down.
      const S32 y = offset.y + thumb / 2 - bar.extent.y / 2;
      const S32 left = offset.x + (mMenuBar ? mThumbSize.x : profile->mBorderThickness + 1);
      drawBitmapRegion(profile->mTextureHandle, Point2I(left, y), leftCap);
      const S32 x1 = left + leftCap.extent.x;
      const S32 x2 = offset.x + extent.x - rightCap.extent.x;
      // The middle cell is stretched between the caps, without its outermost pixel on each side.
      // On a form too narrow for both caps the width would be zero or negative, so nothing is
      // drawn.
      if (x2 > x1)
         drawBitmapRegionScaled(profile->mTextureHandle, RectI(x1, y, x2 - x1, bar.extent.y),
                                RectI(bar.point.x + 1, bar.point.y, bar.extent.x - 2, bar.extent.y));
      drawBitmapRegion(profile->mTextureHandle, Point2I(x2, y), rightCap);

      setBitmapTint(profile->getFontColor(mMouseOver ? GuiControlProfile::ColorHL : GuiControlProfile::ColorNormal));
      renderJustifiedText(Point2I(offset.x + mThumbSize.x, offset.y),
                          Point2I(extent.x - rightCap.extent.x - mThumbSize.x, thumb), getShownCaption());
   }
   renderChildControls(offset, updateRect);
}

// ---- Mouse ----

bool GuiFormCtrl::holdsMouseLock()
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (local.y < mThumbSize.y)
   {
      lockMouse();
      mMouseMovingWin = mCanMove;
      mDepressed = true;
      setUpdate();
   }
   mOrigBounds = mBounds;
   mMouseDownPosition = event.mousePoint;
   if (mMouseMovingWin)
   {
      lockMouse();
      return;
   }
   GuiControl* hit = findHitControl(local, -1);
   // The hit can be this form itself, and calling its onMouseDown again would recurse without end.
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   GuiControl* parent = getParent();
   if (!root || !mMouseMovingWin || !parent)
      return;
   const Point2I limit = parent->getExtent() - mBounds.extent;
   // Worked from the values saved at the press, so clamping and rounding never add up. A form at
   // 50,40 pressed at 300,200 and dragged to 320,190 goes to 70,30.
   Point2I position = mOrigBounds.point + (event.mousePoint - mMouseDownPosition);
   // The max comes last: when the form is larger than its parent the limit is negative, and the
   // form stays at 0.
   position.x = std::max(std::min(position.x, limit.x), 0);
   position.y = std::max(std::min(position.y, limit.y), 0);
   // Marks the old area for redrawing, which has to happen before resize changes the bounds it is
   // computed from.
   root->addUpdateRegion(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   resize(position, mBounds.extent);
}

void GuiFormCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   mMouseMovingWin = false;
   setUpdate();
}

void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
   mMouseOver = globalToLocalCoord(event.mousePoint).y < mThumbSize.y;
   if (holdsMouseLock())
      mDepressed = mMouseOver;
}

void GuiFormCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   mMouseOver = true;
   if (holdsMouseLock())
      mDepressed = true;
}

void GuiFormCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mMouseOver = false;
   if (holdsMouseLock())
      mDepressed = false;
}

// ---- Script methods ----

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "Returns the ID of the Form Menu")
{
   GuiMenuBar* menu = object->getMenuBar();
   return menu ? S32(menu->getId()) : 0;
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form Menu")
{
   object->setCaption(argv[2]);
}
