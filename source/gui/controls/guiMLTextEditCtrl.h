#pragma once
// The editable markup text: the markup control's text, layout and mouse selection plus
// a cursor line, typing, deletion, cursor keys, clipboard cut, copy and paste and an
// Escape command. Tags are edited as plain characters; the layout follows on the next
// pre-render.
#include "gui/controls/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

public:
   GuiMLTextEditCtrl();
   ~GuiMLTextEditCtrl() override;
   static void initPersistFields();

   /// Never shorter than the parent control, so clicks below the text still land here.
   RectI resizedBounds(const Point2I& newPosition, const Point2I& newExtent) const override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiMLTextEditCtrl);

protected:
   StringTableEntry mEscapeCommand;

private:
   /// Removes the selected units; the cursor goes to the first.
   void removeSelection();
   /// Inserts the event's character as UTF-8 at the cursor.
   void insertCharacter(UTF16 character);
   bool handleCtrlKey(const GuiEvent& event);
   /// Home, End, Left, Right, Up and Down.
   bool handleCursorKey(U8 keyCode);
   /// A key of no special meaning: its character, else the markup control's handling.
   bool handleOtherKey(const GuiEvent& event);
};
