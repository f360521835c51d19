/*
 * Maps names to graphs held elsewhere and forwards script calls to the one selected. The owner
 * fills the table first with addGraph or addGraphs; selectGraph then sets the target of the
 * forwarding methods, which get it through selected() and return a fallback after its warning when
 * there is none. Saving writes each graph under its name, and loading finds it again by that name,
 * so the table must be filled before loadTable runs.
 */
#include "ZYP/content/zypGraphHost.h"

#include "console/console.h"
#include "ZYP/content/zypGraphField.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/zypStringElements.h"

// Both name pointers are kept as given, so the strings must outlive the host.
zypGraphHost::zypGraphHost(const char* className, const char* setDataKeyName)
   : mClassName(className), mSetDataKeyName(setDataKeyName), mSelectedName(StringTable->insert(""))
{
}

// ---- Table ----

void zypGraphHost::addGraph(const char* name, zypGraphField* graph)
{
   // The table holds only the pointer and does not own the graph. Names are not checked for
   // duplicates; findGraph returns the first match.
   mTable.push_back(Entry{StringTable->insert(name), graph});
}

void zypGraphHost::addGraphs(const GraphRow* rows, zypGraphField* graphs, U32 count)
{
   // A filled table is left alone, so repeated calls do not add the rows twice.
   if (!mTable.empty())
      return;
   for (U32 i = 0; i < count; i++)
      addGraph(rows[i].name, &graphs[i]);
}

// Works on the arrays directly and does not need the table. Existing keys of these graphs are
// lost.
void zypGraphHost::setBounds(const GraphRow* rows, zypGraphField* graphs, U32 count)
{
   for (U32 i = 0; i < count; i++)
      graphs[i].setBounds(rows[i].maxTime, rows[i].minValue, rows[i].maxValue, rows[i].defaultValue);
}

zypGraphField* zypGraphHost::findGraph(const char* name) const
{
   // Names compare as interned entries, so letter case does not matter.
   StringTableEntry entry = StringTable->lookup(name ? name : "");
   // lookup does not add the name to the string table, so a name it does not know cannot belong to
   // a row either.
   if (!entry)
      return nullptr;
   for (const Entry& row : mTable)
      if (row.name == entry)
         return row.graph;
   return nullptr;
}

zypGraphField* zypGraphHost::selected(const char* method) const
{
   if (!mSelected)
      Con::warnf("%s::%s() - No Graph Selected!", mClassName, method);
   return mSelected;
}

// ---- Script methods on the selection ----

void zypGraphHost::selectGraph(const char* name)
{
   // A failed search also drops the previous selection, so later script calls warn instead of
   // changing the wrong graph.
   mSelected = findGraph(name);
   if (mSelected)
      mSelectedName = StringTable->insert(name);
   else
      Con::warnf("%s::selectGraph() - Invalid Graph Selected! (%s)", mClassName, name);
}

S32 zypGraphHost::addDataKey(F32 time, F32 value)
{
   zypGraphField* graph = selected("addDataKey");
   return graph ? graph->addDataKey(time, value) : -1;
}

bool zypGraphHost::removeDataKey(U32 index)
{
   zypGraphField* graph = selected("removeDataKey");
   return graph && graph->removeDataKey(index);
}

bool zypGraphHost::clearDataKeys()
{
   zypGraphField* graph = selected("clearDataKeys");
   if (!graph)
      return false;
   graph->clearDataKeys();
   return true;
}

bool zypGraphHost::setDataKeyValue(U32 index, F32 value)
{
   zypGraphField* graph = selected(mSetDataKeyName);
   return graph && graph->setDataKeyValue(index, value);
}

// Without a selection, or with an index past the end, two warnings appear, one for each half, and
// both numbers are 0.
const char* zypGraphHost::getDataKey(U32 index)
{
   // The value is read (and reported) before the time.
   const zypGraphField* valueGraph = selected("getDataKeyValue");
   const F32 value = valueGraph ? valueGraph->getDataKeyValue(index) : 0.0f;
   const zypGraphField* timeGraph = selected("getDataKeyTime");
   const F32 time = timeGraph ? timeGraph->getDataKeyTime(index) : 0.0f;
   return zypReturnPair(time, value);
}

S32 zypGraphHost::getDataKeyCount()
{
   const zypGraphField* graph = selected("getDataKeyCount");
   return graph ? S32(graph->getDataKeyCount()) : 0;
}

F32 zypGraphHost::getMinValue()
{
   const zypGraphField* graph = selected("getMinValue");
   return graph ? graph->getMinValue() : 0.0f;
}

F32 zypGraphHost::getMaxValue()
{
   const zypGraphField* graph = selected("getMaxValue");
   return graph ? graph->getMaxValue() : 0.0f;
}

F32 zypGraphHost::getMinTime()
{
   // Called only for its warning; graph time starts at 0 whichever graph is selected.
   selected("getMinTime");
   return 0.0f;
}

F32 zypGraphHost::getMaxTime()
{
   const zypGraphField* graph = selected("getMaxTime");
   return graph ? graph->getMaxTime() : 0.0f;
}

F32 zypGraphHost::getGraphValue(F32 time)
{
   const zypGraphField* graph = selected("getGraphValue");
   return graph ? graph->getGraphValue(time) : 0.0f;
}

bool zypGraphHost::setTimeRepeat(F32 timeRepeat)
{
   zypGraphField* graph = selected("setTimeRepeat");
   return graph && graph->setTimeRepeat(timeRepeat);
}

F32 zypGraphHost::getTimeRepeat()
{
   const zypGraphField* graph = selected("getTimeRepeat");
   // Without a selection the result is 0, which is also what a graph with a single pass gives.
   return graph ? graph->getTimeRepeat() : 0.0f;
}

bool zypGraphHost::setValueScale(F32 valueScale)
{
   zypGraphField* graph = selected("setValueScale");
   return graph && graph->setValueScale(valueScale);
}

F32 zypGraphHost::getValueScale()
{
   const zypGraphField* graph = selected("getValueScale");
   return graph ? graph->getValueScale() : 0.0f;
}

// ---- Stream ----

bool zypGraphHost::saveTable(Stream& stream, U32 saveKey)
{
   // saveKey must be new to these graphs: a graph skips its block for a key it has already seen,
   // while loadTable expects a block after every name.
   if (!stream.write(getGraphCount()))
      return false;
   for (U32 i = 0; i < getGraphCount(); i++)
      if (!stream.writeString(getGraphName(i)) || !getGraph(i)->saveStream(stream, saveKey))
         return false;
   if (!getSelectedGraph())
      return stream.write(U8(0));
   return stream.write(U8(1)) && stream.writeString(getSelectedGraphName());
}

bool zypGraphHost::loadTable(Stream& stream, const char* who)
{
   zypBlockReader in(stream, who);
   U32 count;
   // Each graph needs at least its name's length byte and a block header.
   if (!in.readCount(count, 9, 0xffffffffu))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      char name[256];
      if (!in.readString(name))
         return false;
      // Graphs are matched by name, so the stored order may differ from the table's, and a graph
      // the stream does not mention keeps its content. A failure part way leaves the graphs before
      // it already loaded.
      zypGraphField* graph = findGraph(name);
      if (!graph)
      {
         Con::errorf("%s::loadStream() - Unknown graph '%s'!", who, name);
         return false;
      }
      if (!graph->loadStream(stream))
         return false;
   }
   U8 selected;
   if (!in.read(selected))
      return false;
   // A flag of 0 leaves the current selection alone. An unknown name here only causes
   // selectGraph's warning and does not fail the load.
   if (selected != 0)
   {
      char name[256];
      if (!in.readString(name))
         return false;
      selectGraph(name);
   }
   return true;
}

// Sets both fields without a lookup, so it can also put back a null selection with its remembered
// name, which selectGraph cannot do.
void zypGraphHost::restoreSelection(zypGraphField* graph, StringTableEntry name)
{
   mSelected = graph;
   mSelectedName = name;
}
