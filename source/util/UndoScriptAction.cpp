/*
 * Forwards undo and redo to script methods of the same name on the object. Those methods are found
 * through the namespaces that onAdd links, so the links must exist from registration until the
 * object is removed.
 */
#include "util/UndoScriptAction.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "util/UndoManager.h"

IMPLEMENT_CONOBJECT(UndoScriptAction);

UndoScriptAction::UndoScriptAction()
   : mClassName(StringTable->insert("")), mSuperClassName(StringTable->insert(""))
{
}

void UndoScriptAction::initPersistFields()
{
   Parent::initPersistFields();
   addField("class", TypeString, FIELD_OFFSET(UndoScriptAction, mClassName), 1, nullptr, "Script Class of object.");
   addField("superclass", TypeString, FIELD_OFFSET(UndoScriptAction, mSuperClassName), 1, nullptr,
            "Script SuperClass of object.");
}

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Linked before the callback below, so an "onAdd" defined in the script class can be found.
   mNameSpace = mLinks.link(StringTable->insert("UndoScriptAction"), mSuperClassName, mClassName, getName());
   Con::executef(this, 1, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // The parent takes the action off its manager while the namespaces are still linked.
   Parent::onRemove();
   mLinks.unlink();
}

void UndoScriptAction::undo()
{
   Con::executef(this, 1, "undo");
}

void UndoScriptAction::redo()
{
   Con::executef(this, 1, "redo");
}
