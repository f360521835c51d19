// Script methods of zypSceneWindow: scene, camera, drawing and mouse.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/view/zypSceneWindow.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "gui/core/guiCoordinates.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>

namespace {

/// The numbers of the script arguments from argv[first] on, one per word, and how
/// many words each argument held. Not finite values are refused with who's warning.
struct ArgumentNumbers
{
   // The numbers of all arguments run together in order: the arguments "1 2" and "3 4" give 1, 2,
   // 3, 4 here and 2, 2 in counts.
   Vector<F32> values;
   Vector<U32> counts;

   // Stops at the first refused number and leaves both lists partly filled, so a caller must give
   // up on false. Script methods get their own name and the object in argv[0] and argv[1], which
   // is why the readers below start at 2.
   bool read(const char* who, S32 argc, const char** argv, S32 first)
   {
      for (S32 i = first; i < argc; i++)
      {
         const U32 words = countWords(argv[i]);
         // Stored before the words are read, and also when there are none: a count of 0 matches
         // none of the shapes asked for below, so an empty argument is refused there.
         counts.push_back(words);
         for (U32 w = 0; w < words; w++)
         {
            const F32 value = getStringElementNumber(argv[i], w);
            if (!zypSceneObject::checkFinite(who, argv[i], value))
               return false;
            values.push_back(value);
         }
      }
      return true;
   }
   /// True when there are exactly `shape.size()` arguments with those word counts.
   bool isShape(std::initializer_list<U32> shape) const
   {
      // The sizes must agree before the loop, which indexes counts by the position in shape and
      // has no bound of its own.
      if (counts.size() != shape.size())
         return false;
      U32 i = 0;
      for (U32 words : shape)
         if (counts[i++] != words)
            return false;
      return true;
   }
};

/// Two corners as one argument of four numbers, two of two or four of one; the
/// area spans them (inclusive: width = larger - smaller + 1). False after the
/// warning when the shape is wrong.
bool readCameraArea(const char* method, S32 argc, const char** argv, RectF& area)
{
   char who[96];
   std::snprintf(who, sizeof(who), "zypSceneWindow::%s()", method);
   ArgumentNumbers args;
   if (!args.read(who, argc, argv, 2))
      return false;
   // Counting the numbers alone would not do: "1 2", 3, 4 also holds four numbers, but its word
   // counts 2, 1, 1 match none of these shapes and it is refused.
   if (!args.isShape({4}) && !args.isShape({2, 2}) && !args.isShape({1, 1, 1, 1}))
   {
      Con::warnf("zypSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   const F32* v = args.values.address();
   // The corners may come in either order. "99 74 0 0" gives the minimum 0, 0 and an extent of 99
   // - 0 + 1 = 100 by 74 - 0 + 1 = 75; two equal corners give an area of 1 by 1.
   const F32 minX = std::min(v[0], v[2]);
   const F32 minY = std::min(v[1], v[3]);
   area.set(minX, minY, std::max(v[0], v[2]) - minX + 1.0f, std::max(v[1], v[3]) - minY + 1.0f);
   return true;
}

/// A centre and, when given, a size: "x y w h", "x y", ("x y", "w h"), four numbers
/// or two numbers. A missing size keeps size.
bool readCameraPosition(const char* method, S32 argc, const char** argv, Point2F& centre, Point2F& size)
{
   char who[96];
   std::snprintf(who, sizeof(who), "zypSceneWindow::%s()", method);
   ArgumentNumbers args;
   if (!args.read(who, argc, argv, 2))
      return false;
   // Taken before the shape is known, so it may point at too few numbers; it is indexed only
   // inside the branches whose shape guarantees them.
   const F32* v = args.values.address();
   // The last two numbers are the extent as given, without the + 1 that corners get: "50 40 100
   // 75" is centre 50, 40 and size 100 by 75.
   if (args.isShape({4}) || args.isShape({2, 2}) || args.isShape({1, 1, 1, 1}))
   {
      centre.set(v[0], v[1]);
      size.set(v[2], v[3]);
      return true;
   }
   // size is left alone here, so the caller must fill it with the size to keep before calling.
   if (args.isShape({2}) || args.isShape({1, 1}))
   {
      centre.set(v[0], v[1]);
      return true;
   }
   Con::warnf("zypSceneWindow::%s() - Invalid number of parameters!", method);
   return false;
}

/// Two corners as one argument of four numbers, two of two or four of one.
bool readCorners(S32 argc, const char** argv, Point2F& a, Point2F& b, const char* who)
{
   ArgumentNumbers args;
   if (!args.read(who, argc, argv, 2))
      return false;
   // A wrong shape returns without a warning, which is left to the caller; a number that is not
   // finite has already been reported by read.
   if (!args.isShape({4}) && !args.isShape({2, 2}) && !args.isShape({1, 1, 1, 1}))
      return false;
   // Unlike readCameraArea this neither sorts the corners nor adds 1: the first point given goes
   // to a and the second to b.
   a.set(args.values[0], args.values[1]);
   b.set(args.values[2], args.values[3]);
   return true;
}

/// A point as one argument "x y" or two arguments; otherwise the method's warning.
bool readPoint(S32 argc, const char** argv, Point2F& point, const char* method)
{
   char who[96];
   std::snprintf(who, sizeof(who), "zypSceneWindow::%s()", method);
   ArgumentNumbers args;
   if (!args.read(who, argc, argv, 2))
      return false;
   if (!args.isShape({2}) && !args.isShape({1, 1}))
   {
      Con::warnf("%s - Invalid number of parameters!", who);
      return false;
   }
   point.set(args.values[0], args.values[1]);
   return true;
}

/// The bits of the group or layer numbers of the arguments (one argument: its
/// words; several: one number each). Numbers outside 0..31 are skipped with a
/// warning; false (with a warning) when the first argument is empty.
bool readBitMask(S32 argc, const char** argv, const char* method, const char* kind, U32& mask)
{
   // Both this refusal and its return come before mask is written, so the caller's value survives
   // a failure.
   if (argc < 3 || !argv[2] || !argv[2][0])
   {
      Con::warnf("zypSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   // One argument is split into words, several are taken as one number each: "0 3" and the pair
   // "0", "3" both give 1 | 8 = 9.
   const bool words = argc == 3;
   const U32 count = words ? countWords(argv[2]) : U32(argc - 2);
   mask = 0;
   for (U32 i = 0; i < count; i++)
   {
      char word[64];
      const S32 bit = zypReadInt(words ? getStringElement(argv[2], i, word, sizeof(word)) : argv[2 + i]);
      // Shifting a 32-bit value by a negative count or by 32 and more is undefined in C++, so the
      // range is checked before the shift. A bad number costs only its own bit: "2 40" warns about
      // 40 and still gives 4.
      if (bit < 0 || bit > 31)
      {
         Con::warnf("zypSceneWindow::%s() - Invalid %s specified (%d); skipped!", method, kind, bit);
         continue;
      }
      mask |= 1u << U32(bit);
   }
   // Success means that there was something to read, not that a bit was set: when every number was
   // skipped the result is true with a mask of 0.
   return true;
}

/// A colour from a text of three or four numbers (alpha 1 when three).
bool readColorText(const char* text, ColorF& color)
{
   // With fewer than three words color keeps its value, so a caller can preset a default. Words
   // after the fourth are ignored.
   const U32 words = countWords(text);
   if (words < 3)
      return false;
   color.set(getStringElementNumber(text, 0), getStringElementNumber(text, 1), getStringElementNumber(text, 2),
             words > 3 ? getStringElementNumber(text, 3) : 1.0f);
   return true;
}

// Formats four floats into the console's return buffer. The largest F32 prints as 39 digits, and
// sign, point and six decimals make it 47 characters; four of them with three spaces and the end
// mark need 192 of the 256 bytes.
const char* returnRect(F32 a, F32 b, F32 c, F32 d)
{
   char* buffer = Con::getReturnBuffer(256);
   std::snprintf(buffer, 256, "%f %f %f %f", a, b, c, d);
   return buffer;
}

}  // namespace

// ---- Scene ---------------------------------------------------------------------------------

ConsoleMethod(zypSceneWindow, getWindowExtents, const char*, 2, 2, "() - Position and extent of the window.")
{
   const RectI& bounds = object->getBounds();
   char* buffer = Con::getReturnBuffer(64);
   // A 32-bit integer takes at most 11 characters with its sign, so four with spaces and end mark
   // need 48 of the 64 bytes.
   std::snprintf(buffer, 64, "%d %d %d %d", bounds.point.x, bounds.point.y, bounds.extent.x, bounds.extent.y);
   return buffer;
}

ConsoleMethod(zypSceneWindow, getSceneGraph, const char*, 2, 2, "() - The scene graph shown, empty when none.")
{
   zypSceneGraph* graph = object->getSceneGraph();
   if (!graph)
      return "";
   char* buffer = Con::getReturnBuffer(16);
   std::snprintf(buffer, 16, "%d", S32(graph->getId()));
   return buffer;
}

ConsoleMethod(zypSceneWindow, setSceneGraph, void, 2, 3, "([sceneGraph]) - Shows a scene graph (none without one).")
{
   // argc counts the method name and the object too, so fewer than 3 means that the script passed
   // no scene graph.
   if (argc < 3)
   {
      object->resetSceneGraph();
      return;
   }
   // The cast gives null for an object of another type as well as for a null result, so both end
   // in the same warning and the window keeps the scene it has.
   zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(Sim::findObject(argv[2]));
   if (!graph)
   {
      Con::warnf("zypSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
      return;
   }
   object->setSceneGraph(graph);
}

ConsoleMethod(zypSceneWindow, resetSceneGraph, void, 2, 2, "() - Detaches the scene graph.")
{
   object->resetSceneGraph();
}

// ---- Camera --------------------------------------------------------------------------------

ConsoleMethod(zypSceneWindow, setCurrentCameraArea, void, 3, 6, "(x1 / y1 / x2 / y2) - Shows an area of the world.")
{
   RectF area;
   // The name passed must be the script method's own, as it appears in the warnings. After a
   // refusal area is unset and the camera stays as it is.
   if (readCameraArea("setCurrentCameraArea", argc, argv, area))
      object->setCurrentCameraArea(area);
}

ConsoleMethod(zypSceneWindow, getCurrentCameraArea, const char*, 2, 2, "() - The corners of the camera's area.")
{
   const RectF& area = object->getCurrentCamera().area;
   // Takes back the 1 that readCameraArea added, so what a script set comes out again: corners 0
   // and 99 are stored as extent 100 and returned as 0 and 0 + 100 - 1 = 99.
   return returnRect(area.point.x, area.point.y, area.point.x + area.extent.x - 1.0f,
                       area.point.y + area.extent.y - 1.0f);
}

ConsoleMethod(zypSceneWindow, getCurrentCameraSize, const char*, 2, 2, "() - The size of the camera's area.")
{
   const RectF& area = object->getCurrentCamera().area;
   // The distance between the corners, 1 less than the stored extent: an area set with corners 0
   // and 99 reports 99. Feeding this back as a width therefore does not give the same extent.
   return zypReturnPair(area.extent.x - 1.0f, area.extent.y - 1.0f);
}

ConsoleMethod(zypSceneWindow, setCurrentCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - Centres the camera, optionally with a new size.")
{
   const RectF& area = object->getCurrentCamera().area;
   Point2F centre;
   // A copy of the present extent, which readCameraPosition overwrites only when a size is given.
   // With an extent of 100 by 75, the argument "10 20" centres that same extent on 10, 20.
   Point2F size = area.extent;
   if (readCameraPosition("setCurrentCameraPosition", argc, argv, centre, size))
      object->setCurrentCameraPosition(centre.x, centre.y, size.x, size.y);
}

ConsoleMethod(zypSceneWindow, getCurrentCameraPosition, const char*, 2, 2, "() - The centre of the camera's area.")
{
   const RectF& area = object->getCurrentCamera().area;
   // Half of the full extent is used, not half of the reported size: corners 0 and 99 give 0 + 100
   // / 2 = 50, not 49.5.
   return zypReturnPair(area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f);
}

ConsoleMethod(zypSceneWindow, setCurrentCameraZoom, void, 3, 3, "(zoomFactor) - Zooms the camera.")
{
   F32 zoom = 0.0f;
   // A refused number leaves the present zoom alone; the 0 above is only a starting value and is
   // not passed on in that case.
   if (zypSceneObject::readFinite("zypSceneWindow::setCurrentCameraZoom()", argv[2], zoom))
      object->setCurrentCameraZoom(zoom);
}

ConsoleMethod(zypSceneWindow, getCurrentCameraZoom, F32, 2, 2, "() - The camera's zoom.")
{
   return object->getCurrentCamera().zoom;
}

ConsoleMethod(zypSceneWindow, setTargetCameraArea, void, 3, 6, "(x / y / width / height) - Where the next move goes.")
{
   RectF area;
   // The four numbers are two corners, as in setCurrentCameraArea, not a corner and a size: "0 0
   // 99 74" aims at an area of 100 by 75. This only sets the target; startCameraMove sets off
   // towards it.
   if (readCameraArea("setTargetCameraArea", argc, argv, area))
      object->setTargetCameraArea(area);
}

ConsoleMethod(zypSceneWindow, setTargetCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - The centre (and size) the next move goes to.")
{
   Point2F centre;
   // A missing size comes from the current camera, not from an earlier target, so giving only a
   // centre pans without keeping a target size set before.
   Point2F size = object->getCurrentCamera().area.extent;
   if (readCameraPosition("setTargetCameraPosition", argc, argv, centre, size))
      object->setTargetCameraPosition(centre.x, centre.y, size.x, size.y);
}

ConsoleMethod(zypSceneWindow, setTargetCameraZoom, void, 3, 3, "(zoomFactor) - The zoom the next move goes to.")
{
   F32 zoom = 0.0f;
   if (zypSceneObject::readFinite("zypSceneWindow::setTargetCameraZoom()", argv[2], zoom))
      object->setTargetCameraZoom(zoom);
}

ConsoleMethod(zypSceneWindow, setCameraInterpolationTime, void, 3, 3, "(interpolationTime) - Default move time.")
{
   F32 time = 0.0f;
   if (zypSceneObject::readFinite("zypSceneWindow::setCameraInterpolationTime()", argv[2], time))
      object->setInterpolationTime(time);
}

ConsoleMethod(zypSceneWindow, setCameraInterpolationMode, void, 3, 3, "(interpolationMode) - LINEAR or SIGMOID.")
{
   // LINEAR is matched in any letter case, and every other text, misspelt ones included, selects
   // SIGMOID without a warning.
   object->setInterpolationMode(strEqualsNoCase(argv[2], "LINEAR") ? zypSceneWindow::LINEAR : zypSceneWindow::SIGMOID);
}

ConsoleMethod(zypSceneWindow, startCameraMove, void, 2, 3, "([interpolationTime]) - Moves to the target camera.")
{
   // Preset with the window's default time, which is used when the script gives none. With an
   // argument the move starts only if the number is accepted; a bad one does not fall back to the
   // default.
   F32 time = object->getInterpolationTime();
   if (argc < 3 || zypSceneObject::readFinite("zypSceneWindow::startCameraMove()", argv[2], time))
      object->startCameraMove(time);
}

ConsoleMethod(zypSceneWindow, stopCameraMove, void, 2, 2, "() - Stops the move where the camera is.")
{
   object->stopCameraMove();
}

ConsoleMethod(zypSceneWindow, completeCameraMove, void, 2, 2, "() - Jumps to the end of the move.")
{
   object->completeCameraMove();
}

ConsoleMethod(zypSceneWindow, undoCameraMove, void, 2, 3, "([interpolationTime]) - Moves back to the last view.")
{
   F32 time = object->getInterpolationTime();
   // Follows the same rule as startCameraMove: no argument means the default time, and a refused
   // one means no undo at all.
   if (argc < 3 || zypSceneObject::readFinite("zypSceneWindow::undoCameraMove()", argv[2], time))
      object->undoCameraMove(time);
}

ConsoleMethod(zypSceneWindow, getIsCameraMoving, bool, 2, 2, "() - Whether a move runs.")
{
   return object->getIsCameraMoving();
}

ConsoleMethod(zypSceneWindow, getIsCameraMounted, bool, 2, 2, "() - Whether the camera is mounted.")
{
   return object->getIsCameraMounted();
}

ConsoleMethod(zypSceneWindow, startCameraShake, void, 4, 4, "(shakeMagnitude, time) - Shakes the camera.")
{
   F32 magnitude = 0.0f;
   F32 time = 0.0f;
   // Both numbers are read before anything starts, so a bad one leaves a running shake untouched.
   // The second is not looked at once the first is refused.
   if (zypSceneObject::readFinite("zypSceneWindow::startCameraShake()", argv[2], magnitude) &&
       zypSceneObject::readFinite("zypSceneWindow::startCameraShake()", argv[3], time))
      object->startCameraShake(magnitude, time);
}

ConsoleMethod(zypSceneWindow, stopCameraShake, void, 2, 2, "() - Stops shaking.")
{
   object->stopCameraShake();
}

ConsoleMethod(zypSceneWindow, mount, void, 3, 7,
              "(object, [offsetX / offsetY], [mountForce], [sendToMount?]) - The camera follows an object.")
{
   // Null for an object that is not a scene object too, so a script object of another kind gets
   // the same warning and the camera's present mount is kept.
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("zypSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   // The values used for arguments left out: no offset, a force of 0 and sendToMount on.
   Point2F offset(0.0f, 0.0f);
   F32 force = 0.0f;
   bool sendToMount = true;
   // Index of the force argument; sendToMount follows it. It depends on whether the offset took
   // one argument or two, and the start value 3 only stands when nothing follows the object.
   S32 next = 3;
   if (argc > 3)
   {
      // The offset as one text. Force and flag can follow in argv[4] and argv[5], so argc is at
      // most 6; a seventh entry would have no meaning and is refused.
      if (countWords(argv[3]) == 2 && argc <= 6)
      {
         offset = getStringElementVector(argv[3]);
         next = 4;
      }
      else if (countWords(argv[3]) == 1 && argc >= 5)
      {
         // The offset as two numbers: mount(object, 1, 2, 5, false) has argc 7, offset 1, 2, the
         // force in argv[5] and the flag in argv[6].
         offset.set(zypReadFloat(argv[3]), zypReadFloat(argv[4]));
         next = 5;
      }
      else
      {
         Con::warnf("zypSceneWindow::mount() - Invalid number of parameters!");
         return;
      }
   }
   // Checks both coordinates whichever form they came in, as neither branch above tests them;
   // argv[3] is passed as the text for the warning.
   if (argc > 3 && !zypSceneObject::checkFinite("zypSceneWindow::mount()", argv[3], offset))
      return;
   // Together with the offset check this comes before the mount call, so a refused number leaves
   // the camera's mount unchanged.
   if (argc > next && !zypSceneObject::readFinite("zypSceneWindow::mount()", argv[next], force))
      return;
   if (argc > next + 1)
      sendToMount = zypReadBool(argv[next + 1]);
   object->mount(target, offset, force, sendToMount);
}

ConsoleMethod(zypSceneWindow, dismount, void, 2, 2, "() - The camera stops following its object.")
{
   object->dismount();
}

ConsoleMethod(zypSceneWindow, setViewLimitOn, void, 3, 6, "([minX / minY / maxX / maxY]) - Keeps the view inside.")
{
   Point2F a;
   Point2F b;
   // The one false covers a wrong shape and a number that is not finite, and the limit in force
   // stays in either case.
   if (!readCorners(argc, argv, a, b, "zypSceneWindow::setViewLimitOn()"))
   {
      Con::warnf("zypSceneWindow::setViewLimitOn() - Invalid number of parameters!");
      return;
   }
   object->setViewLimitOn(a, b);
}

ConsoleMethod(zypSceneWindow, setViewLimitOff, void, 2, 2, "() - The view is no longer limited.")
{
   object->setViewLimitOff();
}

// ---- Drawing -------------------------------------------------------------------------------

ConsoleMethod(zypSceneWindow, setRenderGroups, void, 3, 34, "(groups...) - Only these groups are drawn.")
{
   // The 34 entries allowed above leave 32 for the script once the method name and the object are
   // taken off, one for each bit of the mask.
   U32 mask = 0;
   if (readBitMask(argc, argv, "setRenderGroups", "group", mask))
      object->setRenderGroupMask(mask);
}

ConsoleMethod(zypSceneWindow, setRenderLayers, void, 3, 34, "(layers...) - Only these layers are drawn.")
{
   U32 mask = 0;
   if (readBitMask(argc, argv, "setRenderLayers", "layer", mask))
      object->setRenderLayerMask(mask);
}

ConsoleMethod(zypSceneWindow, setRenderMasks, void, 3, 4, "(layerMask, [groupMask]) - Masks of what is drawn.")
{
   // Takes a ready mask, not a list of layer numbers: 5 means layers 0 and 2. A value of -1
   // converts to 0xFFFFFFFF, which has every bit set.
   object->setRenderLayerMask(U32(zypReadInt(argv[2])));
   // When the second mask is left out the group mask keeps its value.
   if (argc > 3)
      object->setRenderGroupMask(U32(zypReadInt(argv[3])));
}

ConsoleMethod(zypSceneWindow, getRenderLayerMask, S32, 2, 2, "() - The layers drawn.")
{
   // The bits are returned as a signed number, so the full mask 0xFFFFFFFF reads as -1;
   // setRenderMasks turns that back into the same bits.
   return S32(object->getRenderLayerMask());
}

ConsoleMethod(zypSceneWindow, getRenderGroupMask, S32, 2, 2, "() - The groups drawn.")
{
   return S32(object->getRenderGroupMask());
}

ConsoleMethod(zypSceneWindow, setDebugBanner, void, 4, 12,
              "(fontName, fontSize, textR/G/B/[A]$, backgroundR/G/B/[A]$) - Font and colours of the debug banner.")
{
   // The script's own arguments, font name and size included: 2 means no colours, and a first
   // colour starts at argv[4].
   const S32 count = argc - 2;
   // Used as they are when the script gives no colours. The background default also stands when
   // separate numbers describe the text colour only.
   ColorF text(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF background(0.5f, 0.5f, 0.5f, 0.2f);
   if (count >= 3)
   {
      const char* third = argv[4];
      // Colours as texts, one argument for each, so at most four arguments in all. A refusal
      // returns before setDebugFont and the banner keeps its font and colours.
      if (countWords(third) >= 3 && count <= 4)
      {
         readColorText(third, text);
         if (count < 4 || !readColorText(argv[5], background))
         {
            Con::warnf("zypSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least "
                       "three elements! (%s)",
                       third);
            return;
         }
      }
      else if (countWords(third) == 1 && count >= 5)
      {
         // Separate numbers are told apart by their count alone, font name and size included: 5 is
         // a text colour, 6 adds its alpha, 8 is two colours without alpha, 9 gives alpha to the
         // background only and 10 gives it to both.
         const bool textAlpha = count == 6 || count == 10;
         text.set(zypReadFloat(argv[4]), zypReadFloat(argv[5]), zypReadFloat(argv[6]),
                  textAlpha ? zypReadFloat(argv[7]) : 1.0f);
         if (count >= 8)
         {
            // The background starts after three or four text numbers: argv[7] when the text has no
            // alpha, argv[8] when it has.
            const S32 first = textAlpha ? 8 : 7;
            const bool backgroundAlpha = count == 9 || count == 10;
            // The background's alpha is the last argument whenever there is one: argv[10] for 9
            // values and argv[11] for 10.
            background.set(zypReadFloat(argv[first]), zypReadFloat(argv[first + 1]), zypReadFloat(argv[first + 2]),
                           backgroundAlpha ? zypReadFloat(argv[argc - 1]) : 1.0f);
         }
      }
      else
      {
         Con::warnf("zypSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three "
                    "elements! (%s)",
                    third);
         return;
      }
   }
   object->setDebugFont(argv[2], U32(zypReadInt(argv[3])), text, background);
}

// ---- Mouse ---------------------------------------------------------------------------------

ConsoleMethod(zypSceneWindow, setUseWindowMouseEvents, void, 3, 3, "(mouseStatus) - Window callbacks on or off.")
{
   object->setUseWindowMouseEvents(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneWindow, getUseWindowMouseEvents, bool, 2, 2, "() - Whether the window gets mouse callbacks.")
{
   return object->getUseWindowMouseEvents();
}

ConsoleMethod(zypSceneWindow, setUseObjectMouseEvents, void, 3, 3, "(mouseStatus) - Object callbacks on or off.")
{
   object->setUseObjectMouseEvents(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneWindow, getUseObjectMouseEvents, bool, 2, 2, "() - Whether objects get mouse callbacks.")
{
   return object->getUseObjectMouseEvents();
}

ConsoleMethod(zypSceneWindow, setObjectMouseEventGroupFilter, void, 3, 34,
              "(groups...) - Only objects of these groups get mouse callbacks.")
{
   U32 mask = 0;
   // Takes group numbers, while setObjectMouseEventFilter takes a finished mask: "1 3" here equals
   // a group mask of 2 + 8 = 10 there.
   if (readBitMask(argc, argv, "setObjectMouseEventGroupFilter", "group", mask))
      object->setObjectMouseEventGroupFilter(mask);
}

ConsoleMethod(zypSceneWindow, setObjectMouseEventLayerFilter, void, 3, 34,
              "(layers...) - Only objects of these layers get mouse callbacks.")
{
   U32 mask = 0;
   if (readBitMask(argc, argv, "setObjectMouseEventLayerFilter", "layer", mask))
      object->setObjectMouseEventLayerFilter(mask);
}

ConsoleMethod(zypSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3,
              "(useInvisible) - Whether invisible objects get mouse callbacks.")
{
   object->setObjectMouseEventInvisibleFilter(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneWindow, setObjectMouseEventFilter, void, 4, 5,
              "(groupMask, layerMask, [useInvisible?]) - Which objects get mouse callbacks.")
{
   // The group mask comes first, the reverse of setRenderMasks. Leaving out the last argument
   // passes false; it does not keep the setting made by setObjectMouseEventInvisibleFilter.
   object->setObjectMouseEventFilter(U32(zypReadInt(argv[2])), U32(zypReadInt(argv[3])),
                                     argc > 4 && zypReadBool(argv[4]));
}

ConsoleMethod(zypSceneWindow, setLockMouse, void, 3, 3, "(status) - Hold the mouse while a button is down.")
{
   object->setLockMouse(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneWindow, getLockMouse, bool, 2, 2, "() - Whether the window holds the mouse.")
{
   return object->getLockMouse();
}

ConsoleMethod(zypSceneWindow, setMousePosition, void, 3, 4, "(x / y) - Moves the cursor to a world point.")
{
   Point2F point;
   if (!readPoint(argc, argv, point, "setMousePosition"))
      return;
   object->setMousePosition(point);
}

ConsoleMethod(zypSceneWindow, getMousePosition, const char*, 2, 2, "() - The world point under the cursor.")
{
   return zypReturnPoint(object->getMousePosition());
}

ConsoleMethod(zypSceneWindow, getWorldPoint, const char*, 3, 4, "(x / y) - The world point of a window point.")
{
   Point2F point;
   if (!readPoint(argc, argv, point, "getWorldPoint"))
      return "";
   // windowToWorld is const and cannot refresh the camera record, so the view is brought up to
   // date first. Otherwise a point asked for right after a camera change could be converted with
   // the old view; when nothing is dirty the call recomputes nothing.
   object->updateCurrentView();
   return zypReturnPoint(object->windowToWorld(point));
}

ConsoleMethod(zypSceneWindow, getWindowPoint, const char*, 3, 4, "(x / y) - The window point of a world point.")
{
   Point2F point;
   if (!readPoint(argc, argv, point, "getWindowPoint"))
      return "";
   // Needed for the same reason as in getWorldPoint, since worldToWindow is const too.
   object->updateCurrentView();
   return zypReturnPoint(object->worldToWindow(point));
}

ConsoleMethod(zypSceneWindow, getCanvasPoint, const char*, 3, 4, "(x / y) - The canvas point of a window point.")
{
   Point2I point;
   // Reads whole pixels itself because readPoint yields world-style floats. The camera plays no
   // part here, so no view update is needed.
   if (argc == 3 && countWords(argv[2]) == 2)
   {
      char word[64];
      point.x = readPixel(getStringElement(argv[2], 0, word, sizeof(word)));
      point.y = readPixel(getStringElement(argv[2], 1, word, sizeof(word)));
   }
   else if (argc == 4 && countWords(argv[2]) == 1 && countWords(argv[3]) == 1)
      point.set(readPixel(argv[2]), readPixel(argv[3]));
   else
   {
      Con::warnf("zypSceneWindow::getCanvasPoint() - Invalid number of parameters!");
      return "";
   }
   const Point2I canvas = object->windowToCanvas(point);
   char* buffer = Con::getReturnBuffer(32);
   // Two signed integers, a space and the end mark need at most 24 of the 32 bytes.
   std::snprintf(buffer, 32, "%d %d", canvas.x, canvas.y);
   return buffer;
}

ConsoleMethod(zypSceneWindow, getIsWindowPoint, bool, 3, 4, "(x / y) - Whether a world point lies in the window.")
{
   Point2F point;
   // False is also the answer to refused arguments; only the warning tells that apart from a point
   // outside the window.
   if (!readPoint(argc, argv, point, "getIsWindowPoint"))
      return false;
   // Refreshes the view before the const test, so the answer fits the camera as last set.
   object->updateCurrentView();
   return object->getIsWindowPoint(point);
}
