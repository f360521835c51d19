#pragma once
// zypGraphHost: the named graphs of a particle effect or emitter, one of them
// selected, and the graph methods scripts call on the selection.
#include "platform/stream.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"

class zypGraphField;

class zypGraphHost
{
public:
   /// A graph of a host's table: its name and the bounds of its initialisation.
   struct GraphRow
   {
      const char* name;
      F32 maxTime, minValue, maxValue, defaultValue;
   };

   /// className prefixes the warnings; setDataKeyName is the method name the
   /// no-selection warning of setDataKeyValue shows.
   zypGraphHost(const char* className, const char* setDataKeyName);

   // ---- Table ----
   /// Appends a graph under an interned name; the graph must not move afterwards.
   void addGraph(const char* name, zypGraphField* graph);
   /// Names count graphs after the rows (once: an empty table only).
   void addGraphs(const GraphRow* rows, zypGraphField* graphs, U32 count);
   /// Applies each row's bounds to its graph (leaving its single default key).
   static void setBounds(const GraphRow* rows, zypGraphField* graphs, U32 count);
   U32 getGraphCount() const { return mTable.size(); }
   zypGraphField* getGraph(U32 index) const { return mTable[index].graph; }
   StringTableEntry getGraphName(U32 index) const { return mTable[index].name; }
   /// The graph of that name (any case), or null.
   zypGraphField* findGraph(const char* name) const;
   zypGraphField* getSelectedGraph() const { return mSelected; }
   StringTableEntry getSelectedGraphName() const { return mSelectedName; }

   // ---- Script methods on the selection ----
   /// Selects the named graph; an unknown name warns, selects none and keeps the
   /// selected name.
   void selectGraph(const char* name);
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(U32 index);
   bool clearDataKeys();
   bool setDataKeyValue(U32 index, F32 value);
   /// "%f %f" of the key's time and value (0 for what cannot be read).
   const char* getDataKey(U32 index);
   S32 getDataKeyCount();
   F32 getMinValue();
   F32 getMaxValue();
   F32 getMinTime();
   F32 getMaxTime();
   F32 getGraphValue(F32 time);
   bool setTimeRepeat(F32 timeRepeat);
   F32 getTimeRepeat();
   bool setValueScale(F32 valueScale);
   F32 getValueScale();

   // ---- Stream ----
   /// The graph count, each graph's name and "2DGF" block, then the selection.
   bool saveTable(Stream& stream, U32 saveKey);
   /// Reads that into the graphs of the same names; an unknown name fails it.
   /// who names the class in the messages.
   bool loadTable(Stream& stream, const char* who);
   /// Puts back a selection read with getSelectedGraph and getSelectedGraphName.
   void restoreSelection(zypGraphField* graph, StringTableEntry name);

private:
   struct Entry
   {
      StringTableEntry name;
      zypGraphField* graph;
   };

   /// The selection, or null after the warning "<class>::<method>() - No Graph Selected!".
   zypGraphField* selected(const char* method) const;

   const char* mClassName;
   const char* mSetDataKeyName;
   Vector<Entry> mTable;
   zypGraphField* mSelected = nullptr;
   StringTableEntry mSelectedName;
};
