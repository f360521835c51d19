#pragma once
// The sixteen graph methods of a graph host class: expand
// ZYP_GRAPH_HOST_METHODS(className) once in the class's methods file; the class
// gives its zypGraphHost through getGraphHost().
#include "console/consoleRegistry.h"
#include "ZYP/content/zypGraphHost.h"
#include "ZYP/zypStringElements.h"

// Key indices are read as integers and compared unsigned, so -1 is past the end.
#define ZYP_GRAPH_HOST_METHODS(className)                                                                       \
   ConsoleMethod(className, selectGraph, void, 3, 3, "(graphName) - Select Graph by Name.")                     \
   {                                                                                                            \
      object->getGraphHost().selectGraph(argv[2]);                                                              \
   }                                                                                                            \
   ConsoleMethod(className, addDataKey, S32, 4, 4, "(time, value) - Add Data-Key to Graph.")                   \
   {                                                                                                            \
      return object->getGraphHost().addDataKey(zypReadFloat(argv[2]), zypReadFloat(argv[3]));                  \
   }                                                                                                            \
   ConsoleMethod(className, removeDataKey, bool, 3, 3, "(keyIndex) - Remove Data-Key from Graph.")             \
   {                                                                                                            \
      return object->getGraphHost().removeDataKey(U32(zypReadInt(argv[2])));                                    \
   }                                                                                                            \
   ConsoleMethod(className, clearDataKeys, bool, 2, 2, "() - Clear all Data-Key(s) from Graph.")               \
   {                                                                                                            \
      return object->getGraphHost().clearDataKeys();                                                            \
   }                                                                                                            \
   ConsoleMethod(className, setDataKeyValue, bool, 4, 4, "(keyIndex, value) - Set Data-Key Value.")            \
   {                                                                                                            \
      return object->getGraphHost().setDataKeyValue(U32(zypReadInt(argv[2])), zypReadFloat(argv[3]));          \
   }                                                                                                            \
   ConsoleMethod(className, getDataKey, const char*, 3, 3, "(keyIndex) - Get Data-Key Time and Value.")        \
   {                                                                                                            \
      return object->getGraphHost().getDataKey(U32(zypReadInt(argv[2])));                                      \
   }                                                                                                            \
   ConsoleMethod(className, getDataKeyCount, S32, 2, 2, "() - Get Data-Key Count.")                            \
   {                                                                                                            \
      return object->getGraphHost().getDataKeyCount();                                                          \
   }                                                                                                            \
   ConsoleMethod(className, getMinValue, F32, 2, 2, "() - Get Min-Value.")                                     \
   {                                                                                                            \
      return object->getGraphHost().getMinValue();                                                              \
   }                                                                                                            \
   ConsoleMethod(className, getMaxValue, F32, 2, 2, "() - Get Max-Value.")                                     \
   {                                                                                                            \
      return object->getGraphHost().getMaxValue();                                                              \
   }                                                                                                            \
   ConsoleMethod(className, getMinTime, F32, 2, 2, "() - Get Min-Time.")                                       \
   {                                                                                                            \
      return object->getGraphHost().getMinTime();                                                               \
   }                                                                                                            \
   ConsoleMethod(className, getMaxTime, F32, 2, 2, "() - Get Max-Time.")                                       \
   {                                                                                                            \
      return object->getGraphHost().getMaxTime();                                                               \
   }                                                                                                            \
   ConsoleMethod(className, getGraphValue, F32, 3, 3, "(time) - Get Graph Value at Time.")                     \
   {                                                                                                            \
      return object->getGraphHost().getGraphValue(zypReadFloat(argv[2]));                                      \
   }                                                                                                            \
   ConsoleMethod(className, setTimeRepeat, bool, 3, 3, "(timeRepeat) - Set Time-Repeat.")                      \
   {                                                                                                            \
      return object->getGraphHost().setTimeRepeat(zypReadFloat(argv[2]));                                      \
   }                                                                                                            \
   ConsoleMethod(className, getTimeRepeat, F32, 2, 2, "() - Get Time-Repeat.")                                 \
   {                                                                                                            \
      return object->getGraphHost().getTimeRepeat();                                                            \
   }                                                                                                            \
   ConsoleMethod(className, setValueScale, bool, 3, 3, "(valueScale) - Set Value-Scale.")                      \
   {                                                                                                            \
      return object->getGraphHost().setValueScale(zypReadFloat(argv[2]));                                      \
   }                                                                                                            \
   ConsoleMethod(className, getValueScale, F32, 2, 2, "() - Get Value-Scale.")                                 \
   {                                                                                                            \
      return object->getGraphHost().getValueScale();                                                            \
   }
