// GUI benchmark: a canvas in a real window over 1010 nested controls. Frames are drawn
// with every control visible, with some windows hidden, and with the hidden windows
// removed (so hidden controls can be seen to cost nothing), then with half the items 20-character
// labels and a button in every panel; then mouse and key events
// are fed to the canvas. Prints the time per frame of each canvas zone and the time per
// event of each kind. Last, 1000 characters are typed into a text edit line (time per key
// near the start and the end) and frames are drawn with a short and a 100 000-character line.
// Then a 100 KB markup text (a tag every ~50 characters) is reflowed in a 600-px control,
// once and at twice its length, and typed into at its end in the markup edit control.
// Last, frames of a 1920 x 1080 picture over the whole canvas: one plain bitmap control, a
// chunked bitmap control, a 256 x 256 chunked picture tiled and a translucent chunked
// picture (drawn tile by tile every frame); then a 640 x 360 Theora
// video playing over the chunked picture against the plain control; last, 10 000 chat
// messages inserted into a 400-pixel view kept at the bottom of its scroll container,
// and frames of that view at 100 and at 10 000 messages. The editor section times the level
// editor's particle graph control (32 plots of 200 points) and a palette of 11 scene
// object buttons.
//
//    gui_bench [frames (500)] [events (10000)] [sections]
//
// sections, when given, is a comma-separated list of the parts to run: controls (the
// nested controls, lists and events), textedit, markup, backgrounds, video (which runs the
// backgrounds too: it draws them), chat, console, editor.
#include "console/console.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/consoleEval.h"
#include "console/consoleRegistry.h"
#include "console/objects/simManager.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "game/demoGame.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "gui/game/guiChunkedBitmapCtrl.h"
#include "gui/game/guiTheoraCtrl.h"
#include "gui/utility/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"
#include "platform/fileStream.h"
#include "gui/core/guiCanvas.h"
#include "host/host.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "platform/videoManager.h"
#include "ygl/gBitmap.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"
#include "ygl/theoraTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/// Frames of the console log view (consoleBench.cpp).
void benchConsole(U32 frames);
/// Frames of the level editor's graph control and object button palette (editorControlsBench.cpp).
void benchEditorControls(U32 frames);

namespace {

// Ten windows of ten panels of nine items: 1010 controls, three levels deep, tiling the
// screen (each pixel is covered by one window, one panel and one item).
const U32 Windows = 10;
const U32 Panels = 10;
const U32 Items = 9;
const U32 WindowControls = 1 + Panels * (1 + Items);

U64 nowNs()
{
   return U64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count());
}

void quiet(ConsolePrintLevel level, const char* line)
{
   if (level == ConsolePrintLevel(2))
      std::fprintf(stderr, "%s\n", line);
}

/// Item kinds of the label scenario: every even item a 20-character label, item 1 a button.
enum class ItemKind
{
   Plain,
   Label,
   Button,
};

GuiControl* makeControl(GuiControl* parent, const RectI& bounds, ItemKind kind = ItemKind::Plain)
{
   GuiControl* control = kind == ItemKind::Label    ? new GuiTextCtrl
                         : kind == ItemKind::Button ? new GuiButtonCtrl
                                                    : new GuiControl;
   if (kind != ItemKind::Plain)
      control->setDataField(StringTable->insert("text"), nullptr, kind == ItemKind::Label ? "Label of twenty char" : "OK");
   control->registerObject();
   control->resize(bounds.point, bounds.extent);
   if (parent)
      parent->addObject(control);
   else
      Sim::getGuiGroup()->addObject(control);
   return control;
}

/// Window index: 160 x 300 at its place in a 5 x 2 grid, holding a 2 x 5 grid of panels,
/// each holding a 3 x 3 grid of items (with labels: 5 labels and a button among them).
GuiControl* makeWindow(GuiControl* content, U32 index, bool withLabels = false)
{
   GuiControl* window = makeControl(nullptr, RectI(S32(index % 5) * 160, S32(index / 5) * 300, 160, 300));
   for (U32 p = 0; p < Panels; p++)
   {
      GuiControl* panel = makeControl(window, RectI(S32(p % 2) * 80, S32(p / 2) * 60, 80, 60));
      for (U32 i = 0; i < Items; i++)
         makeControl(panel, RectI(S32(i % 3) * 26 + 1, S32(i / 3) * 20, 26, 20),
                     !withLabels ? ItemKind::Plain
                     : i % 2 == 0 ? ItemKind::Label
                     : i == 1     ? ItemKind::Button
                                  : ItemKind::Plain);
   }
   content->addObject(window);
   return window;
}

ProfilerZone* findZone(const char* name)
{
   for (ProfilerZone* zone = gProfiler->getFirstZone(); zone; zone = zone->mNextZone)
      if (zone->mName && !std::strcmp(zone->mName, name))
         return zone;
   return nullptr;
}

void runFrames(const char* label, U32 visible, U32 hidden, U32 frames)
{
   gProfiler->reset();
   gProfiler->enable(true);
   const U64 start = nowNs();
   for (U32 i = 0; i < frames; i++)
      gCanvas->renderFrame(false, true);
   const U64 total = nowNs() - start;
   gProfiler->enable(false);

   std::printf("%-28s %4u visible %4u hidden: frame %7.3f", label, visible, hidden, total / 1e6 / frames);
   for (const char* name : {"CanvasPreRender", "CanvasRenderControls", "SwapBuffers", "glFinish"})
   {
      ProfilerZone* zone = findZone(name);
      const F64 perFrame = zone && zone->mInvokeCount ? zone->mTotalTime / 1e6 / frames : 0.0;
      std::printf("  %s %.3f", name, perFrame);
   }
   std::printf("\n");
}


// ---- Lists: a text list and a tree view in scroll containers ----

/// Milliseconds of the best of runs calls of fn.
template <class Fn>
F64 bestMs(U32 runs, Fn fn)
{
   F64 best = 1e30;
   for (U32 i = 0; i < runs; i++)
   {
      const U64 start = nowNs();
      fn();
      best = std::min(best, (nowNs() - start) / 1e6);
   }
   return best;
}

/// A screen holding a 300 x 500 scroll container with a control of the class as its content.
GuiControl* makeListScreen(const char* className)
{
   Con::evaluate((std::string("new GuiControl(ListScreen) { profile = GuiDefaultProfile; extent = \"800 600\";"
                              "   new GuiScrollCtrl(ListScroll) { profile = GuiDefaultProfile; position = \"100 50\";"
                              "      extent = \"300 500\"; hScrollBar = \"dynamic\";"
                              "      new ") +
                  className + "(ListContent) { profile = BenchListProfile; }; }; };")
                    .c_str());
   GuiControl* screen = dynamic_cast<GuiControl*>(Sim::findObject("ListScreen"));
   gCanvas->setContent(screen);
   return dynamic_cast<GuiControl*>(Sim::findObject("ListContent"));
}

/// Row text: a scrambled word, a tab and a number with a fraction.
std::string rowText(U32 i)
{
   const U32 mixed = i * 2654435761u;
   char text[48];
   std::snprintf(text, sizeof(text), "w%08x\t%u.%u", mixed, mixed % 10007, i % 10);
   return text;
}

void runTextList(U32 rows, U32 frames)
{
   GuiTextListCtrl* list = dynamic_cast<GuiTextListCtrl*>(makeListScreen("GuiTextListCtrl"));
   std::vector<std::string> texts;
   for (U32 i = 0; i < rows; i++)
      texts.push_back(rowText(i));
   const U64 addStart = nowNs();
   for (U32 i = 0; i < rows; i++)
      list->addEntry(S32(i), texts[i].c_str());
   const F64 addUs = (nowNs() - addStart) / 1e3 / rows;
   list->setSelectedRow(S32(rows / 2));
   gCanvas->renderFrame(false, true);
   const U64 frameStart = nowNs();
   for (U32 i = 0; i < frames; i++)
      gCanvas->renderFrame(false, true);
   const F64 frameMs = (nowNs() - frameStart) / 1e6 / frames;
   const F64 sortMs = bestMs(3, [&] {
      list->sortNumerical(0);  // a fixed starting order for each run
      list->sort(0);
   }) - bestMs(3, [&] { list->sortNumerical(0); });
   const F64 numericMs = bestMs(3, [&] {
      list->sort(0);
      list->sortNumerical(1);
   }) - bestMs(3, [&] { list->sort(0); });
   std::printf("text list %6u rows: addRow %.3f us/row, frame %.3f ms, sort %.2f ms, sortNumerical %.2f ms\n", rows,
               addUs, frameMs, sortMs, numericMs);
   Sim::findObject("ListScreen")->deleteObject();
}

void runTreeView(U32 parents, U32 children, U32 frames)
{
   GuiTreeViewCtrl* tree = dynamic_cast<GuiTreeViewCtrl*>(makeListScreen("GuiTreeViewCtrl"));
   const U64 insertStart = nowNs();
   for (U32 p = 0; p < parents; p++)
   {
      const S32 parent = tree->insertItem(0, rowText(p).c_str());
      for (U32 c = 0; c < children; c++)
         tree->insertItem(parent, rowText(c).c_str());
      tree->setItemExpanded(parent, true);
   }
   const U32 items = parents * (children + 1);
   const F64 insertUs = (nowNs() - insertStart) / 1e3 / items;
   const F64 buildMs = bestMs(5, [&] { tree->buildVisibleTree(false); });
   const U64 frameStart = nowNs();
   for (U32 i = 0; i < frames; i++)
      gCanvas->renderFrame(false, true);
   const F64 frameMs = (nowNs() - frameStart) / 1e6 / frames;
   std::printf("tree view %6u items (%u rows): insertItem %.3f us/item, buildVisibleTree %.2f ms, frame %.3f ms "
               "(a rebuild every 31st)\n",
               items, U32(tree->getVisibleItems().size()), insertUs, buildMs, frameMs);
   Sim::findObject("ListScreen")->deleteObject();
}

void runListBench(U32 frames)
{
   // Artwork of two cells for the tree's profile.
   GBitmap cells(5, 5, false, GBitmap::RGBA);
   for (U32 y = 0; y < 5; y++)
      for (U32 x = 0; x < 5; x++)
      {
         U8* p = cells.getAddress(S32(x), S32(y));
         const bool separator = y == 0 || y == 4 || x == 2;
         p[0] = separator ? 255 : 200;
         p[1] = separator ? 0 : 200;
         p[2] = separator ? 255 : 200;
         p[3] = 255;
      }
   FileStream stream;
   if (stream.open("benchcells.png", File::Write))
   {
      GBitmap::writePNGDefault(stream, cells);
      stream.close();
   }
   Con::evaluate("new GuiControlProfile(BenchListProfile) { opaque = false; border = 0; bitmap = \"benchcells\";"
                 " fontColor = \"255 255 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };");
   std::printf("lists: times per frame in ms over %u frames; sorts best of 3\n", frames);
   runTextList(100, frames);
   runTextList(10000, frames);
   runTreeView(10, 9, frames);
   runTreeView(100, 99, frames);
}

// ---- Text edit: typing into a growing line, and frames of a short and a very long value ----

F64 frameMs(U32 frames)
{
   const U64 start = nowNs();
   for (U32 i = 0; i < frames; i++)
      gCanvas->renderFrame(false, true);
   return (nowNs() - start) / 1e6 / frames;
}

/// The key press of letter i % 26, with its character.
InputEvent letterKey(U32 i)
{
   InputEvent key{};
   key.deviceType = KeyboardDeviceType;
   key.objectType = InputObjectKey;
   key.objectInstance = U16(33 + i % 26);
   key.character = U16('a' + i % 26);
   key.action = InputActionMake;
   return key;
}

void benchTextEdit(U32 frames)
{
   Con::evaluate("new GuiControlProfile(BenchEditProfile) { canKeyFocus = true; tab = true; modal = true;"
                 " opaque = true; fillColor = \"255 255 255 255\"; fontColor = \"0 0 0 255\";"
                 " fontType = \"Liberation Sans\"; fontSize = 14; };"
                 "new GuiControl(BenchEditScreen) { extent = \"800 600\";"
                 "   new GuiTextEditCtrl(BenchEdit) { profile = BenchEditProfile; position = \"100 100\";"
                 "      extent = \"400 24\"; }; };"
                 "Canvas.setContent(BenchEditScreen); BenchEdit.makeFirstResponder(true);");
   GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(Sim::findObject("BenchEdit"));
   if (!edit)
   {
      std::fprintf(stderr, "gui_bench: no text edit\n");
      return;
   }

   // 1000 characters typed one key at a time; the time per key near the start and the end.
   const U32 keys = 1000;
   std::vector<U64> keyNs(keys);
   for (U32 i = 0; i < keys; i++)
   {
      const InputEvent key = letterKey(i);
      const U64 start = nowNs();
      gCanvas->processInputEvent(key);
      keyNs[i] = nowNs() - start;
   }
   auto meanUs = [&](U32 from, U32 to) {
      U64 sum = 0;
      for (U32 i = from; i < to; i++)
         sum += keyNs[i];
      return sum / 1e3 / (to - from);
   };
   std::printf("text edit typing: %u characters, per key %.3f us at 0-100, %.3f us at 900-1000 (length %u)\n", keys,
               meanUs(0, 100), meanUs(900, 1000), edit->getTextBuffer().length());

   // Frames with a short value and with 100 000 characters (the caret at the end).
   edit->setScriptValue("short text");
   const F64 shortMs = frameMs(frames);
   const std::string longText(100000, 'm');
   edit->setScriptValue(longText.c_str());
   const F64 firstLongMs = frameMs(1);
   const F64 longMs = frameMs(frames);
   std::printf("text edit frames: short value %.3f ms, 100000 characters %.3f ms (first frame %.3f ms), ratio %.2f\n",
               shortMs, longMs, firstLongMs, longMs / (shortMs > 0 ? shortMs : 1));
}

// ---- Markup text: reflowing long texts and typing at their end ----

/// About bytes of markup: words with a tag every ~50 characters (colours, fonts, links,
/// style pushes, justification, tabs and line breaks in turn).
std::string markupText(U32 bytes)
{
   static const char* const tags[] = {"<color:c04020>", "<font:Liberation Sans:16>", "<a:gamelink7>",
                                      "</a>",           "<spush>",                   "<color:2040c0ff>",
                                      "<spop>",         "<just:center>",             "<just:left>",
                                      "\t",             "<br>",                      "<font:Liberation Sans:14>"};
   static const char* const words[] = {"markup ", "text ", "flows ", "around ", "the ", "bitmaps ", "and ", "wraps "};
   std::string text;
   text.reserve(bytes + 64);
   U32 word = 0;
   for (U32 tag = 0; text.size() < bytes; tag++)
   {
      const size_t segmentEnd = text.size() + 50;
      while (text.size() < segmentEnd)
         text += words[word++ % 8];
      text += tags[tag % 12];
   }
   return text;
}

/// Milliseconds per reflow of text in ml (the mean of the best 5 of runs).
F64 reflowMs(GuiMLTextCtrl* ml, const std::string& text, U32 runs)
{
   ml->setText(text.c_str(), U32(text.size()));
   ml->reflow();
   std::vector<F64> times;
   for (U32 i = 0; i < runs; i++)
   {
      const U64 start = nowNs();
      ml->reflow();
      times.push_back((nowNs() - start) / 1e6);
   }
   std::sort(times.begin(), times.end());
   const U32 best = std::min<U32>(5, runs);
   F64 sum = 0;
   for (U32 i = 0; i < best; i++)
      sum += times[i];
   return sum / best;
}

void benchMarkup(U32 frames)
{
   Con::evaluate("new GuiControlProfile(BenchMLProfile) { canKeyFocus = true; modal = true; opaque = true;"
                 " fillColor = \"255 255 255 255\"; fontColor = \"0 0 0 255\"; fontColorLink = \"0 0 200 255\";"
                 " fontType = \"Liberation Sans\"; fontSize = 14; };"
                 "new GuiControl(BenchMLScreen) { extent = \"800 600\";"
                 "   new GuiMLTextCtrl(BenchML) { profile = BenchMLProfile; position = \"0 0\"; extent = \"600 20\"; };"
                 "   new GuiMLTextEditCtrl(BenchMLEdit) { profile = BenchMLProfile; position = \"0 0\";"
                 "      extent = \"600 20\"; visible = false; }; };"
                 "Canvas.setContent(BenchMLScreen);");
   GuiMLTextCtrl* ml = dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("BenchML"));
   GuiMLTextEditCtrl* edit = dynamic_cast<GuiMLTextEditCtrl*>(Sim::findObject("BenchMLEdit"));
   if (!ml || !edit)
   {
      std::fprintf(stderr, "gui_bench: no markup controls\n");
      return;
   }
   const U32 runs = frames < 20 ? 20 : std::min<U32>(frames, 50);
   const std::string text = markupText(100 * 1024);
   const F64 oneMs = reflowMs(ml, text, runs);
   const U32 height = U32(ml->getExtent().y);
   const F64 twoMs = reflowMs(ml, text + text, runs);
   std::printf("markup reflow in 600 px: %zu bytes %.3f ms (height %u), twice the text %.3f ms, ratio %.2f"
               " (aim: under 20 ms, ratio at most 2.2)\n",
               text.size(), oneMs, height, twoMs, twoMs / (oneMs > 0 ? oneMs : 1));

   // Typing at the end of the long text in the edit control: each key reflows and draws.
   ml->setVisible(false);
   edit->setVisible(true);
   edit->setText(text.c_str(), U32(text.size()));
   edit->setCursorPosition(S32(text.size()));
   edit->makeFirstResponder(true);
   gCanvas->renderFrame(false, true);
   const U32 keys = 50;
   const U64 start = nowNs();
   for (U32 i = 0; i < keys; i++)
   {
      gCanvas->processInputEvent(letterKey(i));
      gCanvas->renderFrame(false, true);
   }
   std::printf("markup edit typing at the end of %zu bytes: %.3f ms per key with its reflow and frame (length %u)\n",
               text.size(), (nowNs() - start) / 1e6 / keys, edit->getTextLength());
}

// ---- Backgrounds: a chunked picture against one plain bitmap control ----

/// A picture of changing colours; a translucent one has one pixel of alpha 254.
void writeBenchPicture(const char* name, U32 width, U32 height, bool translucent = false)
{
   GBitmap picture(width, height, false, GBitmap::RGBA);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         U8* p = picture.getAddress(S32(x), S32(y));
         p[0] = U8(x);
         p[1] = U8(y);
         p[2] = U8(x ^ y);
         p[3] = translucent && x == 0 && y == 0 ? 254 : 255;
      }
   FileStream stream;
   if (stream.open(name, File::Write))
   {
      GBitmap::writePNGDefault(stream, picture);
      stream.close();
   }
}

void benchBackgrounds(U32 frames)
{
   writeBenchPicture("benchback.png", 1920, 1080);
   writeBenchPicture("benchtile.png", 256, 256);
   writeBenchPicture("benchglass.png", 1920, 1080, true);
   Con::evaluate("new GuiControlProfile(BenchBackProfile) { opaque = false; border = 0; };"
                 "new GuiBitmapCtrl(BenchPlain) { profile = BenchBackProfile; extent = \"800 600\";"
                 "   bitmap = \"benchback\"; };"
                 "new GuiChunkedBitmapCtrl(BenchChunked) { profile = BenchBackProfile; extent = \"800 600\";"
                 "   bitmap = \"benchback\"; };"
                 "new GuiChunkedBitmapCtrl(BenchChunkedTiled) { profile = BenchBackProfile; extent = \"800 600\";"
                 "   bitmap = \"benchtile\"; tile = true; };"
                 "new GuiChunkedBitmapCtrl(BenchChunkedGlass) { profile = BenchBackProfile; extent = \"800 600\";"
                 "   bitmap = \"benchglass\"; };");
   const struct
   {
      const char* name;
      const char* label;
   } cases[] = {
      {"BenchPlain", "plain bitmap control (one texture)"},
      {"BenchChunked", "chunked bitmap control (8 x 5 tiles)"},
      {"BenchChunkedTiled", "chunked 256x256 picture tiled (4 x 3 copies)"},
      {"BenchChunkedGlass", "chunked translucent picture (tile by tile)"},
   };
   constexpr U32 count = sizeof(cases) / sizeof(cases[0]);
   // The machine may be shared: batches of the cases alternate and the best batch of each counts.
   const U32 batches = 5;
   const U32 batchFrames = std::max<U32>(frames / batches, 1);
   F64 best[count] = {1e9, 1e9, 1e9, 1e9};
   for (U32 b = 0; b < batches; b++)
      for (U32 c = 0; c < count; c++)
      {
         gCanvas->setContent(dynamic_cast<GuiControl*>(Sim::findObject(cases[c].name)));
         frameMs(5);
         best[c] = std::min(best[c], frameMs(batchFrames));
      }
   std::printf("backgrounds: times per frame in ms (best of %u batches of %u frames), 1920x1080 picture over "
               "800x600\n",
               batches, batchFrames);
   for (U32 c = 0; c < count; c++)
      std::printf("  %-46s %.3f ms (%+.3f ms against the plain control)\n", cases[c].label, best[c],
                  best[c] - best[0]);
}

// ---- Chat: messages into a view at the bottom of its scroll container ----

/// About 100 characters of words; every seventh message holds a link.
std::string chatMessage(U32 i)
{
   static const char* const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                                       "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"};
   std::string text = "player" + std::to_string(i % 97) + ": ";
   if (i % 7 == 0)
      text += "see http://example.com/maps/" + std::to_string(i) + " ";
   for (U32 w = i; text.size() < 100; w = w * 7 + 3)
      text += std::string(words[w % 16]) + " ";
   text.resize(100);
   return text;
}

/// A screen holding a 420 x 400 scroll container whose content is a chat view
/// attached to a new vector; the view.
GuiMessageVectorCtrl* makeChatScreen(const char* name)
{
   const std::string n(name);
   Con::evaluate(("new GuiControlProfile(BenchChatProfile) { opaque = false; modal = true;"
                  " fontType = \"Liberation Sans\"; fontSize = 14; fontColor = \"255 255 255 255\"; };"
                  "new MessageVector(" + n + "Vector);"
                  "new GuiControl(" + n + "Screen) { extent = \"800 600\";"
                  "   new GuiScrollCtrl(" + n + "Scroll) { position = \"100 100\"; extent = \"420 400\";"
                  "      hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\";"
                  "      new GuiMessageVectorCtrl(" + n + "View) { profile = BenchChatProfile;"
                  "         horizSizing = \"width\"; extent = \"400 20\"; allowedMatches[0] = \"http\"; }; }; };"
                  "Canvas.setContent(" + n + "Screen);" + n + "View.attach(" + n + "Vector);")
                     .c_str());
   return dynamic_cast<GuiMessageVectorCtrl*>(Sim::findObject((n + "View").c_str()));
}

/// Appends count messages; the milliseconds they took.
F64 pushMessages(MessageVector* vector, U32 count)
{
   std::vector<std::string> texts;
   for (U32 i = 0; i < count; i++)
      texts.push_back(chatMessage(vector->getNumLines() + i));
   const U64 start = nowNs();
   for (const std::string& text : texts)
      vector->insertLine(vector->getNumLines(), text.c_str(), 0);
   return (nowNs() - start) / 1e6;
}

void benchChat(U32 frames)
{
   GuiMessageVectorCtrl* small = makeChatScreen("BenchChatSmall");
   GuiMessageVectorCtrl* large = makeChatScreen("BenchChatLarge");
   auto* smallVector = dynamic_cast<MessageVector*>(Sim::findObject("BenchChatSmallVector"));
   auto* largeVector = dynamic_cast<MessageVector*>(Sim::findObject("BenchChatLargeVector"));
   if (!small || !large || !smallVector || !largeVector)
   {
      std::fprintf(stderr, "gui_bench: no chat view\n");
      return;
   }
   pushMessages(smallVector, 100);
   const F64 insertMs = pushMessages(largeVector, 10000);
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(large->getParent());
   const bool atBottom = scroll && scroll->getScrollPosition().y ==
                                       scroll->getChildExtent().y - scroll->getContentExtent().y;
   std::printf("chat view: 10000 messages of 100 characters (every 7th with a link) inserted in %.1f ms"
               " (%.2f us each), %u wrapped lines, %s\n",
               insertMs, insertMs * 1e3 / 10000, large->getTotalLines(), atBottom ? "kept at the bottom" : "NOT at the bottom");

   // Frames alternate between the two views in batches (a view that sleeps is
   // detached, so each is attached again on waking); the best batch of each counts.
   auto showChat = [](const char* name) {
      const std::string n(name);
      Con::evaluate(("Canvas.setContent(" + n + "Screen); " + n + "View.attach(" + n + "Vector);").c_str());
      frameMs(10);
   };
   F64 smallMs = 1e9;
   F64 largeMs = 1e9;
   const U32 batches = 5;
   const U32 batchFrames = std::max<U32>(frames / batches, 1);
   for (U32 b = 0; b < batches; b++)
   {
      showChat("BenchChatSmall");
      smallMs = std::min(smallMs, frameMs(batchFrames));
      showChat("BenchChatLarge");
      largeMs = std::min(largeMs, frameMs(batchFrames));
   }
   std::printf("chat view frames (best of %u batches of %u): 100 messages %.3f ms, 10000 messages %.3f ms (%+.1f %%)\n",
               batches, batchFrames, smallMs, largeMs, (largeMs / (smallMs > 0 ? smallMs : 1) - 1.0) * 100.0);
}

// ---- Video over a chunked background, against one plain bitmap control ----

void benchVideo(U32 frames)
{
   // 150 frames of 640 x 360 at 30 per second: five seconds of changing colours.
   theoraTest::VideoClip clip;
   // Theora codes whole 16 x 16 blocks: a 640 x 368 frame holding the 640 x 360 picture.
   clip.width = 640;
   clip.height = 368;
   clip.pictureHeight = 360;
   clip.fps = 30;
   const theoraTest::Yuv colours[] = {theoraTest::kRed, theoraTest::kGreen, theoraTest::kBlue, theoraTest::kYellow};
   for (U32 i = 0; i < 150; i++)
      clip.frames.push_back({colours[i % 4], colours[(i + 1) % 4]});
   const std::string data = theoraTest::encodeVideo(clip);
   FileStream stream;
   if (data.empty() || !stream.open("benchclip.ogv", File::Write))
   {
      std::fprintf(stderr, "gui_bench: no video\n");
      return;
   }
   stream.write(U32(data.size()), data.data());
   stream.close();

   // The screen itself draws nothing: only the background and the video are measured.
   Con::evaluate("new GuiControl(BenchVideoScreen) { profile = BenchBackProfile; extent = \"800 600\";"
                 "   new GuiChunkedBitmapCtrl(BenchVideoBack) { profile = BenchBackProfile; extent = \"800 600\";"
                 "      bitmap = \"benchback\"; };"
                 "   new GuiTheoraCtrl(BenchVideo) { profile = BenchBackProfile; position = \"80 120\";"
                 "      extent = \"640 360\"; }; };");
   auto* video = dynamic_cast<GuiTheoraCtrl*>(Sim::findObject("BenchVideo"));
   auto* screen = dynamic_cast<GuiControl*>(Sim::findObject("BenchVideoScreen"));
   auto* plain = dynamic_cast<GuiControl*>(Sim::findObject("BenchPlain"));
   if (!video || !screen || !plain)
      return;

   // Batches alternate: the plain control, the chunked background alone (video hidden),
   // and the background with the video playing; the best batch of each counts.
   const U32 batches = 5;
   const U32 batchFrames = std::max<U32>(frames / batches, 1);
   F64 plainMs = 1e9, chunkedMs = 1e9, videoMs = 1e9;
   U32 drawnWithVideo = 0, decoded = 0;
   for (U32 b = 0; b < batches; b++)
   {
      gCanvas->setContent(plain);
      frameMs(5);
      plainMs = std::min(plainMs, frameMs(batchFrames));

      gCanvas->setContent(screen);
      video->setVisible(false);
      frameMs(5);
      chunkedMs = std::min(chunkedMs, frameMs(batchFrames));

      video->setVisible(true);
      if (!video->getVideo().isPlaying())
         video->setFile("benchclip.ogv");
      frameMs(5);
      const U32 shownBefore = video->getVideo().getFramesShown();
      U32 drawn = 0;
      const U64 start = nowNs();
      while (drawn < batchFrames && video->getVideo().isPlaying())
      {
         gCanvas->renderFrame(false, true);
         drawn++;
      }
      if (drawn)
         videoMs = std::min(videoMs, (nowNs() - start) / 1e6 / drawn);
      drawnWithVideo += drawn;
      decoded += video->getVideo().getFramesShown() - shownBefore;
   }
   std::printf("video (best of %u batches of %u frames): plain bitmap control %.3f ms; 1920x1080 chunked background"
               " %.3f ms (%+.3f ms); with a 640x360 Theora video playing over it %.3f ms (%+.3f ms against the"
               " plain control, %+.3f ms against the background alone); %u video frames decoded in %u drawn\n",
               batches, batchFrames, plainMs, chunkedMs, chunkedMs - plainMs, videoMs, videoMs - plainMs,
               videoMs - chunkedMs, decoded, drawnWithVideo);
   video->stop();
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 frames = argc > 1 ? U32(std::atoi(argv[1])) : 500;
   const U32 events = argc > 2 ? U32(std::atoi(argv[2])) : 10000;
   const std::string sections = argc > 3 ? "," + std::string(argv[3]) + "," : std::string();
   const auto runs = [&](const char* name) {
      return sections.empty() || sections.find("," + std::string(name) + ",") != std::string::npos;
   };

   InternedStringTable::create();
   Con::init();
   Con::registerCommandRecords();
   ConsoleParser::registerScriptParser();
   Interpreter::install();
   Con::addConsumer(quiet);
   FrameAllocator::init(0x300000);
   ResourceManager::create();
   GBitmap::registerResourceTypes();
   GFont::registerResourceType();
   TextureManager::create();
   Sim::init();
   DemoGame game;
   gRedrawEnabled = true;
   gProfiler->setTimeSource(&nowNs);

   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setVariable("$pref::Video::resolution", "800 600 32");
   Con::setVariable("$pref::Video::fullScreen", "0");
   Con::setVariable("$GUI::fontCacheDirectory", "");
   Con::evaluate("function resetCanvas() {}"
                 "new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; border = 1;"
                 " fillColor = \"40 60 90 255\"; borderColor = \"200 200 200 255\";"
                 " fontType = \"Liberation Sans\"; fontSize = 14; };");
   if (std::strcmp(Con::evaluate("return createCanvas(\"GUI benchmark\");"), "1") != 0 || !gCanvas)
   {
      std::fprintf(stderr, "gui_bench: no canvas (is there a display?)\n");
      return 1;
   }

   if (runs("controls"))
   {
      GuiControl* content = makeControl(nullptr, RectI(0, 0, 800, 600));
      gCanvas->setContent(content);
      std::vector<GuiControl*> windows;
      for (U32 i = 0; i < Windows; i++)
         windows.push_back(makeWindow(content, i));
      const U32 all = Windows * WindowControls;
      std::printf("GUI benchmark: %u controls (%u windows of %u), %u frames at 800x600, %u events\n", all, Windows,
                  WindowControls, frames, events);
      std::printf("times in ms per frame; the profile fills and outlines every control\n");

      runFrames("all visible", all, 0, frames);
      windows[3]->setVisible(false);
      windows[7]->setVisible(false);
      runFrames("two windows hidden", all - 2 * WindowControls, 2 * WindowControls, frames);
      for (U32 i = 0; i < Windows; i += 2)
         windows[i]->setVisible(false);
      windows[3]->setVisible(true);
      windows[7]->setVisible(true);
      runFrames("half hidden", all / 2, all / 2, frames);
      for (U32 i = 0; i < Windows; i += 2)
      {
         windows[i]->deleteObject();
         windows[i] = nullptr;
      }
      runFrames("hidden half removed", all / 2, 0, frames);
      for (U32 i = 0; i < Windows; i++)
         if (!windows[i])
            windows[i] = makeWindow(content, i);
      runFrames("all visible again", all, 0, frames);
      // Fills alone, then the control walk alone (a profile that draws nothing).
      Con::evaluate("GuiDefaultProfile.border = 0;");
      runFrames("all visible, fill only", all, 0, frames);
      Con::evaluate("GuiDefaultProfile.opaque = false; GuiDefaultProfile.border = 0;");
      runFrames("all visible, nothing drawn", all, 0, frames);
      for (U32 i = 0; i < Windows; i += 2)
         windows[i]->setVisible(false);
      runFrames("half hidden, nothing drawn", all / 2, all / 2, frames);
      for (U32 i = 0; i < Windows; i += 2)
         windows[i]->setVisible(true);
      Con::evaluate("GuiDefaultProfile.opaque = true; GuiDefaultProfile.border = 1;");

      // Half the items are labels of 20 characters, and every panel has a button.
      for (U32 i = 0; i < Windows; i++)
      {
         windows[i]->deleteObject();
         windows[i] = makeWindow(content, i, true);
      }
      runFrames("500 labels, 100 buttons", all, 0, frames);
      runListBench(frames);
      gCanvas->setContent(content);

      // Events: mouse moves over the tree, clicks, and keys nobody takes.
      U64 moveNs = 0, clickNs = 0, keyNs = 0;
      U32 moves = 0, clicks = 0, keys = 0;
      for (U32 i = 0; i < events; i++)
      {
         const U32 kind = i % 5;
         const U64 start = nowNs();
         if (kind < 2)
         {
            MouseMoveEvent move{};
            move.x = S32((i * 37) % 800);
            move.y = S32((i * 53) % 600);
            gCanvas->processMouseMoveEvent(move);
            moveNs += nowNs() - start;
            moves++;
         }
         else if (kind == 2)
         {
            InputEvent button{};
            button.deviceType = MouseDeviceType;
            button.objectType = InputObjectButton;
            button.objectInstance = 256;
            button.action = (i / 5) % 2 ? InputActionBreak : InputActionMake;
            gCanvas->processInputEvent(button);
            clickNs += nowNs() - start;
            clicks++;
         }
         else
         {
            InputEvent key{};
            key.deviceType = KeyboardDeviceType;
            key.objectType = InputObjectKey;
            key.objectInstance = U16(33 + i % 26);
            key.action = kind == 3 ? InputActionMake : InputActionBreak;
            gCanvas->processInputEvent(key);
            keyNs += nowNs() - start;
            keys++;
         }
      }
      std::printf("events: mouse move %.3f us (%u), mouse button %.3f us (%u), key %.3f us (%u), all %.3f us\n",
                  moveNs / 1e3 / (moves ? moves : 1), moves, clickNs / 1e3 / (clicks ? clicks : 1), clicks,
                  keyNs / 1e3 / (keys ? keys : 1), keys, (moveNs + clickNs + keyNs) / 1e3 / (events ? events : 1));
   }

   if (runs("textedit"))
      benchTextEdit(frames);
   if (runs("markup"))
      benchMarkup(frames);
   if (runs("backgrounds") || runs("video"))
      benchBackgrounds(frames);
   if (runs("video"))
      benchVideo(frames);
   if (runs("chat"))
      benchChat(frames);
   if (runs("console"))
      benchConsole(frames);
   if (runs("editor"))
      benchEditorControls(frames);

   Sim::shutdown();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   Host::destroyWindow();
   GLLoader::unload();
   Host::releaseInstanceLock();
   return 0;
}
