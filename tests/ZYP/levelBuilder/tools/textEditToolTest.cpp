// The text edit tool through the editor harness, over a TrueType font found through
// fontconfig (glyph widths are never compared exactly): starting and ending edits,
// typing with the private history, the keys, the cursor by mouse, the middle nuts,
// "createTextObject", and the text object deleted while edited or recorded.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/content/zypTextObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTextEditTool.h"
#include "ZYP/levelBuilder/undo/UndoTextEdit.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"

using namespace levelBuilderTest;

namespace {

std::string utf8(const zypTextObject* text)
{
   return text->getText();
}

class TextEditToolTest : public EditorHarness
{
protected:
   LevelBuilderTextEditTool* textTool = nullptr;
   zypTextObject* text = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      Con::setVariable("$GUI::fontCacheDirectory", "");
      eval("new LevelBuilderTextEditTool(TextTool); EditTools.addTool(TextTool); EditTools.setActiveTool(TextTool);"
           "new RecordingTool(Fallback);");
      textTool = dynamic_cast<LevelBuilderTextEditTool*>(Sim::findObject("TextTool"));
      ASSERT_TRUE(textTool && textTool->isActive());
      sceneEdit->addTool(dynamic_cast<LevelBuilderBaseTool*>(Sim::findObject("Fallback")), true);
      text = makeText("Hello", Point2F(0.0f, 0.0f));
   }

   /// A text object at a world point, 40 x 10 units, lines 5 units high, in a TrueType font.
   zypTextObject* makeText(const char* content, const Point2F& position)
   {
      zypTextObject* object = new zypTextObject;
      EXPECT_TRUE(object->registerObject());
      scene->addToScene(object);
      object->setPosition(position);
      object->setLineHeight(5.0f);
      object->setFont("Liberation Sans");
      EXPECT_TRUE(object->addFontSize(24));
      object->setText(content);
      // The text fits the object to it: the size is set after it.
      object->setScaleLock(true);
      object->setSize(Point2F(40.0f, 10.0f));
      object->setScaleLock(false);
      object->updateSpatialConfig(false);
      return object;
   }

   /// A key press on the editor window, with its character.
   void key(U8 code, U16 character = 0, U8 modifier = 0)
   {
      GuiEvent event = keyEvent(code, modifier);
      event.ascii = character;
      window->onKeyDown(event);
   }
   void type(const char* characters)
   {
      for (const char* c = characters; *c; c++)
         key(U8(Input::getKeyCode(U16(*c))), U16(*c));
   }
   /// The canvas pixel of a world point (8 pixels a unit, the origin at (400, 300)).
   static Point2I pixel(F32 x, F32 y) { return Point2I(S32(400.0f + x * 8.0f), S32(300.0f + y * 8.0f)); }
   /// The world point at fractions of the text object's area (0, 0: top-left; 1, 1: bottom-right).
   Point2F inArea(F32 fx, F32 fy) const
   {
      const Point2F& size = text->getSize();
      const Point2F& position = text->getPosition();
      return Point2F(position.x - size.x * 0.5f + size.x * fx, position.y - size.y * 0.5f + size.y * fy);
   }
   static Point2I pixel(const Point2F& p) { return pixel(p.x, p.y); }
   void click(const Point2F& p) { click(p.x, p.y); }
   void click(F32 x, F32 y)
   {
      const Point2I p = pixel(x, y);
      window->onMouseDown(at(p.x, p.y));
      window->onMouseUp(at(p.x, p.y));
   }
};

TEST_F(TextEditToolTest, EditAndFinishRecordOneTextChangedEvenUnchanged)
{
   text->setRotation(30.0f);
   eval(std::string("TextTool.editObject(") + std::to_string(text->getId()) + ");");
   ASSERT_EQ(textTool->getEditObject(), text);
   EXPECT_EQ(text->getRotation(), 0.0f);
   EXPECT_TRUE(text->getEditing());
   const U32 before = sceneEdit->getUndoManager().getUndoCount();
   eval("TextTool.finishEdit();");
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   EXPECT_FALSE(text->getEditing());
   EXPECT_NEAR(text->getRotation(), 30.0f, 0.001f);
   EXPECT_EQ(sceneEdit->getUndoManager().getUndoCount(), before + 1);
   EXPECT_STREQ(sceneEdit->getUndoManager().getNextUndoName(), "Text Changed");
   // cancelEdit commits as finishEdit does.
   eval(std::string("TextTool.editObject(") + std::to_string(text->getId()) + "); TextTool.cancelEdit();");
   EXPECT_EQ(sceneEdit->getUndoManager().getUndoCount(), before + 2);

   eval("TextTool.editObject(NoSuchObject);");
   EXPECT_TRUE(guiTest::printed("LevelBuilderTextEditTool::editObject - Object NoSuchObject is not a zypSceneObject."));
   // A scene object that is no text object is ignored.
   zypSceneObject* plain = object(Point2F(20.0f, 20.0f));
   textTool->editObject(plain);
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   // Editing another object finishes the first edit (its rotation comes back).
   zypTextObject* second = makeText("Two", Point2F(0.0f, 20.0f));
   text->setRotation(45.0f);
   textTool->editObject(text);
   textTool->editObject(second);
   EXPECT_NEAR(text->getRotation(), 45.0f, 0.001f);
   EXPECT_FALSE(text->getEditing());
   EXPECT_EQ(textTool->getEditObject(), second);
}

TEST_F(TextEditToolTest, TypingStepsUndoPrivatelyAndTheWholeEditOnTheSceneEdit)
{
   textTool->editObject(text);
   text->setCursor(5);
   type("abc");
   EXPECT_EQ(utf8(text), "Helloabc");
   // Ctrl+Z undoes the last character in the tool's own history; Ctrl+Y redoes it.
   key(KeyZ, 0, 4);
   EXPECT_EQ(utf8(text), "Helloab");
   key(KeyY, 0, 8);
   EXPECT_EQ(utf8(text), "Helloabc");
   key(KeyZ, 0, 4);
   EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 2u);
   // The scene edit's undo goes to the tool while it is active.
   sceneEdit->undo();
   EXPECT_EQ(utf8(text), "Helloa");

   textTool->finishEdit();
   EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 0u);
   UndoManager& manager = sceneEdit->getUndoManager();
   ASSERT_EQ(manager.getUndoCount(), 1u);
   manager.undo();
   EXPECT_EQ(utf8(text), "Hello");
   manager.redo();
   EXPECT_EQ(utf8(text), "Helloa");
}

TEST_F(TextEditToolTest, KeysMoveTheCursorAndDelete)
{
   textTool->editObject(text);
   // Backspace at 0 without a selection deletes nothing.
   text->setCursor(0);
   key(GuiKey::Backspace);
   EXPECT_EQ(utf8(text), "Hello");
   // Shift+Left moves as Left does: no selection.
   text->setCursor(3);
   key(GuiKey::Left, 0, 1);
   EXPECT_EQ(text->getCursor(), 2);
   EXPECT_EQ(text->getSelectionEnd(), -1);
   key(GuiKey::Right);
   EXPECT_EQ(text->getCursor(), 3);
   key(GuiKey::Backspace);
   EXPECT_EQ(utf8(text), "Helo");
   key(GuiKey::Delete);
   EXPECT_EQ(utf8(text), "Heo");
   // Ctrl+A selects everything; a typed character replaces it.
   key(KeyA, 0, 4);
   EXPECT_EQ(text->getSelectionEnd(), 3);
   type("x");
   EXPECT_EQ(utf8(text), "x");
   // Enter inserts a line feed (no glyph needed); Home and End follow the lines.
   key(GuiKey::Return, 13);
   type("yz");
   EXPECT_EQ(text->getTextUnicode()[1], UTF16(10));
   EXPECT_EQ(utf8(text), "x\nyz");
   key(GuiKey::Home);
   EXPECT_EQ(text->getCursor(), 2);
   key(GuiKey::Home, 0, 8);
   EXPECT_EQ(text->getCursor(), 0);
   key(GuiKey::End, 0, 4);
   EXPECT_EQ(text->getCursor(), 4);
   // Down from the first line and up again.
   text->setCursor(0);
   key(GuiKey::Down);
   EXPECT_EQ(text->getCharacterLine(text->getCursor()), 2);
   key(GuiKey::Up);
   EXPECT_EQ(text->getCharacterLine(text->getCursor()), 1);
   // Escape inserts nothing; its release is left to the window.
   key(GuiKey::Escape, 27);
   EXPECT_EQ(utf8(text), "x\nyz");
   EXPECT_FALSE(textTool->onKeyUp(window, keyEvent(GuiKey::Escape)));
   EXPECT_TRUE(textTool->onKeyUp(window, keyEvent(GuiKey::Left)));
   // Alt combinations are taken and do nothing.
   type("");
   key(KeyA, 'a', 16);
   EXPECT_EQ(utf8(text), "x\nyz");
}

TEST_F(TextEditToolTest, ControlCharactersAreNeverTyped)
{
   textTool->editObject(text);
   text->setCursor(5);
   // Each key with the control character the platform gives it: only the key's own
   // action happens (Backspace deletes one character), nothing is inserted.
   struct Case
   {
      U8 code;
      U16 character;
      const char* after;
   };
   const Case cases[] = {
      {GuiKey::Backspace, 8, "Hell"},  {GuiKey::Tab, 9, "Hello"},       {GuiKey::Delete, 127, "Hello"},
      {KeyA, 1, "Hello"},              {KeyM, 13, "Hello"},             {KeyJ, 10, "Hello"},
      {KeyC, 3, "Hello"},              {KeyLBracket, 27, "Hello"},      {KeyBackslash, 28, "Hello"},
      {KeyBackslash, 31, "Hello"},     {KeyA, 0x85, "Hello"},           {KeyA, 0x9F, "Hello"},
   };
   for (const Case& c : cases)
   {
      text->setText("Hello");
      text->setCursor(5);
      key(c.code, c.character);
      EXPECT_EQ(utf8(text), c.after) << "character " << c.character;
      EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 0u) << "character " << c.character;
   }
   // Printable characters next to those ranges are typed.
   for (U16 character : {U16(' '), U16('~'), U16(0xA0), U16(0xE9)})
   {
      text->setText("Hello");
      text->setCursor(5);
      key(KeyA, character);
      EXPECT_EQ(text->getTextUnicode()[5], character);
   }
}

TEST_F(TextEditToolTest, ClicksPlaceTheCursorStartEditsOrAskForATextObject)
{
   eval("$created = \"\"; function LevelBuilderSceneEdit::createTextObject(%this, %point) { $created = %point; }");
   // Nothing edited: a click on empty space asks the scene edit's scripts.
   click(30.0f, 30.0f);
   EXPECT_EQ(eval("return $created;"), "30.000000 30.000000");
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   // A click on the text object acquires it, which starts the edit, and places the cursor.
   click(inArea(0.01f, 0.2f));
   EXPECT_EQ(textTool->getEditObject(), text);
   EXPECT_TRUE(sceneEdit->isAcquired(text));
   EXPECT_EQ(text->getCursor(), 0);
   // Inside the text a click moves the cursor; a drag selects.
   text->setCursor(5);
   const Point2I from = pixel(inArea(0.005f, 0.2f));
   const Point2I to = pixel(inArea(0.99f, 0.2f));
   window->onMouseDown(at(from.x, from.y));
   EXPECT_EQ(text->getCursor(), 0);
   window->onMouseDragged(at(to.x, to.y));
   window->onMouseUp(at(to.x, to.y));
   EXPECT_GT(text->getSelectionEnd(), 0);
}

TEST_F(TextEditToolTest, MiddleNutsNeverResize)
{
   textTool->editObject(text);
   const Point2F size = text->getSize();
   // Just below the top-middle nut's centre: strictly inside the text area, so the
   // press places the cursor and a drag selects instead of resizing.
   const Point2I inside = pixel(inArea(0.5f, 0.025f));
   window->onMouseDown(at(inside.x, inside.y));
   window->onMouseDragged(at(inside.x, inside.y - 40));
   window->onMouseUp(at(inside.x, inside.y - 40));
   EXPECT_EQ(text->getSize(), size);
   EXPECT_EQ(sceneEdit->getActiveTool(), textTool);
   // On the bottom edge itself (outside the area) the tool ends: the default tool returns.
   const Point2I edge = pixel(inArea(0.5f, 1.0f));
   window->onMouseDown(at(edge.x, edge.y));
   EXPECT_EQ(text->getSize(), size);
   EXPECT_NE(sceneEdit->getActiveTool(), textTool);
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   EXPECT_FALSE(text->getEditing());
}

TEST_F(TextEditToolTest, SideEdgesResizeAWrappedObject)
{
   text->setWordWrap(true);
   sceneEdit->setSnapToGrid(false);
   textTool->editObject(text);
   const Point2I right = pixel(inArea(1.0f, 0.5f));
   window->onMouseDown(at(right.x, right.y));
   window->onMouseDragged(at(right.x + 40, right.y));
   window->onMouseUp(at(right.x + 40, right.y));
   // 40 pixels are 5 units (the edge's pixel is within one pixel of it).
   EXPECT_NEAR(text->getSize().x, 45.0f, 0.15f);
   // A wrapped object takes the height of its one line.
   EXPECT_NEAR(text->getSize().y, 5.0f, 0.01f);
   // The resize is a step of the private history.
   ASSERT_EQ(textTool->getUndoManager().getUndoCount(), 1u);
   EXPECT_STREQ(textTool->getUndoManager().getNextUndoName(), "Scale Objects");
   key(KeyZ, 0, 4);
   EXPECT_NEAR(text->getSize().x, 40.0f, 0.01f);
   key(KeyY, 0, 4);
   EXPECT_NEAR(text->getSize().x, 45.0f, 0.15f);
   // A press and release on an edge without a drag records nothing.
   const Point2I left = pixel(inArea(0.0f, 0.5f));
   window->onMouseDown(at(left.x, left.y));
   window->onMouseUp(at(left.x, left.y));
   EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 1u);
   // Deleting the object in the middle of a resize runs clean.
   window->onMouseDown(at(left.x, left.y));
   window->onMouseDragged(at(left.x - 16, left.y));
   text->deleteObject();
   text = nullptr;
   window->onMouseUp(at(left.x - 16, left.y));
   EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 0u);
}

TEST_F(TextEditToolTest, DeletingTheTextObjectWhileEditedOrRecordedRunsClean)
{
   textTool->editObject(text);
   text->setCursor(5);
   type("ab");
   text->deleteObject();
   text = nullptr;
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   EXPECT_EQ(textTool->getUndoManager().getUndoCount(), 0u);
   key(KeyZ, 0, 4);
   textTool->finishEdit();

   // A finished edit whose object goes away leaves the scene edit's manager.
   zypTextObject* other = makeText("Other", Point2F(0.0f, 20.0f));
   textTool->editObject(other);
   textTool->finishEdit();
   UndoManager& manager = sceneEdit->getUndoManager();
   ASSERT_EQ(manager.getUndoCount(), 1u);
   other->deleteObject();
   EXPECT_EQ(manager.getUndoCount(), 0u);
   manager.undo();
   // Deactivating while editing finishes the edit.
   zypTextObject* third = makeText("Third", Point2F(0.0f, -20.0f));
   textTool->editObject(third);
   eval("EditTools.setActiveTool(Recorder);");
   EXPECT_EQ(textTool->getEditObject(), nullptr);
   EXPECT_FALSE(third->getEditing());
   EXPECT_EQ(manager.getUndoCount(), 1u);
}

}  // namespace
