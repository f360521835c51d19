#pragma once
// An undo action written in script: its undo and redo are the script methods
// "undo" and "redo" of the object itself.
#include "console/objects/scriptObject.h"
#include "util/UndoAction.h"

class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoScriptAction();

   /// Links the namespaces of superclass, class and name, then calls "onAdd".
   bool onAdd() override;
   /// Leaves the manager, then undoes the namespace links.
   void onRemove() override;

   void undo() override;
   void redo() override;

   static void initPersistFields();
   DECLARE_CONOBJECT(UndoScriptAction);

protected:
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   ScriptNamespaceLinks mLinks;
};
