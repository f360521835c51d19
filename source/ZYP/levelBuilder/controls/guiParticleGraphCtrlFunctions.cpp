// Script methods of GuiParticleGraphCtrl. A plot id outside 0 to 31 prints
// "Invalid plotID." and changes nothing; getters then answer "" (numbers -1 or 0
// as listed). Numbers that are not finite are refused with a warning.
#include "ZYP/levelBuilder/controls/guiParticleGraphCtrl.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

#include <cmath>

namespace {

// The parsed number lands in plot even when the check fails, so callers use plot only after a true
// answer. It must come before any getPlot or getPointCount, which index the plot array without a
// check of their own.
bool validPlot(const char* text, S32& plot)
{
   plot = zypReadInt(text);
   if (GuiParticleGraphCtrl::isValidPlot(plot))
      return true;
   Con::errorf("Invalid plotID.");
   return false;
}

/// The numbers of argv[first..first + count), or a warning and false when one is
/// not finite in F32.
bool readNumbers(const char* method, const char** argv, S32 first, S32 count, F32* out)
{
   // Stops at the first bad number, so out may be partly filled on false; callers then drop all of
   // it, and a pair is applied whole or not at all.
   for (S32 i = 0; i < count; i++)
   {
      out[i] = zypReadFloat(argv[first + i]);
      if (!std::isfinite(out[i]))
      {
         Con::warnf("GuiParticleGraphCtrl::%s() - Invalid value '%s'!", method, argv[first + i]);
         return false;
      }
   }
   return true;
}

/// A sample that exists: 0 to 200 and below the plot's count ("Invalid sample." above 200).
bool existingSample(GuiParticleGraphCtrl* graph, S32 plot, const char* text)
{
   const S32 sample = zypReadInt(text);
   // Only a sample above 200 prints; a negative one or one past the count is refused silently.
   // With 5 points, 4 is accepted, 5 to 200 are quietly false, and 201 prints the error.
   if (sample > GuiParticleGraphCtrl::MaxSample)
   {
      Con::errorf("Invalid sample.");
      return false;
   }
   return sample >= 0 && sample < graph->getPointCount(plot);
}

const char* formatInt(S32 value)
{
   // The text has to outlive this function, hence the console's return buffer rather than a local
   // array. 16 bytes hold the longest S32, "-2147483648", which is 11 characters plus the
   // terminator.
   char* buffer = Con::getReturnBuffer(16);
   strFormat(buffer, 16, "%d", value);
   return buffer;
}

const char* formatPair(F32 a, F32 b)
{
   // 96 bytes are exactly the worst case: the largest F32 printed with %f takes a sign, 39 digits,
   // the dot and 6 decimals, 47 characters, so two of them, the space and the terminator make 96.
   // A longer format needs a larger buffer.
   char* buffer = Con::getReturnBuffer(96);
   strFormat(buffer, 96, "%f %f", a, b);
   return buffer;
}

}  // namespace

// ---- Selection ----

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPoint, void, 3, 3, "(int point) Selects a point of the selected plot.")
{
   // argv[0] and argv[1] are the method name and the object, so script arguments start at argv[2],
   // and the limits 3, 3 mean exactly one argument.
   const S32 point = zypReadInt(argv[2]);
   // The index counts within the plot selected at this moment, so a script picks the plot first.
   // On an empty plot every index is refused.
   if (point < 0 || point >= object->getPointCount(object->getSelectedPlot()))
   {
      Con::errorf("Invalid point to select.");
      return;
   }
   object->selectPoint(point);
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPlot, void, 3, 3, "(int plotID) Selects a plot.")
{
   S32 plot;
   if (validPlot(argv[2], plot))
      object->setSelectedPlot(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPlot, const char*, 2, 2, "() The selected plot.")
{
   return formatInt(object->getSelectedPlot());
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPoint, const char*, 2, 2, "() The last selected point.")
{
   // Reads the last selected point, not the dragged one, so it keeps its answer after
   // resetSelectedPoint.
   return formatInt(object->getLastSelectedPoint());
}

ConsoleMethod(GuiParticleGraphCtrl, resetSelectedPoint, void, 2, 2, "() No point is being dragged.")
{
   // Clears only the dragged point. The last selected point stays, and renderPlot goes on drawing
   // its marker inverted.
   object->resetSelectedPoint();
}

// ---- Points ----

ConsoleMethod(GuiParticleGraphCtrl, clearGraph, void, 3, 3, "(int plotID) Removes every point of a plot.")
{
   S32 plot;
   if (validPlot(argv[2], plot))
      object->clearGraph(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearAllGraphs, void, 2, 2, "() Removes every point of every plot.")
{
   object->clearAllGraphs();
}

ConsoleMethod(GuiParticleGraphCtrl, addPlotPoint, const char*, 5, 6,
              "(int plotID, float x, float y, bool setAdded = true) Adds a point; its index, -1 when refused.")
{
   S32 plot;
   // -2 sets a bad plot id apart from -1, which stands for a number that is not finite or a point
   // the add rule refused.
   if (!validPlot(argv[2], plot))
      return formatInt(-2);
   F32 xy[2];
   if (!readNumbers("addPlotPoint", argv, 3, 2, xy))
      return formatInt(-1);
   // argc is 5 without the optional flag and 6 with it, so argv[5] may be read only when argc is
   // above 5.
   const bool select = argc > 5 ? zypReadBool(argv[5]) : true;
   return formatInt(object->addPlotPoint(plot, xy[0], xy[1], select));
}

ConsoleMethod(GuiParticleGraphCtrl, insertPlotPoint, void, 6, 6,
              "(int plotID, int index, float x, float y) Puts a point at an index without ordering it.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return;
   F32 xy[2];
   // The coordinates start at argv[4] because argv[3] is the index. They are checked first, so a
   // bad number warns before the index is looked at.
   if (!readNumbers("insertPlotPoint", argv, 4, 2, xy))
      return;
   const S32 index = zypReadInt(argv[3]);
   // An index equal to the count appends. Nothing here sorts, so the caller has to choose an index
   // that keeps x increasing.
   if (!object->insertPlotPoint(plot, index, xy[0], xy[1]))
      Con::errorf("Invalid point index.");
}

ConsoleMethod(GuiParticleGraphCtrl, changePlotPoint, const char*, 6, 6,
              "(int plotID, int index, float x, float y) Replaces a point; the new index.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return formatInt(-1);
   F32 xy[2];
   if (!readNumbers("changePlotPoint", argv, 4, 2, xy))
      return formatInt(-1);
   // The point is removed and added again, so its index can change: with x values 0, 0.5 and 1,
   // moving point 0 to x 0.7 leaves 0.5 and 1, and the new point becomes index 1.
   return formatInt(object->changePlotPoint(plot, zypReadInt(argv[3]), xy[0], xy[1]));
}

ConsoleMethod(GuiParticleGraphCtrl, isExistingPoint, const char*, 4, 4,
              "(int plotID, int sample) 1 when the plot has that point.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return formatInt(0);
   return formatInt(existingSample(object, plot, argv[3]) ? 1 : 0);
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotPoint, const char*, 4, 4,
              "(int plotID, int sample) \"x y\" of the point, \"-1 -1\" when it does not exist.")
{
   S32 plot;
   // The order matters: existingSample looks into the plot, so the id must have passed first. A
   // plot whose minima are lowered can hold a real point at (-1, -1); isExistingPoint tells the
   // two apart.
   if (!validPlot(argv[2], plot) || !existingSample(object, plot, argv[3]))
      return formatPair(-1.0f, -1.0f);
   const Point2F& point = object->getPlot(plot).points[size_t(zypReadInt(argv[3]))];
   return formatPair(point.x, point.y);
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotIndex, const char*, 5, 5,
              "(int plotID, float x, float y) The index of the point at (x, y), -1 when none.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return formatInt(-1);
   // Both values need to match within SameX (0.001), and the first match wins: a search for x
   // 0.5004 finds a point at 0.5 if y matches too.
   return formatInt(object->getPlotIndex(plot, zypReadFloat(argv[3]), zypReadFloat(argv[4])));
}

// ---- Plot settings ----

ConsoleMethod(GuiParticleGraphCtrl, getGraphColor, const char*, 3, 3, "(int plotID) \"r g b\" of the plot.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return "";
   // Alpha is left out of the answer, though renderPlot uses it to decide on blending.
   const ColorF& color = object->getPlot(plot).color;
   char* buffer = Con::getReturnBuffer(128);
   strFormat(buffer, 128, "%f %f %f", color.red, color.green, color.blue);
   return buffer;
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMin, const char*, 3, 3, "(int plotID) \"minX minY\".")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return "";
   return formatPair(object->getPlot(plot).minX, object->getPlot(plot).minY);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMax, const char*, 3, 3, "(int plotID) \"maxX maxY\".")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return "";
   return formatPair(object->getPlot(plot).maxX, object->getPlot(plot).maxY);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphName, const char*, 3, 3, "(int plotID) The plot's name.")
{
   S32 plot;
   if (!validPlot(argv[2], plot))
      return "";
   // Needs no return buffer: a StringTableEntry is interned text that outlives the call.
   return object->getPlot(plot).graphName;
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMin, void, 5, 5, "(int plotID, float minX, float minY)")
{
   S32 plot;
   F32 v[2];
   // The id is checked first, so a bad one prints a single message and the numbers are not read.
   // The new minima are not compared with the maxima here; a plot whose range ends up empty is
   // neither drawn nor hit.
   if (validPlot(argv[2], plot) && readNumbers("setGraphMin", argv, 3, 2, v))
      object->setGraphMin(plot, v[0], v[1]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinX, void, 4, 4, "(int plotID, float minX)")
{
   S32 plot;
   F32 v;
   // The one value is read as an array of length 1, and the current minY is passed back in: from
   // minima (0, 0), a new minX of 0.2 gives (0.2, 0).
   if (validPlot(argv[2], plot) && readNumbers("setGraphMinX", argv, 3, 1, &v))
      object->setGraphMin(plot, v, object->getPlot(plot).minY);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinY, void, 4, 4, "(int plotID, float minY)")
{
   S32 plot;
   F32 v;
   if (validPlot(argv[2], plot) && readNumbers("setGraphMinY", argv, 3, 1, &v))
      object->setGraphMin(plot, object->getPlot(plot).minX, v);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMax, void, 5, 5, "(int plotID, float maxX, float maxY)")
{
   S32 plot;
   F32 v[2];
   if (validPlot(argv[2], plot) && readNumbers("setGraphMax", argv, 3, 2, v))
      object->setGraphMax(plot, v[0], v[1]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxX, void, 4, 4, "(int plotID, float maxX)")
{
   S32 plot;
   F32 v;
   // Passes the current maxY along, so only the x end of the range is set.
   if (validPlot(argv[2], plot) && readNumbers("setGraphMaxX", argv, 3, 1, &v))
      object->setGraphMax(plot, v, object->getPlot(plot).maxY);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxY, void, 4, 4, "(int plotID, float maxY)")
{
   S32 plot;
   F32 v;
   if (validPlot(argv[2], plot) && readNumbers("setGraphMaxY", argv, 3, 1, &v))
      object->setGraphMax(plot, object->getPlot(plot).maxX, v);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphHidden, void, 4, 4, "(int plotID, bool hidden)")
{
   S32 plot;
   // A hidden plot keeps its points; onRender merely skips it and empties its screenPoints.
   if (validPlot(argv[2], plot))
      object->setGraphHidden(plot, zypReadBool(argv[3]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphName, void, 4, 4, "(int plotID, string name) Shown as the hover tooltip.")
{
   S32 plot;
   if (validPlot(argv[2], plot))
      object->setGraphName(plot, argv[3]);
}

// ---- Control settings ----

ConsoleMethod(GuiParticleGraphCtrl, setAutoGraphMax, void, 3, 3, "(bool) Maxima grow to added points.")
{
   // Only the flag changes, not the points already present. While it is off, addPlotPoint and
   // screenToGraph clamp to the plot's range.
   object->setAutoGraphMax(zypReadBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoRemove, void, 3, 3, "(bool) A point of the same x replaces the old one.")
{
   // Same x means closer than 0.001. With a point at x 0.5, adding one at 0.5005 replaces it when
   // this is on and is refused with -1 when it is off.
   object->setAutoRemove(zypReadBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderAll, void, 3, 3, "(bool) Every point shows its values.")
{
   // When off, only the last selected point of the selected plot is labelled.
   object->setRenderAll(zypReadBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setPointXMovementClamped, void, 3, 3, "(bool) Dragged points keep their x.")
{
   object->setPointXMovementClamped(zypReadBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderGraphTooltip, void, 3, 3, "(bool) The hovered plot's name is shown.")
{
   // The name also needs a hovered point: onRender draws it only while both flags are true.
   object->setRenderGraphTooltip(zypReadBool(argv[2]));
}
