// The message vector view on a real canvas inside a scroll container: attaching and
// its refusals, detaching on sleep, on deletion of either side, keeping the bottom in
// view, rewrapping when the container is resized, drawn link underlines and clicks.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/utility/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"

using namespace guiTest;

namespace {

// Black and Green must match Backdrop's fillColor and View's matchColor in makeScreen, since the
// pixel checks compare them exactly.
const ColorI Black(0, 0, 0, 255);
const ColorI Green(0, 255, 0, 255);

// makeScreen is called by the test itself, not by a SetUp, so a test can build a different screen,
// as the last one does. Script drives the objects through eval, and the checks read the C++ side
// through the pointers below.
class GuiMessageVectorCtrlTest : public GuiWindowFixture
{
protected:
   // Both pointers are null until makeScreen runs. They own nothing: once a script deletes View,
   // this one must not be used again.
   GuiMessageVectorCtrl* view = nullptr;
   GuiScrollCtrl* scroll = nullptr;

   /// A 300 x 400 scroll container at (100, 100) holding the view (280 wide, growing
   /// with the container), links of "http" and "zz" in green, and a vector "Chat".
   void makeScreen(const char* viewFields = "")
   {
      // The cursor ends at (790, 590), outside the container's 100..400 by 100..500 area, so it is
      // not over the view when a test starts.
      eval(std::string("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
                       "new GuiControlProfile(ChatProfile) { opaque = false; modal = true;"
                       "   fontType = \"Liberation Sans\"; fontSize = 14; fontColor = \"255 255 255 255\"; };"
                       "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
                       "   new GuiScrollCtrl(Scroll) { profile = Backdrop; position = \"100 100\";"
                       "      extent = \"300 400\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOff\";"
                       "      new GuiMessageVectorCtrl(View) { profile = ChatProfile; horizSizing = \"width\";"
                       "         position = \"0 0\"; extent = \"280 20\"; matchColor = \"0 255 0 255\";"
                       "         allowedMatches[0] = \"http\"; allowedMatches[1] = \"zz\"; ") +
           viewFields +
           " }; }; };"
           "new GuiControl(Other) { profile = Backdrop; extent = \"800 600\"; };"
           "new MessageVector(Chat);"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);");
      view = dynamic_cast<GuiMessageVectorCtrl*>(Sim::findObject("View"));
      scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Scroll"));
      // The view has to be awake here because attach refuses a sleeping one.
      ASSERT_TRUE(view && scroll && view->isAwake());
   }

   // The scroll position at which the bottom shows: a view 1000 high in a content area 400 high
   // gives 600. It is 0 or less when everything fits.
   S32 maxScroll() const { return scroll->getChildExtent().y - scroll->getContentExtent().y; }

   // Separate press and release points let a test drag from one piece of text to another. The move
   // between them happens with the button still down.
   void click(const Point2I& down, const Point2I& up)
   {
      moveTo(down.x, down.y);
      gCanvas->processInputEvent(mouseButton(256, true));
      moveTo(up.x, up.y);
      gCanvas->processInputEvent(mouseButton(256, false));
   }

   /// Canvas point inside piece p of a message's line: its left edge plus dx.
   Point2I piecePoint(U32 message, U32 line, U32 piece, S32 dx) const
   {
      // linePieces[line] is the index of the line's first piece, and each piece is a range of the
      // message's wide text. The widths of the pieces before the wanted one add up to its left
      // edge.
      const MessageLayout& layout = view->getMessage(message);
      GFont* font = view->getControlProfile()->mFont;
      // Lines after a message's first one start 10 pixels in.
      S32 x = line == 0 ? 0 : 10;
      for (U32 p = layout.linePieces[line]; p < layout.linePieces[line] + piece; p++)
         x += S32(font->getStrNWidthUTF16(layout.wide.data() + layout.pieces[p].wideStart,
                                          U32(layout.pieces[p].wideCount)));
      const S32 y = S32(layout.firstLine + line) * view->getLineHeight() + view->getLineHeight() / 2;
      return view->localToGlobalCoord(Point2I(x + dx, y));
   }
};

TEST_F(GuiMessageVectorCtrlTest, AttachRefusesOtherNamesAndSleepingViewsAndWarnsOnOverride)
{
   makeScreen();
   EXPECT_EQ(eval("return View.attach(Nobody);"), "0");
   EXPECT_TRUE(printed("Could not find MessageVector: Nobody"));
   lines().clear();
   // Other exists but is a plain GuiControl, so it gets the same answer as a name that is not
   // there.
   EXPECT_EQ(eval("return View.attach(Other);"), "0");
   EXPECT_TRUE(printed("Could not find MessageVector: Other"));
   EXPECT_FALSE(view->isAttached());

   lines().clear();
   // Asleep is never put on the canvas, so it is not awake. This refusal prints nothing, unlike
   // the two above.
   EXPECT_EQ(eval("new GuiMessageVectorCtrl(Asleep) { profile = ChatProfile; }; return Asleep.attach(Chat);"), "0");
   EXPECT_TRUE(lines().empty());

   eval("View.detach();");
   EXPECT_TRUE(printed("GuiMessageVectorCtrl: double detach"));

   // Chat has one line and Chat2 two, so the message count tells which vector the view is showing.
   eval("Chat.pushBackLine(\"one\", 1); new MessageVector(Chat2); Chat2.pushBackLine(\"a\", 0);"
        "Chat2.pushBackLine(\"b\", 0);");
   EXPECT_EQ(eval("return View.attach(Chat);"), "1");
   EXPECT_EQ(view->getMessageCount(), 1u);
   EXPECT_EQ(eval("return View.attach(Chat2);"), "1");
   EXPECT_TRUE(printed("GuiMessageVectorCtrl::attach: overriding attachment"));
   EXPECT_EQ(view->getMessageCount(), 2u);
   // Chat now has two lines as well. A view still listening to it would count 3.
   eval("Chat.pushBackLine(\"two\", 1);");  // no longer watched
   EXPECT_EQ(view->getMessageCount(), 2u);
   // The earlier double detach is still among the printed lines and would be found again without
   // this.
   lines().clear();
   eval("View.detach();");
   EXPECT_FALSE(printed("double detach"));
   EXPECT_EQ(view->getMessageCount(), 0u);
}

TEST_F(GuiMessageVectorCtrlTest, SleepAndDeletionOfEitherSideDetach)
{
   makeScreen();
   eval("Chat.pushBackLine(\"a\", 0); Chat.pushBackLine(\"b\", 0); View.attach(Chat);");
   EXPECT_EQ(view->getMessageCount(), 2u);
   // Changing the content puts Screen, and the view in it, to sleep.
   eval("Canvas.setContent(Other);");
   EXPECT_FALSE(view->isAttached());
   EXPECT_EQ(view->getMessageCount(), 0u);
   // Waking up does not attach the view again, and the line pushed meanwhile does not reach it.
   eval("Chat.pushBackLine(\"c\", 0); Canvas.setContent(Screen);");
   EXPECT_FALSE(view->isAttached());
   EXPECT_EQ(view->getMessageCount(), 0u);

   // The vector goes: the view forgets it and keeps one line of height.
   eval("View.attach(Chat);");
   // A new attach takes over what the vector already holds: a, b and the c pushed while the view
   // was detached.
   EXPECT_EQ(view->getMessageCount(), 3u);
   eval("Chat.delete();");
   EXPECT_FALSE(view->isAttached());
   EXPECT_EQ(view->getExtent().y, view->getLineHeight());
   lines().clear();
   eval("View.detach();");
   EXPECT_TRUE(printed("GuiMessageVectorCtrl: double detach"));

   // The view goes: the vector no longer calls it.
   eval("new MessageVector(Chat3); View.attach(Chat3); View.delete(); Chat3.pushBackLine(\"x\", 0);"
        "Chat3.delete();");
   // The push and the deletion of Chat3 come after the view is gone, so they would call a deleted
   // control if it were still registered.
   EXPECT_EQ(Sim::findObject("View"), nullptr);
}

TEST_F(GuiMessageVectorCtrlTest, HeightCountsWrappedLinesWithAtLeastOne)
{
   makeScreen();
   const S32 lineHeight = view->getLineHeight();
   // An empty message still takes one line.
   eval("View.attach(Chat); Chat.pushBackLine(\"\", 0);");
   EXPECT_EQ(view->getTotalLines(), 1u);
   EXPECT_EQ(view->getExtent().y, lineHeight);
   // A newline at the end adds no line of its own: the total goes from 1 to 2, not 3.
   eval("Chat.pushBackLine(\"abc\\n\", 0);");
   EXPECT_EQ(view->getTotalLines(), 2u);
   eval("Chat.pushBackLine(\"\\n\", 0);");
   EXPECT_EQ(view->getTotalLines(), 3u);
   EXPECT_EQ(view->getExtent().y, 3 * lineHeight);
   eval("Chat.popFrontLine();");
   EXPECT_EQ(view->getExtent().y, 2 * lineHeight);
   EXPECT_EQ(view->getMessage(1).firstLine, 1u);

   // A spacing that would make the line height 0 or less counts as 1.
   eval("View.lineSpacing = -100; Chat.clear();");
   EXPECT_EQ(view->getLineHeight(), 1);
   // An empty view is one line high, here 1 pixel, unless the control's minimum extent is larger.
   EXPECT_EQ(view->getExtent().y, std::max(1, view->getMinExtent().y));
   eval("Chat.pushBackLine(\"abc\", 0);");
   S32 message = 0, span = 0;
   // span starts at 0 so that the -1 for text without a link must come from findSpan.
   view->findSpan(Point2I(1, 0), message, span);
   EXPECT_EQ(message, 0);
   EXPECT_EQ(span, -1);
}

TEST_F(GuiMessageVectorCtrlTest, NewMessagesKeepTheBottomInViewOnlyWhenItWasThere)
{
   makeScreen();
   eval("View.attach(Chat); for ($i = 0; $i < 60; $i++) Chat.pushBackLine(\"line \" @ $i, 0);");
   // If the lines fitted, top and bottom would be the same position and the checks below would
   // prove nothing.
   ASSERT_GT(maxScroll(), 0);
   EXPECT_EQ(scroll->getScrollPosition().y, maxScroll());

   scroll->scrollTo(0, 0);
   eval("Chat.pushBackLine(\"more\", 0);");
   EXPECT_EQ(scroll->getScrollPosition().y, 0);

   // The largest S32 lies beyond any real bottom, and the scroll is expected to stop at the last
   // position.
   scroll->scrollTo(0, 0x7FFFFFFF);
   eval("Chat.pushBackLine(\"and more\", 0);");
   EXPECT_EQ(scroll->getScrollPosition().y, maxScroll());
}

TEST_F(GuiMessageVectorCtrlTest, ResizingTheContainerRewrapsEveryMessage)
{
   makeScreen();
   eval("View.attach(Chat); Chat.pushBackLine(\"the quick brown fox jumps over the lazy dog again and again and"
        " again until the line is long\", 0); Chat.pushBackLine(\"short\", 0);");
   const U32 narrow = view->getTotalLines();
   // The short message takes one line, so at least 3 in total means the long one wrapped.
   EXPECT_GE(narrow, 3u);
   eval("Scroll.resize(100, 100, 700, 400);");
   // The container grows by 400, from 300 to 700, and the width sizing passes that on: 280 + 400 =
   // 680.
   EXPECT_EQ(view->getExtent().x, 680);
   EXPECT_TRUE(view->isAttached());
   EXPECT_EQ(view->getMessageCount(), 2u);
   EXPECT_LT(view->getTotalLines(), narrow);
   EXPECT_EQ(view->getExtent().y, S32(view->getTotalLines()) * view->getLineHeight());
}

TEST_F(GuiMessageVectorCtrlTest, AWrappedLinkIsUnderlinedOnBothLinesAndReportedOnce)
{
   makeScreen();
   // The callback appends each link in brackets, so a link reported twice would show as two
   // bracketed copies. The text has ZZ where the allowed match is zz, so matching must ignore
   // case.
   eval("function View::urlClickCallback(%this, %url) { $clicked = $clicked @ \"[\" @ %url @ \"]\"; }"
        "$clicked = \"\"; View.attach(Chat);"
        "Chat.pushBackLine(\"see:ZZ://Some/Rather/Long/Path/That/Cannot/Fit/On/One/Line/Of/The/View/At/All/x"
        " after\", 0);"
        "Chat.pushBackLine(\"an ordinary note\", 0);");
   const MessageLayout& link = view->getMessage(0);
   ASSERT_GE(link.lineCount(), 2u);
   ASSERT_EQ(link.linePieces[1] - link.linePieces[0], 2u);  // "see:" and the link's start
   // Both parts carry span 0: the wrapped link stays one span, which is why a press on one part
   // and a release on the other count as the same link.
   EXPECT_EQ(link.pieces[1].spanIndex, 0);
   EXPECT_EQ(link.pieces[link.linePieces[1]].spanIndex, 0);

   gCanvas->renderFrame(false, false);
   GFont* font = view->getControlProfile()->mFont;
   const S32 underline = S32(font->getBaseline()) + 1;
   for (U32 line = 0; line < 2; line++)
   {
      // On the first line the link is piece 1, after "see:"; on the second it is piece 0. Only x
      // is used from this point, as its y is the middle of the line.
      const Point2I at = piecePoint(0, line, line == 0 ? 1 : 0, 3);
      const S32 y = view->localToGlobalCoord(Point2I(0, S32(link.firstLine + line) * view->getLineHeight())).y;
      EXPECT_EQ(pixelAt(at.x, y + underline), Green) << line;
   }
   // Plain text has no underline.
   const Point2I plain = piecePoint(1, 0, 0, 3);
   const S32 plainTop = view->localToGlobalCoord(Point2I(0, S32(view->getMessage(1).firstLine) * view->getLineHeight())).y;
   EXPECT_EQ(pixelAt(plain.x, plainTop + underline), Black);

   // Press on the first part, release on the second: one call with the whole link.
   click(piecePoint(0, 0, 1, 3), piecePoint(0, 1, 0, 3));
   EXPECT_EQ(eval("return $clicked;"), "[ZZ://Some/Rather/Long/Path/That/Cannot/Fit/On/One/Line/Of/The/View/At/All/x]");

   // Releasing over plain text, or outside the control, calls nothing.
   eval("$clicked = \"\";");
   // Pressed on the link but released on "see:", the plain piece before it.
   click(piecePoint(0, 0, 1, 3), piecePoint(0, 0, 0, 3));
   click(piecePoint(1, 0, 0, 3), piecePoint(1, 0, 0, 3));
   click(piecePoint(0, 0, 1, 3), Point2I(700, 500));
   EXPECT_EQ(eval("return $clicked;"), "");
   // The release outside the control must still give up the mouse lock taken by the press.
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiMessageVectorCtrlTest, AnInTextColourLastsIntoTheMessagesLaterLinesOnly)
{
   makeScreen();
   eval("ChatProfile.fontColorHL = \"255 0 0 255\"; View.attach(Chat);");
   auto* chat = dynamic_cast<MessageVector*>(Sim::findObject("Chat"));
   ASSERT_TRUE(chat);
   // Colour code 2 picks entry 1 of the profile's colours for the rest of the message.
   chat->insertLine(0, "\x02" "red words that go on long enough to wrap onto a second line of the view", 0);
   chat->insertLine(1, "white words", 0);
   ASSERT_GE(view->getMessage(0).lineCount(), 2u);
   gCanvas->renderFrame(false, false);

   // The brightest pixel of a wrapped line's text.
   auto brightest = [&](U32 line) {
      // Glyph edges blend into the black backdrop, so the pixel with the largest channel sum is
      // the closest to the true text colour.
      const Point2I top = view->localToGlobalCoord(Point2I(0, S32(line) * view->getLineHeight()));
      ColorI best(0, 0, 0, 255);
      for (S32 y = top.y; y < top.y + view->getLineHeight(); y++)
         for (S32 x = top.x; x < top.x + 150; x++)
         {
            const ColorI p = pixelAt(x, y);
            if (p.red + p.green + p.blue > best.red + best.green + best.blue)
               best = p;
         }
      return best;
   };
   const ColorI second = brightest(1);
   // White text would also pass the red test; the low green rules it out.
   EXPECT_GT(second.red, 150);
   EXPECT_LT(second.green, 40);
   const ColorI next = brightest(view->getMessage(1).firstLine);
   EXPECT_GT(next.green, 150);
   EXPECT_GT(next.blue, 150);
}

TEST_F(GuiMessageVectorCtrlTest, OutsideAScrollContainerTheViewNeverScrolls)
{
   eval("new GuiControlProfile(ChatProfile) { fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControl(Screen) { profile = ChatProfile; extent = \"800 600\";"
        "   new GuiMessageVectorCtrl(Loose) { profile = ChatProfile; extent = \"200 20\"; }; };"
        "new MessageVector(Chat); Canvas.setContent(Screen); Loose.attach(Chat);"
        "for ($i = 0; $i < 100; $i++) Chat.pushBackLine(\"line \" @ $i, 0);");
   auto* loose = dynamic_cast<GuiMessageVectorCtrl*>(Sim::findObject("Loose"));
   ASSERT_TRUE(loose);
   // The view grows from 20 pixels to 100 lines, yet its position stays put instead of moving up
   // to show the bottom.
   EXPECT_EQ(loose->getPosition(), Point2I(0, 0));
   EXPECT_EQ(loose->getExtent().y, 100 * loose->getLineHeight());
}

}  // namespace
