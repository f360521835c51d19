// LevelBuilderTextEditTool: activation, the edited object, mouse, keys and drawing.
#include "ZYP/levelBuilder/tools/LevelBuilderTextEditTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "core/unicode.h"
#include "platform/glEntryPoints.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <cmath>

IMPLEMENT_CONOBJECT(LevelBuilderTextEditTool);

namespace {

bool shiftHeld(U8 modifier)
{
   // Either of the two bits is enough, here and in the two tests below. The masks share no bits,
   // so combined keys are seen separately: 0x05 counts as both shift and ctrl.
   return (modifier & 0x03) != 0;
}
bool ctrlHeld(U8 modifier)
{
   return (modifier & 0x0C) != 0;
}
bool altHeld(U8 modifier)
{
   return (modifier & 0x30) != 0;
}

/// A character that is typed: no control character (C0, DEL or C1), and one the
/// font has or can make a glyph for.
bool isTypedCharacter(UTF16 character, GFont* font)
{
   return !isControlCharacter(character) && font && font->isValidChar(character);
}

/// Off each multiple of 90 degrees from 0 to 360 by at least 0.0001.
bool isSkewed(F32 degrees)
{
   // The tolerance absorbs float rounding: 89.99995 still counts as a right angle, while 45 is
   // skewed.
   for (F32 right : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f})
      if (std::fabs(degrees - right) < 0.0001f)
         return false;
   return true;
}

}  // namespace

LevelBuilderTextEditTool::LevelBuilderTextEditTool()
{
   mToolName = StringTable->insert("Text Edit Tool");
}

// ---- The edit ----

void LevelBuilderTextEditTool::onEditObjectDeleted()
{
   dropFullAction();
   dropPendingResize();
   clearHistory();
}

void LevelBuilderTextEditTool::dropPendingResize()
{
   dropPendingAction();
   mResized = false;
}

void LevelBuilderTextEditTool::beginResize()
{
   // Without a scene edit no step is opened. A drag then still resizes the object, but onMouseUp
   // finds no pending action to commit.
   if (mSceneEdit.isNull())
      return;
   mPendingAction = new UndoScaleAction(mSceneEdit);
   mPendingAction->addObject(mEditObject);
}

void LevelBuilderTextEditTool::commitResize()
{
   UndoScaleAction* action = mPendingAction;
   // The member is cleared before the action is passed on, so the dropPendingResize that follows
   // in onMouseUp cannot reach it.
   mPendingAction = nullptr;
   action->recordNewValues();
   // Empty when the object went away during the drag.
   keepStep(action, !action->isEmpty());
}

RectF LevelBuilderTextEditTool::objectArea() const
{
   const Point2F& size = mEditObject->getSize();
   // The position is the object's centre, so half the size is taken off to get the corner: a size
   // of 4 by 2 at (10, 5) gives an area starting at (8, 4).
   const Point2F& position = mEditObject->getPosition();
   return RectF(position.x - size.x * 0.5f, position.y - size.y * 0.5f, size.x, size.y);
}

void LevelBuilderTextEditTool::refitHeight()
{
   if (mEditObject && mEditObject->getWordWrap())
      mEditObject->fitHeightToText();
}

// ---- Activation and acquisition ----

void LevelBuilderTextEditTool::onDeactivate()
{
   Parent::onDeactivate();
   mResized = false;
}

bool LevelBuilderTextEditTool::onAcquireObject(zypSceneObject* object)
{
   return acquireToEdit(object, dynamic_cast<zypTextObject*>(object) != nullptr, false);
}

void LevelBuilderTextEditTool::onRelinquishObject(zypSceneObject* object)
{
   // Only the loss of the edited object ends the edit; other objects can leave the selection
   // without touching it.
   if (object && object == mEditObject)
      finishEdit();
}

// ---- Editing ----

void LevelBuilderTextEditTool::editObject(zypSceneObject* object)
{
   zypTextObject* text = dynamic_cast<zypTextObject*>(object);
   if (!getToolWindow() || !text || isRemoved())
      return;
   // Finishing the last edit runs callbacks that may delete this tool or the object.
   Hold self(this);
   if (!finishBefore(text))
      return;
   // The angle is saved before it is zeroed. While editing, objectArea and the edge hits work on
   // an unrotated box, and finishEdit needs the angle to turn the object back.
   mSavedRotation = text->getRotation();
   text->setRotation(0.0f);
   text->updateSpatialConfig(false);
   setEditObject(text);
   text->setEditing(true);
   text->setScaleLock(true);
   dropFullAction();
   mFullAction = new UndoTextEdit(text);
   // The state before the edit is recorded ahead of any key or resize; finishEdit records the
   // state after it in the same action.
   mFullAction->recordBefore();
}

void LevelBuilderTextEditTool::finishEdit()
{
   // The object is put back even when the window went first.
   if (!mEditObject)
      return;
   Hold self(this);
   // The private steps end with the edit, since the undo manager of the scene edit gets the edit
   // as a whole.
   clearHistory();
   dropPendingResize();
   // The history's "onClear" may have deleted the object (which ended the edit) or this tool.
   if (!mEditObject || self.removed())
      return;
   zypTextObject* text = mEditObject;
   text->setRotation(mSavedRotation);
   text->updateSpatialConfig(false);
   text->setEditing(false);
   text->setCursor(0);
   text->setScaleLock(false);
   UndoTextEdit* action = mFullAction;
   // The action leaves the member before the edited object is cleared, so from here on the local
   // pointer alone leads to it.
   mFullAction = nullptr;
   setEditObject(nullptr);
   if (!action)
      return;
   action->recordAfter();
   // The action is asked for its object again, and recordEdit gets false when that object is gone.
   recordEdit(action, action->getObject() != nullptr);
}

// ---- Mouse ----

bool LevelBuilderTextEditTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || window != getToolWindow())
      return false;
   // A press without the release of the last gesture drops its open resize.
   dropPendingResize();
   // The sizing state decides what a drag does: 0 selects text, anything else resizes. A state
   // left from the last gesture could turn a selection drag into a resize, as pressWithoutEdit
   // does not set it.
   setSizingState(0);
   mPressPoint = status.worldPoint;
   if (!mEditObject)
      return pressWithoutEdit(status);
   return pressWhileEditing(window, status);
}

bool LevelBuilderTextEditTool::pressWithoutEdit(const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = mSceneEdit;
   // The first text object in the pick list takes the click and the rest are not tried. Even if no
   // edit starts on it, the method returns, so no new object is requested on top of it.
   for (zypSceneObject* picked : status.pickList)
   {
      if (!dynamic_cast<zypTextObject*>(picked))
         continue;
      if (sceneEdit && sceneEdit->getActiveTool())
         sceneEdit->acquireObject(picked);
      // Acquiring the object is what starts the edit, through onAcquireObject, and that can be
      // refused, so the edited object is checked again.
      if (mEditObject)
         mEditObject->setCursorAtPoint(status.worldPoint);
      return true;
   }
   if (sceneEdit)
   {
      // Large enough for any two finite floats: up to 47 characters each (sign, 39 digits, point,
      // 6 decimals), a space and the terminator make 96.
      char point[96];
      strFormat(point, sizeof(point), "%f %f", status.worldPoint.x, status.worldPoint.y);
      // Both coordinates travel as one script argument, separated by a space.
      Con::executef(sceneEdit, 2, "createTextObject", point);
   }
   return true;
}

bool LevelBuilderTextEditTool::pressWhileEditing(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   const RectF area = objectArea();
   // An object of 4 by 2 gives 2. The 0 for a flat object avoids a division by zero and makes
   // resizeTo ignore the aspect ratio.
   mAspectRatio = area.extent.y != 0.0f ? area.extent.x / area.extent.y : 0.0f;
   // The edges are hit-tested in canvas coordinates, while the mouse position is relative to the
   // window.
   const Point2I canvasPoint = window->localToGlobalCoord(status.windowPoint);
   // Only the left and right edges resize. A corner keeps its left or right part, and a hit on the
   // top or bottom alone becomes 0 and is handled as a click.
   const U32 sizing = hitSizingNut(window, canvasPoint, area) & ~U32(SizingTop | SizingBottom);
   setSizingState(sizing);
   if (sizing)
   {
      beginResize();
      return true;
   }
   RectF clickArea = area;
   if (!mEditObject->getHideOverflow())
   {
      const RectF text = mEditObject->getTextBounds();
      // Where overflow is shown, the clickable area ends where the text ends, not the box. With
      // both starting at x 0 and a box 100 wide, text 150 wide takes a click at 120, and text 60
      // wide does not take one at 80.
      clickArea.extent = text.point + text.extent - area.point;
   }
   const Point2F& p = status.worldPoint;
   const bool inside = p.x > clickArea.point.x && p.x < clickArea.point.x + clickArea.extent.x &&
                       p.y > clickArea.point.y && p.y < clickArea.point.y + clickArea.extent.y;
   // A click outside the text leaves the tool. Nothing below uses the edited object, since
   // switching tools can end the edit.
   if (inside)
      mEditObject->setCursorAtPoint(p);
   else if (LevelBuilderSceneEdit* sceneEdit = mSceneEdit)
      sceneEdit->activateDefaultTool();
   return true;
}

bool LevelBuilderTextEditTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   if (!getSizingState())
   {
      // The selection is rebuilt from the press point on each move, so dragging back shrinks it
      // again.
      mEditObject->setSelection(mEditObject->getCharacterAtPoint(mPressPoint),
                                mEditObject->getCharacterAtPoint(status.worldPoint));
      return true;
   }
   resizeTo(status.worldPoint, status.modifier);
   return true;
}

void LevelBuilderTextEditTool::resizeTo(const Point2F& mouse, U8 modifier)
{
   zypTextObject* text = mEditObject;
   // Mounted objects and those attached to a path are resized about their centre even without
   // Ctrl, and their position is not written below.
   const bool symmetric = text->getMountParent() || text->getAttachedToPath() || ctrlHeld(modifier);
   const bool keepAspect = (isSkewed(text->getRotation()) || shiftHeld(modifier)) && mAspectRatio > 0.0f;
   const LevelBuilderResizeResult result = resizeBySizingState(
      mSceneEdit.getObject(), text->getSize(), text->getPosition(), mouse, symmetric, keepAspect, mAspectRatio);
   // Set only by a drag, so a press and release on an edge without movement adds no step to the
   // history.
   mResized = true;
   text->setSize(result.size);
   if (!symmetric)
      text->setPosition(result.position);
   if (result.flipX)
      text->setFlipX(!text->getFlipX());
   if (result.flipY)
      text->setFlipY(!text->getFlipY());
   // Wrapping depends on the width, so the height is fitted after the new size is set. The spatial
   // update and the notice to the scene edit come last to see the final box.
   refitHeight();
   text->updateSpatialConfig(false);
   if (LevelBuilderSceneEdit* sceneEdit = mSceneEdit)
      sceneEdit->onAcquisitionSpatialChanged();
}

bool LevelBuilderTextEditTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!isEditingOn(window))
      return false;
   if (mResized && mPendingAction)
      commitResize();
   dropPendingResize();
   return true;
}

// ---- Keys ----

bool LevelBuilderTextEditTool::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   // Typing reads the first font below, so an object without fonts gets no keys and the event is
   // reported as not handled.
   if (!isEditingOn(window) || mEditObject->getFonts().empty())
      return false;
   Hold self(this);
   // Shift takes precedence: Ctrl with Shift and Z goes to the typing branch and does not undo.
   // Alt without Shift or Ctrl does nothing, yet the key still counts as handled.
   if (!shiftHeld(event.modifier) && ctrlHeld(event.modifier))
      controlKey(event.keyCode);
   else if (!shiftHeld(event.modifier) && altHeld(event.modifier))
      ;
   else
   {
      GFont* font = mEditObject->getFonts().front().font.getPointer();
      // 0 stands for nothing to type. Backspace, for one, arrives as a control character, so it
      // only acts through navigationKey.
      UTF16 character = isTypedCharacter(event.ascii, font) ? event.ascii : 0;
      switch (event.keyCode)
      {
         case GuiKey::Return:
         case KeyNumpadEnter:
            // A newline is a control character that isTypedCharacter turns down, so it is set here
            // directly.
            character = 10;
            break;
         case GuiKey::Escape:
            character = 0;
            break;
         default:
            navigationKey(event.keyCode);
            break;
      }
      if (character && mEditObject)
         typeCharacter(character);
   }
   // Undo and redo steps may run script that deletes the tool or the object.
   if (!self.removed() && mEditObject && !mSceneEdit.isNull())
      mSceneEdit->onObjectSpatialChanged(mEditObject);
   return true;
}

bool LevelBuilderTextEditTool::onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   // A held key acts again on each repeat, undo and redo included.
   return onKeyDown(window, event);
}

bool LevelBuilderTextEditTool::onKeyUp(LevelBuilderSceneWindow*, const GuiEvent& event)
{
   return event.keyCode != GuiKey::Escape;
}

void LevelBuilderTextEditTool::controlKey(U8 keyCode)
{
   zypTextObject* text = mEditObject;
   switch (keyCode)
   {
      case GuiKey::End:
         // Cursor positions lie between characters: in a text of length 3 they run from 0 to 3,
         // and 3 is behind the last one.
         text->setCursor(text->getTextLength());
         break;
      case GuiKey::Home:
         text->setCursor(0);
         break;
      case KeyA:
         text->setSelection(0, text->getTextLength());
         break;
      // Redo and undo may run script that deletes the object, so the local pointer is not used
      // after either call.
      case KeyY:
         redo();
         break;
      case KeyZ:
         undo();
         break;
      default:
         break;
   }
}

void LevelBuilderTextEditTool::navigationKey(U8 keyCode)
{
   zypTextObject* text = mEditObject;
   const S32 cursor = text->getCursor();
   // The line of the cursor: that of the character before it when drawn after it.
   const auto cursorLine = [&] {
      return text->getCharacterLine(text->getCursorAfter() ? cursor - 1 : cursor);
   };
   switch (keyCode)
   {
      case GuiKey::Backspace:
         // An end of -1 means that nothing is selected. The character before the cursor is then
         // selected first, so at cursor 5 the range 4 to 5 goes, and a real selection is deleted
         // by the same call.
         if (text->getSelectionEnd() == -1)
            text->setSelection(cursor - 1, cursor);
         text->deleteSelection();
         refitHeight();
         break;
      case GuiKey::Delete:
         if (text->getSelectionEnd() == -1)
            text->setSelection(cursor, cursor + 1);
         text->deleteSelection();
         refitHeight();
         break;
      case GuiKey::End:
         // The end of a line is the same position as the start of the next, and the flag tells
         // them apart. With lines starting at 0 and 6, End on the first gives cursor 6 drawn after
         // character 5, so cursorLine still finds the first line and a second End stays there.
         text->setCursor(text->getLineStart(cursorLine() + 1));
         text->setCursorAfter(true);
         break;
      case GuiKey::Home:
         text->setCursor(text->getLineStart(cursorLine()));
         text->setCursorAfter(false);
         break;
      case GuiKey::Left:
         text->setCursorAfter(false);
         text->setCursor(cursor - 1);
         break;
      case GuiKey::Right:
         text->setCursorAfter(true);
         text->setCursor(cursor + 1);
         break;
      case GuiKey::Up:
      case GuiKey::Down:
      {
         const RectF rect = text->getCharacterRect(cursor);
         const F32 lineHeight = text->getLineHeight();
         // Aims at the middle of the neighbouring line, keeping the column by its x. With the
         // cursor's line at y 40 and a height of 20, Up looks at 30 and Down at 70.
         const F32 y = keyCode == GuiKey::Up ? rect.point.y - lineHeight * 0.5f : rect.point.y + lineHeight * 1.5f;
         text->setCursorAtPoint(Point2F(rect.point.x, y));
         break;
      }
      default:
         break;
   }
}

void LevelBuilderTextEditTool::typeCharacter(UTF16 character)
{
   zypTextObject* text = mEditObject;
   UndoTextEdit* step = new UndoTextEdit(text);
   // Deleting the selection and inserting the character fall between the two records, so typing
   // over selected text is undone in one step.
   step->recordBefore();
   text->deleteSelection();
   // insertText takes a string, so the character is given a terminating zero.
   const UTF16 typed[2] = {character, 0};
   text->insertText(typed);
   step->recordAfter();
   step->addToManager(&mUndoManager);
   refitHeight();
}

// ---- Drawing ----

void LevelBuilderTextEditTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   // Only word-wrapped objects show the frame, as their width decides where lines break.
   if (!isEditingOn(window) || !mEditObject->getWordWrap())
      return;
   const RectI rect = window->worldRectToCanvas(objectArea());
   glEnable(GL_LINE_STIPPLE);
   glLineStipple(6, 0xAAAA);
   glEnable(GL_LINE_SMOOTH);
   glLineWidth(2.0f);
   drawRectOutlineFromCorners(rect.point, ColorI(205, 205, 205, 255), rect.point + rect.extent);
   // The line width, smoothing and stipple are put back before the nuts are drawn; left on, they
   // would also affect whatever is drawn later.
   glLineWidth(1.0f);
   glDisable(GL_LINE_SMOOTH);
   glDisable(GL_LINE_STIPPLE);
   drawArrowNut(rect.point.x, rect.point.y);
   drawArrowNut(rect.point.x + rect.extent.x, rect.point.y);
}
