// GuiEditCtrl: selection, knobs, mouse editing, alignment, ordering, deletion and the
// clipboard file of the GUI editor.
#include "gui/editor/guiEditCtrl.h"

#include "console/consoleExecute.h"
#include "console/fileFunctions.h"
#include "console/objects/simManager.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "math/mathColor.h"
#include "math/mathPixel.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiEditCtrl);

namespace {

constexpr U8 ShiftMask = 0x03;
constexpr U8 CtrlMask = 0x0C;
constexpr S32 KnobReach = 3;
constexpr S32 AxisLockRange = 9;

ColorI colorFromFloat(const ColorF& value)
{
   ColorI color;
   color.setFromColorF(value);
   return color;
}

/// One axis of a knob drag to p: the low edge moves (the far edge stays, a shortfall
/// below the minimum pushes the edge back), else the high edge follows p.
void sizeAxis(S32& pos, S32& extent, S32 p, S32 minExtent, bool lowEdge, bool highEdge)
{
   if (lowEdge)
   {
      extent = pos + extent - p;
      pos = p;
      if (extent < minExtent)
      {
         pos -= minExtent - extent;
         extent = minExtent;
      }
   }
   else if (highEdge)
      extent = std::max(p - pos, minExtent);
}

}  // namespace

GuiEditCtrl::GuiEditCtrl()
   : mLastMousePos(0, 0), mSelectionAnchor(0, 0), mDragBeginPoint(-1, -1), mMouseMode(Selecting),
     mSizingMode(EdgeNone)
{
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   if (gAwakeGuiEditor == this)
   {
      gGuiEditorAwake = false;
      gAwakeGuiEditor = nullptr;
   }
}

// ---- Selection helpers ----

void GuiEditCtrl::pruneSelection()
{
   mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                   [](const SimObjectPtr<GuiControl>& ptr) { return ptr.isNull(); }),
                    mSelection.end());
}

std::vector<GuiControl*> GuiEditCtrl::getSelection()
{
   pruneSelection();
   std::vector<GuiControl*> controls;
   controls.reserve(mSelection.size());
   for (const SimObjectPtr<GuiControl>& ptr : mSelection)
      controls.push_back(ptr);
   return controls;
}

void GuiEditCtrl::callWithId(const char* callback, GuiControl* control)
{
   char id[16];
   std::snprintf(id, sizeof(id), "%d", S32(control->getId()));
   Con::executef(this, 2, callback, id);
}

void GuiEditCtrl::clearSelectionNotify()
{
   Con::executef(this, 1, "onClearSelected");
   mSelection.clear();
}

bool GuiEditCtrl::isInSelection(const GuiControl* control) const
{
   for (const SimObjectPtr<GuiControl>& ptr : mSelection)
      if (ptr == control)
         return true;
   return false;
}

void GuiEditCtrl::appendNotify(GuiControl* control)
{
   if (isInSelection(control))
      return;
   mSelection.push_back(control);
   callWithId("onAddSelected", control);
}

GuiControl* GuiEditCtrl::ensureAddSet()
{
   if (!mCurrentAddSet)
      mCurrentAddSet = mRoot;
   return mCurrentAddSet;
}

RectI GuiEditCtrl::editorBox(GuiControl* control) const
{
   const GuiControl* parent = control->getParent();
   Point2I corner = control->getPosition();
   if (parent)
      corner = globalToLocalCoord(parent->localToGlobalCoord(corner));
   return RectI(corner, control->getExtent());
}

bool GuiEditCtrl::isSelected(GuiControl* control)
{
   for (const SimObjectPtr<GuiControl>& ptr : mSelection)
      if (ptr == control)
         return true;
   return false;
}

// ---- Editing operations ----

void GuiEditCtrl::setRoot(GuiControl* root)
{
   mRoot = root;
   mCurrentAddSet = root;
   clearSelectionNotify();
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control)
{
   if (control == mCurrentAddSet)
      return;
   clearSelectionNotify();
   mCurrentAddSet = control;
}

void GuiEditCtrl::setEditing(bool value)
{
   mActive = value;
   clearSelectionNotify();
   if (mActive && mAwake)
      mCurrentAddSet = nullptr;
}

void GuiEditCtrl::addNewControl(GuiControl* control)
{
   GuiControl* addSet = ensureAddSet();
   if (!addSet)
      return;
   Hold self(this), added(control);
   addSet->addObject(control);
   if (self.removed() || added.removed())
      return;
   clearSelectionNotify();
   if (self.removed() || added.removed() || control->isLocked())
      return;
   appendNotify(control);
   // Selected as a click selects it.
   if (!self.removed() && !added.removed() && mSelection.size() == 1 && mSelection[0] == control)
      callWithId("onSelect", control);
}

void GuiEditCtrl::selectWithParent(GuiControl* control)
{
   if (control == mRoot)
   {
      mCurrentAddSet = mRoot;
      clearSelectionNotify();
      return;
   }
   clearSelectionNotify();
   mCurrentAddSet = control->getParent();
   if (!control->isLocked() && !isInSelection(control))
      mSelection.push_back(control);
}

void GuiEditCtrl::selectSingle(GuiControl* control)
{
   clearSelectionNotify();
   if (control == mRoot)
      mCurrentAddSet = control;
   else if (control && !control->isLocked())
      appendNotify(control);
}

void GuiEditCtrl::selectAll()
{
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet)
      return;
   clearSelectionNotify();
   // Callbacks may change the add set's children: walk a snapshot.
   ChildSnapshot children(addSet);
   for (U32 i = 0; i < children.size(); i++)
      if (GuiControl* child = children[i]; child && !child->isLocked())
         appendNotify(child);
}

void GuiEditCtrl::addSelection(GuiControl* control)
{
   if (!isInSelection(control))
      mSelection.push_back(control);
}

void GuiEditCtrl::removeSelection(GuiControl* control)
{
   for (auto it = mSelection.begin(); it != mSelection.end(); ++it)
      if (*it == control)
      {
         mSelection.erase(it);
         return;
      }
}

void GuiEditCtrl::moveSelection(const Point2I& delta)
{
   for (GuiControl* control : getSelection())
   {
      const Point2I& at = control->getPosition();
      control->resize(Point2I(toPixel(F64(at.x) + delta.x), toPixel(F64(at.y) + delta.y)), control->getExtent());
   }
   pruneSelection();
   if (mSelection.size() == 1)
      callWithId("onSelect", mSelection[0]);
}

void GuiEditCtrl::alignSelection(S32 mode)
{
   std::vector<GuiControl*> controls = getSelection();
   if (controls.size() < 2 || mode < 0 || mode > 6)
      return;
   S32 minX = S32_MAX, maxX = S32_MIN, minY = S32_MAX, maxY = S32_MIN;
   S32 widths = 0, heights = 0;
   for (GuiControl* control : controls)
   {
      const RectI& box = control->getBounds();
      minX = std::min(minX, box.point.x);
      maxX = std::max(maxX, box.point.x + box.extent.x);
      minY = std::min(minY, box.point.y);
      maxY = std::max(maxY, box.point.y + box.extent.y);
      widths += box.extent.x;
      heights += box.extent.y;
   }
   if (mode == 5 || mode == 6)
   {
      const bool vertical = mode == 5;
      std::stable_sort(controls.begin(), controls.end(), [vertical](GuiControl* a, GuiControl* b) {
         return vertical ? a->getPosition().y < b->getPosition().y : a->getPosition().x < b->getPosition().x;
      });
      // Division truncates toward zero: a negative space overlaps the controls.
      const S32 count = S32(controls.size()) - 1;
      const S32 space = vertical ? (maxY - minY - heights) / count : (maxX - minX - widths) / count;
      S32 next = vertical ? minY : minX;
      for (GuiControl* control : controls)
      {
         Point2I pos = control->getPosition();
         (vertical ? pos.y : pos.x) = next;
         const Point2I extent = control->getExtent();
         control->resize(pos, extent);
         next += (vertical ? extent.y : extent.x) + space;
      }
      return;
   }
   for (GuiControl* control : controls)
   {
      Point2I pos = control->getPosition();
      const Point2I extent = control->getExtent();
      switch (mode)
      {
         case 0: pos.x = minX; break;
         case 1: pos.x = minX + ((maxX - minX - extent.x) >> 1); break;  // floor, as the knob centres
         case 2: pos.x = maxX - extent.x; break;
         case 3: pos.y = minY; break;
         default: pos.y = maxY - extent.y; break;
      }
      control->resize(pos, extent);
   }
}

void GuiEditCtrl::bringToFront()
{
   pruneSelection();
   if (mSelection.size() != 1 || !mCurrentAddSet)
      return;
   GuiControl* control = mSelection[0];
   if (control->getParent() == mCurrentAddSet)
      mCurrentAddSet->reOrder(control);
}

void GuiEditCtrl::pushToBack()
{
   pruneSelection();
   if (mSelection.size() != 1 || !mCurrentAddSet || mCurrentAddSet->size() == 0)
      return;
   GuiControl* control = mSelection[0];
   if (control->getParent() == mCurrentAddSet)
      mCurrentAddSet->reOrder(control, mCurrentAddSet->at(0));
}

void GuiEditCtrl::deleteSelection()
{
   // Deleting a control deletes its children, which may be selected too.
   CallScope scope;
   pruneSelection();
   const std::vector<GuiControl*> selection = getSelection();
   std::vector<Hold> held(selection.begin(), selection.end());
   for (U32 i = 0; i < selection.size(); i++)
   {
      GuiControl* control = held[i].removed() ? nullptr : selection[i];
      if (!control)
         continue;
      // Never the editor, the edited tree's root or anything holding either.
      if (control->isDescendant(this) || (mRoot && control->isDescendant(mRoot)))
         continue;
      GuiControl::deleteAfterCall(control);
   }
   mSelection.clear();
}

// ---- Clipboard file ----

void GuiEditCtrl::saveSelection(const char* fileName)
{
   std::vector<GuiControl*> controls = getSelection();
   if (controls.empty())
      return;
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
      return;
   FileStream stream;
   if (!ResourceManager::openForWrite(path, stream, File::Write))
      return;
   SimSet* clipboard = new SimSet;
   if (!clipboard->registerObject())
   {
      delete clipboard;
      return;
   }
   if (SimGroup* rootGroup = Sim::getRootGroup())
      rootGroup->addObject(clipboard);
   clipboard->assignName("guiClipboard");
   for (GuiControl* control : controls)
      clipboard->addObject(control);
   clipboard->write(stream, 0, 0);
   clipboard->deleteObject();
   stream.close();
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   GuiControl* addSet = ensureAddSet();
   Con::executef(2, "exec", fileName);
   SimSet* clipboard = dynamic_cast<SimSet*>(Sim::findObject("guiClipboard"));
   if (!clipboard)
      return;
   Hold keep(clipboard);
   if (clipboard->size() > 0 && addSet)
   {
      clearSelectionNotify();
      std::vector<GuiControl*> members;
      for (U32 i = 0; i < clipboard->size(); i++)
         if (GuiControl* control = dynamic_cast<GuiControl*>(clipboard->at(i)))
            members.push_back(control);
      std::vector<Hold> held(members.begin(), members.end());
      for (U32 i = 0; i < members.size(); i++)
      {
         GuiControl* control = held[i].removed() ? nullptr : members[i];
         if (!control || !mCurrentAddSet)
            continue;
         mCurrentAddSet->addObject(control);
         appendNotify(control);
      }
   }
   if (!keep.removed())
      clipboard->deleteObject();
}

// ---- Knobs ----

S32 GuiEditCtrl::hitKnob(const RectI& box, const Point2I& point)
{
   const S32 x = box.point.x, y = box.point.y;
   const S32 right = x + box.extent.x - 1;
   const S32 bottom = y + box.extent.y - 1;
   // Arithmetic shift: the centre rounds toward negative infinity.
   const S32 cx = (x + right) >> 1;
   const S32 cy = (y + bottom) >> 1;
   struct Knob
   {
      S32 x, y, edge;
   };
   const Knob knobs[] = {{x, y, EdgeLeft | EdgeTop},        {cx, y, EdgeTop},
                         {right, y, EdgeRight | EdgeTop},   {x, bottom, EdgeLeft | EdgeBottom},
                         {cx, bottom, EdgeBottom},          {right, bottom, EdgeRight | EdgeBottom},
                         {x, cy, EdgeLeft},                 {right, cy, EdgeRight}};
   for (const Knob& knob : knobs)
      if (std::abs(point.x - knob.x) <= KnobReach && std::abs(point.y - knob.y) <= KnobReach)
         return knob.edge;
   return EdgeNone;
}

RectI GuiEditCtrl::getRubberBandRect() const
{
   const S32 x = std::min(mSelectionAnchor.x, mLastMousePos.x);
   const S32 y = std::min(mSelectionAnchor.y, mLastMousePos.y);
   return RectI(x, y, std::max(mSelectionAnchor.x, mLastMousePos.x) - x + 1,
                std::max(mSelectionAnchor.y, mLastMousePos.y) - y + 1);
}

// ---- Life cycle ----

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   gGuiEditorAwake = true;
   gAwakeGuiEditor = this;
   setEditing(true);
   return true;
}

void GuiEditCtrl::onSleep()
{
   // Another editor may have woken since: leave its state alone.
   if (gAwakeGuiEditor == this)
   {
      gGuiEditorAwake = false;
      gAwakeGuiEditor = nullptr;
   }
   Parent::onSleep();
}

void GuiEditCtrl::onPreRender()
{
   setUpdate();
}

// ---- Cursor ----

bool GuiEditCtrl::initCursors()
{
   SimObjectPtr<GuiCursor>* slots[] = {&mDefaultCursor, &mLeftRightCursor, &mUpDownCursor,
                                       &mNWSECursor,    &mNESWCursor,      &mMoveCursor};
   const char* names[] = {"DefaultCursor", "LeftRightCursor", "UpDownCursor",
                          "NWSECursor",    "NESWCursor",      "MoveCursor"};
   bool ready = true;
   for (U32 i = 0; i < 6; i++)
   {
      if (!*slots[i])
         *slots[i] = dynamic_cast<GuiCursor*>(Sim::findObject(names[i]));
      ready = ready && !slots[i]->isNull();
   }
   return ready;
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   showCursor = true;
   pruneSelection();
   GuiCursor* chosen = nullptr;
   if (mSelection.size() == 1 && initCursors())
   {
      const S32 edge = mMouseMode == SizingSelection
                          ? mSizingMode
                          : hitKnob(editorBox(mSelection[0]), globalToLocalCoord(lastEvent.mousePoint));
      if (edge == EdgeLeft || edge == EdgeRight)
         chosen = mLeftRightCursor;
      else if (edge == EdgeTop || edge == EdgeBottom)
         chosen = mUpDownCursor;
      else if (edge == (EdgeLeft | EdgeTop) || edge == (EdgeRight | EdgeBottom))
         chosen = mNWSECursor;
      else if (edge == (EdgeRight | EdgeTop) || edge == (EdgeLeft | EdgeBottom))
         chosen = mNESWCursor;
   }
   if (mMouseMode == MovingSelection && !chosen)
      chosen = mMoveCursor;
   cursor = chosen;
}

// ---- Mouse ----

void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mRoot)
      return;
   setFirstResponder();
   lockMouse();
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   pruneSelection();
   if (mSelection.size() == 1)
   {
      const S32 edge = hitKnob(editorBox(mSelection[0]), mLastMousePos);
      if (edge != EdgeNone)
      {
         mSizingMode = edge;
         mMouseMode = SizingSelection;
         return;
      }
   }
   GuiControl* addSet = ensureAddSet();
   GuiControl* hit = mRoot->findHitControl(mLastMousePos, addSet->getLayer());
   Hold self(this);
   if (hit->onMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0))) || self.removed() || !mRoot)
      return;
   const bool shift = (event.modifier & ShiftMask) != 0;
   if (isSelected(hit))
   {
      if (!shift)
      {
         mDragBeginPoint = event.mousePoint;
         mDragBeginPoints.clear();
         for (GuiControl* control : getSelection())
            mDragBeginPoints.push_back(control->getPosition());
         mMouseMode = MovingSelection;
         return;
      }
      callWithId("onRemoveSelected", hit);
      removeSelection(hit);
      mMouseMode = Selecting;
      return;
   }
   if (hit == mCurrentAddSet)
   {
      if (!shift)
         clearSelectionNotify();
      mSelectionAnchor = mLastMousePos;
      mMouseMode = DragSelecting;
      return;
   }
   if (shift && hit->getParent() == mCurrentAddSet)
   {
      if (!hit->isLocked())
         appendNotify(hit);
   }
   else if (hit != mRoot)
   {
      mCurrentAddSet = hit->getParent();
      clearSelectionNotify();
      if (!hit->isLocked())
         appendNotify(hit);
   }
   mMouseMode = Selecting;
}

void GuiEditCtrl::sizeSelected(const GuiEvent& event)
{
   GuiControl* control = mSelection[0];
   const Point2I p = mCurrentAddSet->globalToLocalCoord(event.mousePoint);
   const Point2I minExtent = control->getMinExtent();
   Point2I pos = control->getPosition();
   Point2I extent = control->getExtent();
   sizeAxis(pos.x, extent.x, p.x, minExtent.x, mSizingMode & EdgeLeft, mSizingMode & EdgeRight);
   sizeAxis(pos.y, extent.y, p.y, minExtent.y, mSizingMode & EdgeTop, mSizingMode & EdgeBottom);
   Hold keep(control);
   control->resize(pos, extent);
   if (!keep.removed() && mCurrentAddSet)
      mCurrentAddSet->onChildResized(control);
   if (!keep.removed())
      callWithId("onSelect", control);
}

void GuiEditCtrl::restoreBeginAxis(bool vertical)
{
   const std::vector<GuiControl*> controls = getSelection();
   if (mDragBeginPoints.size() != controls.size())
      return;
   for (size_t i = 0; i < controls.size(); i++)
   {
      Point2I pos = controls[i]->getPosition();
      S32& coordinate = vertical ? pos.y : pos.x;
      const S32 begin = vertical ? mDragBeginPoints[i].y : mDragBeginPoints[i].x;
      if (coordinate == begin)
         continue;
      coordinate = begin;
      controls[i]->resize(pos, controls[i]->getExtent());
   }
}

void GuiEditCtrl::dragSelection(const GuiEvent& event, const Point2I& mousePoint)
{
   Point2I delta = mousePoint - mLastMousePos;
   if (event.modifier & ShiftMask)
   {
      // A drag mostly along one axis since the move began keeps the other axis.
      const Point2I drag = event.mousePoint - mDragBeginPoint;
      if (drag.y >= -AxisLockRange && drag.y <= AxisLockRange)
      {
         restoreBeginAxis(true);
         delta.y = 0;
      }
      if (drag.x >= -AxisLockRange && drag.x <= AxisLockRange)
      {
         restoreBeginAxis(false);
         delta.x = 0;
      }
   }
   moveSelection(delta);
   mLastMousePos = mLastMousePos + delta;
}

void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !mRoot)
      return;
   GuiControl* addSet = ensureAddSet();
   const Point2I mousePoint = globalToLocalCoord(event.mousePoint);
   GuiControl* hit = mRoot->findHitControl(mousePoint, addSet->getLayer());
   Hold self(this);
   if (hit->onMouseDraggedEditor(event, localToGlobalCoord(Point2I(0, 0))) || self.removed() || !mRoot)
      return;
   pruneSelection();
   if (mMouseMode == SizingSelection && !mSelection.empty() && mCurrentAddSet)
      sizeSelected(event);
   else if (mMouseMode == MovingSelection && !mSelection.empty())
      dragSelection(event, mousePoint);
   else
      mLastMousePos = mousePoint;
}

void GuiEditCtrl::selectRubberBand()
{
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet)
      return;
   const RectI band = getRubberBandRect();
   ChildSnapshot children(addSet);
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      if (!child || isSelected(child) || child->isLocked())
         continue;
      const RectI box = editorBox(child);
      const Point2I last(box.point.x + box.extent.x - 1, box.point.y + box.extent.y - 1);
      if (band.pointInRect(box.point) && band.pointInRect(last))
         appendNotify(child);
   }
}

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mRoot)
      return;
   GuiControl* addSet = ensureAddSet();
   GuiControl* hit = mRoot->findHitControl(mLastMousePos, addSet->getLayer());
   Hold self(this);
   if (hit->onMouseUpEditor(event, localToGlobalCoord(Point2I(0, 0))) || self.removed())
      return;
   if (GuiCanvas* canvas = getRoot())
      canvas->mouseUnlock(this);
   mDragBeginPoint.set(-1, -1);
   mDragBeginPoints.clear();
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   if (mMouseMode == DragSelecting)
      selectRubberBand();
   pruneSelection();
   if (mSelection.size() == 1)
      callWithId("onSelect", mSelection[0]);
   if (self.removed())
      return;
   setFirstResponder();
   mMouseMode = Selecting;
}

void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || !mRoot)
      return;
   setFirstResponder();
   GuiControl* hit = mRoot->findHitControl(globalToLocalCoord(event.mousePoint), mLayer - 1);
   if (hit != mCurrentAddSet)
   {
      clearSelectionNotify();
      mCurrentAddSet = hit;
   }
   GuiEvent moved = event;
   moved.mousePoint = mLastMousePos;
   hit->onRightMouseDownEditor(moved, localToGlobalCoord(Point2I(0, 0)));
}

// ---- Keys ----

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
   {
      GuiControl* parent = getParent();
      return parent && parent->onKeyDown(event);
   }
   if (event.modifier & CtrlMask)
      return false;
   if (event.keyCode == GuiKey::Backspace || event.keyCode == GuiKey::Delete)
   {
      Hold self(this);
      Con::executef(this, 1, "onDelete");
      if (!self.removed())
         deleteSelection();
      return true;
   }
   // The arrows move the selection by a pixel, by ten with shift.
   const S32 step = (event.modifier & ShiftMask) ? 10 : 1;
   Point2I delta(0, 0);
   switch (event.keyCode)
   {
      case GuiKey::Left: delta.x = -step; break;
      case GuiKey::Right: delta.x = step; break;
      case GuiKey::Up: delta.y = -step; break;
      case GuiKey::Down: delta.y = step; break;
      default: return false;
   }
   if (!mSelection.empty())
      moveSelection(delta);
   return true;
}

// ---- Render ----

void GuiEditCtrl::renderAddSetFrame()
{
   static const ColorI frameColors[] = {ColorI(0, 0, 128, 140), ColorI(0, 0, 128, 140), ColorI(0, 255, 0, 140),
                                        ColorI(255, 255, 0, 140), ColorI(255, 255, 0, 140)};
   const Point2I corner = mCurrentAddSet->localToGlobalCoord(Point2I(0, 0));
   const Point2I last = corner + mCurrentAddSet->getExtent() - Point2I(1, 1);
   for (S32 i = 0; i < 5; i++)
      drawRectOutlineFromCorners(corner - Point2I(2 - i, 2 - i), frameColors[i], last + Point2I(2 - i, 2 - i));
}

void GuiEditCtrl::renderSelected(GuiControl* control, bool several, bool focused)
{
   const GuiControl* parent = control->getParent();
   const Point2I corner = parent ? parent->localToGlobalCoord(control->getPosition()) : control->getPosition();
   const S32 x = corner.x, y = corner.y;
   const S32 right = x + control->getExtent().x - 1;
   const S32 bottom = y + control->getExtent().y - 1;
   const S32 cx = (x + right) >> 1;
   const S32 cy = (y + bottom) >> 1;
   const Point2I far = localToGlobalCoord(mBounds.extent);

   const ColorI nearGuide = colorFromFloat(ColorF(0.0f, 1.0f, 0.0f, 0.6f));
   const ColorI farGuide = colorFromFloat(ColorF(0.0f, 1.0f, 0.0f, 0.3f));
   if (x > 0 && y > 0)
   {
      drawLine2D(0, y, x, y, nearGuide);
      drawLine2D(x, 0, x, y, nearGuide);
   }
   if (x > 0 && bottom > 0)
      drawLine2D(0, bottom, x, bottom, nearGuide);
   if (right > 0 && y > 0)
      drawLine2D(right, 0, right, y, nearGuide);
   if (x < far.x && bottom < far.y)
      drawLine2D(x, bottom, x, far.y, farGuide);
   if (right < far.x)
   {
      if (bottom < far.y)
      {
         drawLine2D(right, bottom, right, far.y, farGuide);
         drawLine2D(right, bottom, far.x, bottom, farGuide);
      }
      if (y < far.y)
         drawLine2D(right, y, far.x, y, farGuide);
   }

   const ColorI black(0, 0, 0, 255), white(255, 255, 255, 255);
   const ColorI fill = !focused ? ColorI(128, 128, 128, 255) : several ? white : black;
   const ColorI outline = several ? black : white;
   const Point2I knobs[] = {{x, y},      {x, cy},      {x, bottom}, {right, y},
                            {right, cy}, {right, bottom}, {cx, y},  {cx, bottom}};
   for (const Point2I& k : knobs)
   {
      drawFilledRectFromCorners(k - Point2I(2, 2), fill, k + Point2I(3, 3));
      drawRectOutlineFromCorners(k - Point2I(3, 3), outline, k + Point2I(3, 3));
   }
}

void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mActive)
   {
      if (mCurrentAddSet)
         renderAddSetFrame();
      GuiCanvas* canvas = getRoot();
      const bool focused = canvas && canvas->getFirstResponder() == this;
      const std::vector<GuiControl*> controls = getSelection();
      for (GuiControl* control : controls)
         renderSelected(control, controls.size() > 1, focused);
      if (mMouseMode == DragSelecting)
      {
         RectI band = getRubberBandRect();
         band.point = band.point + offset;
         drawRectOutline(band, ColorI(255, 255, 255, 255));
      }
   }
   renderChildControls(offset, updateRect);
}
