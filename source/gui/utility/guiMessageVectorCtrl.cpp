// GuiMessageVectorCtrl: a chat log view of a MessageVector.
#include "gui/utility/guiMessageVectorCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <algorithm>
#include <string>

// Shows the lines of a message list as wrapped text with clickable links. The list reports changes
// through a callback; each inserted line is laid out at the current width and stored at the same
// index, and the control's height then follows the total number of wrapped lines. Drawing and
// mouse hits both go from a vertical position to a wrapped line, then by binary search to its
// message. This needs the stored first-line numbers to be a gapless running sum, which
// relayoutFrom restores after each insertion or deletion.
IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace {

/// Widths from a glyph cache font; 0 without one.
class FontMeasure : public MessageTextMeasure
{
public:
   explicit FontMeasure(GFont* font) : mFont(font) {}
   U32 preciseWidth(const UTF16* text, U32 n) override { return mFont ? mFont->getStrNWidthPreciseUTF16(text, n) : 0; }
   U32 width(const UTF16* text, U32 n) override { return mFont ? mFont->getStrNWidthUTF16(text, n) : 0; }

private:
   GFont* mFont;
};

}  // namespace

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
   : mMessageVector(nullptr),
     mLineSpacing(0),
     mLineContinuedIndex(10),
     mMatchColor(0, 0, 255, 255),
     mMaxColorIndex(9),
     mMouseDown(false),
     mMouseMessage(-1),
     mMouseSpan(-1)
{
   for (U32 i = 0; i < MaxAllowedMatches; i++)
      mAllowedMatches[i] = StringTable->insert("");
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // Without this the list would go on calling back into a destroyed control.
   if (mMessageVector)
      detachInternal();
}

void GuiMessageVectorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addFieldV("lineSpacing", TypeS32, FIELD_OFFSET(GuiMessageVectorCtrl, mLineSpacing),
             GuiCoordinateValidator::whole());
   addField("lineContinuedIndex", TypeS32, FIELD_OFFSET(GuiMessageVectorCtrl, mLineContinuedIndex));
   addField("allowedMatches", TypeString, FIELD_OFFSET(GuiMessageVectorCtrl, mAllowedMatches), MaxAllowedMatches);
   addField("matchColor", TypeColorI, FIELD_OFFSET(GuiMessageVectorCtrl, mMatchColor));
   addField("maxColorIndex", TypeS32, FIELD_OFFSET(GuiMessageVectorCtrl, mMaxColorIndex));
}

// ---- Attachment ----

void GuiMessageVectorCtrl::spectatorCallback(void* userValue, MessageVector::MessageCode code, U32 index)
{
   // The user value is the control passed to registerSpectator; unregisterSpectator takes the same
   // pointer.
   GuiMessageVectorCtrl* self = static_cast<GuiMessageVectorCtrl*>(userValue);
   switch (code)
   {
   case MessageVector::LineInserted:
      self->lineInserted(index);
      break;
   case MessageVector::LineDeleted:
      self->lineDeleted(index);
      break;
   case MessageVector::VectorDeleted:
      self->vectorDeleted();
      break;
   }
}

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   // A sleeping control is refused, since onSleep drops the attachment.
   if (!vector || !isAwake())
      return false;
   if (mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
      detachInternal();
   }
   // Set before registering, because a LineInserted callback reads the text through this pointer.
   mMessageVector = vector;
   mMessageVector->registerSpectator(&GuiMessageVectorCtrl::spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl: double detach");
      return;
   }
   detachInternal();
}

void GuiMessageVectorCtrl::detachInternal()
{
   MessageVector* vector = mMessageVector;
   // The layouts are not cleared here; they leave one by one through lineDeleted. The pointer is
   // dropped after the unregistering.
   vector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

// ---- Messages ----

GFont* GuiMessageVectorCtrl::getFont() const
{
   GuiControlProfile* profile = mProfile;
   return profile ? static_cast<GFont*>(profile->mFont) : nullptr;
}

S32 GuiMessageVectorCtrl::getLineHeight() const
{
   GFont* font = getFont();
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   // At least 1, because drawing and hit testing divide by this height.
   return std::max(fontHeight + mLineSpacing, 1);
}

U32 GuiMessageVectorCtrl::getTotalLines() const
{
   // The last message's running sum already holds the total, so nothing is added up here.
   return mMessages.empty() ? 0 : mMessages.back().firstLine + mMessages.back().lineCount();
}

GuiScrollCtrl* GuiMessageVectorCtrl::getScrollParent() const
{
   return dynamic_cast<GuiScrollCtrl*>(getParent());
}

void GuiMessageVectorCtrl::relayoutFrom(U32 index)
{
   // Messages before index must already be numbered correctly. With line counts 2, 1 and 3 the
   // first lines are 0, 2 and 3; a two-line message inserted at index 1 starts at 2 and moves the
   // later ones to 4 and 5, for a total of 8.
   U32 line = index > 0 && index <= mMessages.size() ? mMessages[index - 1].firstLine + mMessages[index - 1].lineCount()
                                                      : 0;
   for (U32 i = index; i < mMessages.size(); i++)
   {
      mMessages[i].firstLine = line;
      line += mMessages[i].lineCount();
   }
   // The product is formed in 64 bits and capped to what the extent can hold. An empty view keeps
   // the height of one line.
   const S64 height = S64(std::max<U32>(getTotalLines(), 1)) * getLineHeight();
   resize(getPosition(), Point2I(getExtent().x, S32(std::min<S64>(height, 0x7FFFFFFF))));
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   // At the bottom when the content's bottom is not below the visible area's.
   bool atBottom = false;
   GuiScrollCtrl* scroll = getScrollParent();
   // Measured before the new line makes the control taller; afterwards a view that was at the
   // bottom would no longer look so. A reader who has scrolled up is left in place.
   if (scroll)
      atBottom = scroll->getChildPos().y + scroll->getChildExtent().y <=
                 scroll->getContentPos().y + scroll->getContentExtent().y;

   std::string schemes[MaxAllowedMatches];
   for (U32 i = 0; i < MaxAllowedMatches; i++)
      schemes[i] = mAllowedMatches[i] ? mAllowedMatches[i] : "";
   FontMeasure measure(getFont());
   MessageLayout layout;
   layoutMessage(mMessageVector->getLine(index).message, schemes, MaxAllowedMatches, measure, getExtent().x,
                 mLineContinuedIndex, layout);
   // Keeps the insertion point valid should the list's index lie beyond the messages held here.
   index = std::min<U32>(index, U32(mMessages.size()));
   mMessages.insert(mMessages.begin() + index, std::move(layout));

   // The resize in relayoutFrom can run other code that removes this control or changes its
   // parent, so both are checked again before scrolling.
   Hold self(this);
   relayoutFrom(index);
   if (atBottom && !self.removed() && (scroll = getScrollParent()) != nullptr)
      scroll->scrollTo(0, 0x7FFFFFFF);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   if (index >= mMessages.size())
      return;
   mMessages.erase(mMessages.begin() + index);
   relayoutFrom(index);
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The list is going away by itself, so the pointer is dropped without unregistering.
   mMessageVector = nullptr;
   mMessages.clear();
   resize(getPosition(), Point2I(getExtent().x, getLineHeight()));
}

U32 GuiMessageVectorCtrl::findMessageByLine(U32 line) const
{
   auto after = std::upper_bound(mMessages.begin(), mMessages.end(), line,
                                 [](U32 value, const MessageLayout& message) { return value < message.firstLine; });
   return after == mMessages.begin() ? 0 : U32(after - mMessages.begin() - 1);
}

// ---- Life cycle ----

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   return getFont() != nullptr;
}

void GuiMessageVectorCtrl::onSleep()
{
   // An attachment does not survive sleep; the control has to be attached again after the next
   // wake.
   if (mMessageVector)
      detachInternal();
   Parent::onSleep();
}

void GuiMessageVectorCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The base call may remove this control, so its members are not read again until that is ruled
   // out.
   Hold self(this);
   Parent::onParentResized(oldParentExtent, newParentExtent);
   if (self.removed() || !mMessageVector)
      return;
   // Every message leaves the view and comes back wrapped at the new width.
   MessageVector* vector = mMessageVector;
   detachInternal();
   if (isAwake())
   {
      mMessageVector = vector;
      vector->registerSpectator(&GuiMessageVectorCtrl::spectatorCallback, this);
   }
}

// ---- Drawing ----

void GuiMessageVectorCtrl::renderLine(const MessageLayout& message, U32 line, Point2I pen, ColorI& carried)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile->mFont;
   const ColorI& fontColor = profile->mFontColors[GuiControlProfile::ColorNormal];
   // linePieces holds the start of each wrapped line plus an end mark, so line + 1 is valid for
   // the last line too.
   const U32 first = message.linePieces[line];
   const U32 last = message.linePieces[line + 1];
   if (first >= last || message.pieces[first].wideCount == 0)
      return;
   for (U32 p = first; p < last; p++)
   {
      const TextPiece& piece = message.pieces[p];
      const UTF16* text = message.wide.data() + piece.wideStart;
      U32 reached;
      // A negative span index marks plain text, any other a link.
      if (piece.spanIndex < 0)
      {
         setBitmapTint(carried);
         gDrawState.anchor = fontColor;
         reached = drawTextCharsWide(font, pen, text, U32(piece.wideCount), profile->mFontColors,
                                     U32(std::max(mMaxColorIndex, 0)));
         // The colour the text ended in is read back, so that a change inside it carries on into
         // the next piece and the next wrapped line.
         carried = getBitmapModulation();
      }
      else
      {
         setBitmapTint(mMatchColor);
         gDrawState.anchor = fontColor;
         // A link is drawn without the profile's colour table, and the carried colour is put back
         // after it, so the text that follows is not tinted by the link.
         reached = drawTextCharsWide(font, pen, text, U32(piece.wideCount), nullptr, 9);
         setBitmapTint(carried);
         const S32 underline = pen.y + S32(font->getBaseline()) + 1;
         drawLine2D(pen.x, underline, S32(reached), underline, mMatchColor);
      }
      pen.x = S32(reached);
   }
}

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiControlProfile* profile = mProfile;
   if (!mMessageVector || mMessages.empty() || !getFont())
      return;

   const S32 lineHeight = getLineHeight();
   const S32 fontHeight = S32(profile->mFont->getHeight());
   const S64 top = updateRect.point.y;
   const S64 bottom = S64(updateRect.point.y) + updateRect.extent.y;
   // Lines above the first one whose bottom reaches the update rectangle are skipped.
   const S64 firstVisible = std::max<S64>((top - offset.y - fontHeight) / lineHeight, 0);
   const U32 totalLines = getTotalLines();
   for (U32 m = findMessageByLine(U32(std::min<S64>(firstVisible, totalLines))); m < mMessages.size(); m++)
   {
      const MessageLayout& message = mMessages[m];
      const S64 messageTop = S64(offset.y) + S64(message.firstLine) * lineHeight;
      // Messages are stored from top to bottom, so the first one below the rectangle ends the
      // loop.
      if (messageTop > bottom)
         break;
      // Each message starts in the normal colour, whatever colour the one before it ended in.
      ColorI carried = profile->mFontColors[GuiControlProfile::ColorNormal];
      for (U32 line = 0; line < message.lineCount(); line++)
      {
         const S64 y = messageTop + S64(line) * lineHeight;
         if (y > bottom)
            break;
         if (y + fontHeight < top)
            continue;
         const S32 x = line == 0 ? 0 : mLineContinuedIndex;
         renderLine(message, line, Point2I(offset.x + x, S32(y)), carried);
      }
   }
   // Resets the tint left by the last piece, so that later bitmaps are not coloured by it.
   setBitmapModulation(ColorI(255, 255, 255, 255));
}

// ---- Mouse ----

void GuiMessageVectorCtrl::findSpan(const Point2I& point, S32& message, S32& span)
{
   // The point is in local coordinates. Both results stay -1 when no piece is hit; over plain text
   // the message is set and the span stays -1.
   message = -1;
   span = -1;
   if (point.x < 0 || point.y < 0 || point.x >= getExtent().x || point.y >= getExtent().y || mMessages.empty())
      return;
   const U32 line = U32(point.y / getLineHeight());
   const U32 index = findMessageByLine(line);
   const MessageLayout& layout = mMessages[index];
   const U32 wrapped = line - layout.firstLine;
   if (wrapped >= layout.lineCount())
      return;
   S32 x = wrapped == 0 ? 0 : mLineContinuedIndex;
   if (point.x < x)
      return;
   FontMeasure measure(getFont());
   for (U32 p = layout.linePieces[wrapped]; p < layout.linePieces[wrapped + 1]; p++)
   {
      const TextPiece& piece = layout.pieces[p];
      x += S32(measure.width(layout.wide.data() + piece.wideStart, U32(piece.wideCount)));
      // x is the right edge of the piece, and the first edge beyond the point wins. From 10,
      // pieces 40 and 30 wide end at 50 and 80, so a point at 50 belongs to the second.
      if (x > point.x)
      {
         message = S32(index);
         span = piece.spanIndex;
         return;
      }
   }
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
   // With the mouse locked, the release arrives here even when it happens outside the control.
   lockMouse();
   mMouseDown = true;
   findSpan(globalToLocalCoord(event.mousePoint), mMouseMessage, mMouseSpan);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   if (mMouseDown)
   {
      S32 message;
      S32 span;
      findSpan(globalToLocalCoord(event.mousePoint), message, span);
      // A click counts when press and release hit the same link. The list may have changed in
      // between, so the message index is checked against its present length.
      if (span != -1 && message == mMouseMessage && span == mMouseSpan && mMessageVector &&
          U32(message) < mMessageVector->getNumLines())
      {
         const UrlSpan& link = mMessages[message].spans[span];
         // The end index is inclusive: start 4 and end 9 give 6 characters. The text is copied
         // because the script may change the list.
         const std::string text(mMessageVector->getLine(U32(message)).message + link.start,
                                size_t(link.end - link.start + 1));
         // The press state is reset before the script runs, and no member is touched after the
         // call, as the script may delete this control.
         mMouseDown = false;
         mMouseMessage = mMouseSpan = -1;
         Con::executef(this, 2, "urlClickCallback", text.c_str());
         return;
      }
   }
   mMouseDown = false;
   mMouseMessage = -1;
   mMouseSpan = -1;
}

// ---- Script methods ----

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3,
              "(MessageVector item)Make this gui control display messages from the specified MessageVector")
{
   // An unknown name and an object of another type both end up null here and give the same error.
   MessageVector* vector = dynamic_cast<MessageVector*>(Sim::findObject(argv[2]));
   if (!vector)
   {
      Con::errorf("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   // Also false when the control is asleep.
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2,
              "()Stop listing messages from the MessageVector previously attached to, if any.")
{
   object->detach();
}
