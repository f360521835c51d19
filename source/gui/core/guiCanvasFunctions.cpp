// Script functions and methods of the canvas.
#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "core/stringWords.h"
#include "core/unicode.h"
#include "gui/core/guiCoordinates.h"
#include "platform/platformString.h"
#include "host/hostWindow.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowSetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/// The control named by text, or null after the method's "Invalid control" message.
GuiControl* findControlArg(const char* method, const char* text)
{
   // The cast gives null both when nothing is found under the text and when the object found is
   // not a control, so both cases get the same message.
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(text));
   if (!control)
      Con::printf("%s(): Invalid control: %s", method, text);
   return control;
}

}  // namespace

bool installCanvas(GuiCanvas* canvas)
{
   // The canvas is owned here from the start. After a false answer the caller's pointer is dead
   // and must not be used.
   if (!canvas->registerObject("Canvas"))
   {
      delete canvas;
      return false;
   }
   // Both are set only after the registration has worked, so a canvas deleted above is not left
   // behind in either.
   gCanvas = canvas;
   EngineServices::setCanvas(canvas);
   return true;
}

ConsoleFunction(createCanvas, bool, 2, 2, "createCanvas(windowTitle) - creates the window and the canvas")
{
   // A second call is refused here, before another window is asked for.
   if (gCanvas)
   {
      Con::errorf("CreateCanvas: canvas has already been instantiated");
      return false;
   }
   // The window comes first: without one no canvas is built, and gCanvas stays null.
   if (!Platform::createCanvasWindow(argv[1]))
      return false;
   return installCanvas(new GuiCanvas);
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "setCanvasTitle(title)")
{
   const char* title = argv[1];
   // An empty title keeps the current one.
   if (!title[0])
      return;
   // The limit of WindowTitleSize - 1 leaves the last byte of the buffer for the zero written
   // after the copy.
   const U32 length = utf8PrefixBytes(reinterpret_cast<const UTF8*>(title), PlatformState::WindowTitleSize - 1);
   std::memcpy(gPlatformState.windowTitle, title, length);
   gPlatformState.windowTitle[length] = 0;
   // The title is stored above even while there is no window; it is handed to the window only when
   // one exists.
   if (Host::windowExists())
      Host::setWindowTitle(gPlatformState.windowTitle);
}

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "canvas.getContent()")
{
   GuiControl* content = object->getContent();
   // No content answers -1, while getMouseControl and getFirstResponder answer 0 for none.
   return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "canvas.setContent(ctrl)")
{
   // An empty argument leaves the content as it is and prints no "Invalid control" message.
   if (!argv[2][0])
      return;
   GuiControl* control = findControlArg(argv[0], argv[2]);
   if (control && gCanvas)
      gCanvas->setContent(control);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "canvas.pushDialog(ctrl[, layer])")
{
   GuiControl* control = findControlArg(argv[0], argv[2]);
   // argc counts the method name and the object too: pushDialog(dlg, 5) arrives with argc 4 and
   // the layer in argv[3].
   if (control && gCanvas)
      gCanvas->pushDialog(control, argc == 4 ? scriptWholeNumber(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "canvas.popDialog([ctrl])")
{
   // A control that was named but not found pops nothing; the call does not fall back to another
   // layer.
   if (argc == 3)
   {
      GuiControl* control = findControlArg(argv[0], argv[2]);
      if (control && gCanvas)
         gCanvas->popDialog(control);
      return;
   }
   // Without an argument this is popLayer(0): it goes by layer number and does not simply take the
   // top layer, as popDialog(nullptr) would.
   if (gCanvas)
      gCanvas->popLayer(0);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "canvas.popLayer([layer])")
{
   if (gCanvas)
      gCanvas->popLayer(argc == 3 ? scriptWholeNumber(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "canvas.cursorOn()")
{
   if (gCanvas)
      gCanvas->setCursorOn(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "canvas.cursorOff()")
{
   if (gCanvas)
      gCanvas->setCursorOn(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "canvas.setCursor(cursorName)")
{
   GuiCursor* cursor = nullptr;
   // An empty name clears the default cursor, while an unknown name returns early and keeps the
   // present one.
   if (argv[2][0])
   {
      cursor = dynamic_cast<GuiCursor*>(Sim::findObject(argv[2]));
      if (!cursor)
      {
         Con::printf("%s is not a valid cursor.", argv[2]);
         return;
      }
   }
   if (gCanvas)
      gCanvas->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "canvas.renderFront(bool)")
{
   if (gCanvas)
      gCanvas->setRenderFront(strToBool(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "canvas.showCursor()")
{
   if (gCanvas)
      gCanvas->showCursor(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "canvas.hideCursor()")
{
   if (gCanvas)
      gCanvas->showCursor(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "canvas.isCursorOn()")
{
   return gCanvas && gCanvas->isCursorOn();
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "canvas.repaint() Draws a frame now. Called from script that a frame being drawn runs (such as onTileScript), it does nothing: that frame is the repaint.")
{
   if (gCanvas)
      gCanvas->paint();
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "canvas.reset()")
{
   if (gCanvas)
      gCanvas->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "canvas.getCursorPos()")
{
   const Point2I pos = gCanvas ? gCanvas->getCursorPos() : Point2I(0, 0);
   char* buffer = Con::getReturnBuffer(32);
   // Two 32-bit numbers need at most 11 characters each, so with the space and the closing zero 24
   // of the 32 bytes are used.
   std::snprintf(buffer, 32, "%d %d", pos.x, pos.y);
   return buffer;
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "canvas.setCursorPos(\"x y\") or (x, y)")
{
   if (!gCanvas)
      return;
   Point2I pos(0, 0);
   // With argc 4 the coordinates are two arguments; otherwise they are words of one text, so "10
   // 20" gives x from word 0 and y from word 1.
   if (argc == 4)
      pos.set(readPixel(argv[2]), readPixel(argv[3]));
   else
      pos.set(readPixel(getWordInBuffer(argv[2], 0).c_str()), readPixel(getWordInBuffer(argv[2], 1).c_str()));
   gCanvas->setCursorPos(pos);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "canvas.getMouseControl()")
{
   GuiControl* control = object->getMouseControl();
   return control ? S32(control->getId()) : 0;
}

ConsoleMethod(GuiCanvas, getFirstResponder, S32, 2, 2,
              "canvas.getFirstResponder() The control with the keyboard focus, 0 for none.")
{
   GuiControl* control = object->getFirstResponder();
   return control ? S32(control->getId()) : 0;
}
