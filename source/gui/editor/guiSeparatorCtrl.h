#pragma once
// A thin, slightly lowered divider line, vertical or horizontal; a horizontal one may
// carry a caption that interrupts the line near its left end, as a group heading.
#include "platform/stringTable.h"
#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum Type : S32
   {
      Vertical = 0,
      Horizontal = 1,
   };
   /// Thickness of every line piece.
   static constexpr S32 LineWidth = 2;

   GuiSeparatorCtrl();
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiSeparatorCtrl);

private:
   bool mInvisible;
   StringTableEntry mCaption;
   S32 mLeftMargin;
   S32 mBorderMargin;
   S32 mType;

   /// One lowered piece of the line.
   void renderPiece(const RectI& rect);
   /// The captioned horizontal line; false when there is no font to draw the caption.
   bool renderCaptioned(Point2I offset);
};
