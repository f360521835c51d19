#pragma once
// GuiMessageVectorCtrl: a chat log over a MessageVector. Each line of the vector is
// one message wrapped to the control's width (later lines indented); addresses of
// the chosen schemes are drawn as underlined links that report clicks to script.
// The control grows to hold every wrapped line and, inside a scroll container that
// was scrolled to the bottom, keeps the newest message in view.
#include "gui/core/guiControl.h"
#include "gui/utility/messageLayout.h"
#include "gui/utility/messageVector.h"
#include "math/mathColor.h"

#include <vector>

class GFont;
class GuiScrollCtrl;

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr U32 MaxAllowedMatches = 16;

   GuiMessageVectorCtrl();
   /// Leaves the vector's spectators when still attached.
   ~GuiMessageVectorCtrl() override;
   static void initPersistFields();

   /// A line now stands at index: lays it out, grows, keeps the bottom in view.
   virtual void lineInserted(U32 index);
   /// The line at index leaves the view; the control shrinks.
   virtual void lineDeleted(U32 index);
   /// The vector is gone: forgets it and shrinks to one line.
   virtual void vectorDeleted();

   /// Displays the vector's messages; false while asleep.
   bool attach(MessageVector* vector);
   /// Stops listening to the attached vector (the view empties).
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }

   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;

   /// The message and link span under a point in control coordinates; (-1, -1) when
   /// none. span is -1 over plain text.
   void findSpan(const Point2I& point, S32& message, S32& span);

   /// Font height + "lineSpacing", at least 1.
   S32 getLineHeight() const;
   U32 getMessageCount() const { return U32(mMessages.size()); }
   const MessageLayout& getMessage(U32 index) const { return mMessages[index]; }
   /// Wrapped lines of every message.
   U32 getTotalLines() const;

   DECLARE_CONOBJECT(GuiMessageVectorCtrl);

private:
   MessageVector* mMessageVector;
   S32 mLineSpacing;
   S32 mLineContinuedIndex;
   StringTableEntry mAllowedMatches[MaxAllowedMatches];
   ColorI mMatchColor;
   S32 mMaxColorIndex;

   bool mMouseDown;
   S32 mMouseMessage;
   S32 mMouseSpan;

   std::vector<MessageLayout> mMessages;

   /// The profile's font, or null.
   GFont* getFont() const;
   static void spectatorCallback(void* userValue, MessageVector::MessageCode code, U32 index);
   /// Unregisters from the vector (every message leaves the view) and forgets it.
   void detachInternal();
   /// The parent as a scroll container, or null.
   GuiScrollCtrl* getScrollParent() const;
   /// First line numbers from message index on, then the height for every line.
   void relayoutFrom(U32 index);
   /// The index of the message holding wrapped line number line.
   U32 findMessageByLine(U32 line) const;
   /// Draws the line's pieces at (x, y) in canvas coordinates.
   void renderLine(const MessageLayout& message, U32 line, Point2I pen, ColorI& carried);
};
