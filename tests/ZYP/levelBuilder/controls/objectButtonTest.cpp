// The scene object button: its self-clearing object reference, the picture area
// narrowed to the object's proportions (read back from real frames), the caption
// and background without an object, and the double click played from a journal.
#include "../../../gui/guiWindowFixture.h"

#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/controls/guiZYPObjectCtrl.h"
#include "platform/glEntryPoints.h"

using namespace guiTest;

namespace {

const ColorI Background(0, 0, 255, 255);
const ColorI Inset(0, 255, 0, 255);
const ColorI Picture(255, 0, 0, 255);

/// A scene object that fills its world corners with red.
class FilledObject : public zypSceneObject
{
public:
   void renderObject(const zypRenderArgs&, const RectF&) override
   {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
      glBegin(GL_QUADS);
      for (U32 i = 0; i < 4; i++)
         glVertex2f(getWorldCorners()[i].x, getWorldCorners()[i].y);
      glEnd();
   }
};

TEST(ObjectButtonViewport, TallObjectsNarrowAndWideObjectsFlatten)
{
   const RectI area(5, 5, 130, 20);
   const struct
   {
      Point2F size;
      RectI expected;
   } cases[] = {
      {Point2F(10.0f, 10.0f), RectI(5, 5, 130, 20)},  // square: the whole area
      {Point2F(10.0f, 20.0f), RectI(38, 5, 65, 20)},  // twice as tall: 65 wide, centred
      {Point2F(20.0f, 10.0f), RectI(5, 10, 130, 10)}, // twice as wide: 10 high
      {Point2F(0.0f, 10.0f), RectI(5, 5, 0, 0)},      // no area: no picture
      {Point2F(10.0f, 0.0f), RectI(5, 5, 0, 0)},
   };
   for (const auto& c : cases)
   {
      const RectI got = guiZYPObjectCtrl::pictureViewport(area, c.size);
      EXPECT_EQ(got.point, c.expected.point) << c.size.x << " x " << c.size.y;
      EXPECT_EQ(got.extent, c.expected.extent) << c.size.x << " x " << c.size.y;
   }
}

class ObjectButtonScriptTest : public GuiFixture
{
};

TEST_F(ObjectButtonScriptTest, ReferenceClearsWithTheObjectAndRefusesOtherObjects)
{
   eval("new guiZYPObjectCtrl(ObjBtn); new ScriptObject(NotASceneObject);"
        "$obj = new zypSceneObject(Shown);");
   auto* button = dynamic_cast<guiZYPObjectCtrl*>(Sim::findObject("ObjBtn"));
   ASSERT_TRUE(button);
   EXPECT_EQ(button->getExtent(), Point2I(140, 30));
   EXPECT_EQ(button->getButtonType(), GuiButtonBaseCtrl::ButtonTypeRadio);
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), "");

   eval("ObjBtn.setSceneObject(NotASceneObject);");
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), "");
   eval("ObjBtn.setSceneObject(Shown);");
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), eval("return Shown.getId();"));
   EXPECT_EQ(std::string(button->getSceneObjectName()), "Shown");
   eval("ObjBtn.setSceneObject(NoSuchThing);");
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), "");
   // By id as well; deleting the object clears the reference.
   eval("ObjBtn.setSceneObject($obj); Shown.delete();");
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), "");
   EXPECT_EQ(button->getSceneObject(), nullptr);
   // The inspector's field goes through setSceneObject.
   eval("new zypSceneObject(Other); ObjBtn.sceneObject = Other; ObjBtn.renderMargin = 3;");
   button->inspectPostApply();
   EXPECT_EQ(eval("return ObjBtn.getSceneObject();"), eval("return Other.getId();"));
   EXPECT_EQ(button->getRenderMargin(), 3);
   eval("ObjBtn.setCaption(\"Sprite\");");
   EXPECT_EQ(std::string(button->getCaption()), "Sprite");
}

class ObjectButtonTest : public GuiWindowFixture
{
protected:
   guiZYPObjectCtrl* button = nullptr;
   FilledObject* shown = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      eval("new GuiControlProfile(ObjBtnProfile) { opaque = true; fillColor = \"0 0 255 255\";"
           " fillColorHL = \"255 255 0 255\"; fillColorNA = \"0 255 0 255\"; fontColor = \"255 255 255 255\";"
           " fontType = \"Liberation Sans\"; fontSize = 14; justify = \"center\"; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new guiZYPObjectCtrl(ObjBtn) { profile = ObjBtnProfile; position = \"100 100\";"
           "      renderMargin = 5; }; };"
           "Canvas.setContent(Screen);");
      button = dynamic_cast<guiZYPObjectCtrl*>(Sim::findObject("ObjBtn"));
      ASSERT_TRUE(button);
      shown = new FilledObject;
      shown->setSize(Point2F(10.0f, 10.0f));
      shown->setPosition(Point2F(50.0f, -20.0f));
      ASSERT_TRUE(shown->registerObject("ShownObject"));
      eval("new zypSceneGraph(ButtonScene);");
      dynamic_cast<zypSceneGraph*>(Sim::findObject("ButtonScene"))->addToScene(shown);
      shown->updateSpatialConfig(false);
   }

   void TearDown() override
   {
      if (shown)
         shown->deleteObject();
      GuiWindowFixture::TearDown();
   }

   static bool is(S32 x, S32 y, const ColorI& c)
   {
      const ColorI p = pixelAt(x, y);
      return p.red == c.red && p.green == c.green && p.blue == c.blue;
   }
   /// The first and last column of row y (canvas) in colour c inside the button, -1 when none.
   static std::pair<S32, S32> columns(S32 y, const ColorI& c)
   {
      S32 first = -1, last = -1;
      for (S32 x = 100; x < 240; x++)
         if (is(x, y, c))
         {
            if (first < 0)
               first = x;
            last = x;
         }
      return {first, last};
   }
   static std::pair<S32, S32> rows(S32 x, const ColorI& c)
   {
      S32 first = -1, last = -1;
      for (S32 y = 100; y < 130; y++)
         if (is(x, y, c))
         {
            if (first < 0)
               first = y;
            last = y;
         }
      return {first, last};
   }
};

TEST_F(ObjectButtonTest, SquareObjectFillsTheInsetAreaAndATallOneIsCentred)
{
   button->setSceneObject("ShownObject");
   gCanvas->renderFrame(false, false);
   // Margin 5 on 140 x 30: the square object covers the whole 130 x 20 inset area.
   EXPECT_EQ(columns(115, Picture), std::make_pair(105, 234));
   EXPECT_EQ(rows(170, Picture), std::make_pair(105, 124));
   EXPECT_TRUE(is(102, 102, Background));
   EXPECT_TRUE(is(237, 127, Background));

   // Twice as tall as wide: a 65 x 20 area centred horizontally, the inset area around it.
   shown->setSize(Point2F(10.0f, 20.0f));
   shown->updateSpatialConfig(false);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(columns(115, Picture), std::make_pair(138, 202));
   EXPECT_EQ(rows(170, Picture), std::make_pair(105, 124));
   EXPECT_TRUE(is(110, 115, Inset));
   EXPECT_TRUE(is(230, 115, Inset));
}

TEST_F(ObjectButtonTest, DeletedObjectLeavesTheBackgroundAndCaption)
{
   button->setSceneObject("ShownObject");
   button->setCaption("Caption");
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(is(106, 106, Picture));
   shown->deleteObject();
   shown = nullptr;
   EXPECT_EQ(button->getSceneObject(), nullptr);
   EXPECT_STREQ(button->getSceneObjectName(), "ShownObject");
   gCanvas->renderFrame(false, false);
   EXPECT_STREQ(button->getSceneObjectName(), "");
   EXPECT_TRUE(is(106, 106, Background));
   EXPECT_TRUE(is(230, 120, Background));
   // The caption: black first, the font colour one pixel right and down.
   EXPECT_GT(columns(113, ColorI(255, 255, 255, 255)).first, 0);
}

TEST_F(ObjectButtonTest, DoubleClickFromAJournalCallsOnDoubleClick)
{
   eval("$double = 0; $dragged = 0; function ObjBtn::onDoubleClick(%this) { $double++; }"
        "function ObjBtn::onMouseDragged(%this) { $dragged++; }");
   const std::string path = (dir / "double.jrn").string();
   {
      JournalWriter out(path);
      out.time(32);
      out.move(150, 115);
      out.button(true);
      out.button(false);
      out.button(true);
      out.button(false);  // the second release of a double click
      out.time(1000);
      out.button(true);
      out.move(160, 118);  // a drag
      out.button(false);
      out.time(32);
   }
   play(path);
   EXPECT_EQ(eval("return $double;"), "1");
   EXPECT_EQ(eval("return $dragged;"), "1");
   EXPECT_TRUE(button->getStateOn());  // a radio button: the clicks turned it on
}

}  // namespace
