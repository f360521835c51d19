// Script methods of LevelBuilderSelectionTool.
#include "ZYP/levelBuilder/tools/LevelBuilderSelectionTool.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

// RefreshWidgets differs from the C++ method only in its capital R. The argument counts include
// the method name and the object, so 2 means no script arguments.
ConsoleMethod(LevelBuilderSelectionTool, RefreshWidgets, void, 2, 2, "%tool.refreshWidgets")
{
   object->refreshWidgets();
}

ConsoleMethod(LevelBuilderSelectionTool, addWidget, void, 3, 3, "%tool.addWidget(widget)")
{
   // An unknown name and an object that is no SelectionToolWidget both turn into null here, and
   // addWidget is called with that null.
   object->addWidget(dynamic_cast<SelectionToolWidget*>(Sim::findObject(argv[2])));
}

ConsoleMethod(LevelBuilderSelectionTool, setFullContainSelect, void, 3, 3, "%tool.setFullContainSelect(true/false)")
{
   // Script arguments arrive as text, the first of them in argv[2], so the flag is parsed before
   // it reaches the tool.
   object->setFullContainSelect(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSelectionTool, getFullContainSelect, bool, 2, 2, "%tool.getFullContainSelect()")
{
   return object->getFullContainSelect();
}

ConsoleMethod(LevelBuilderSelectionTool, setUndoSelections, void, 3, 3, "%tool.setUndoSelections(true/false)")
{
   object->setUndoSelections(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSelectionTool, getUndoSelections, bool, 2, 2, "%tool.getUndoSelections()")
{
   return object->getUndoSelections();
}
