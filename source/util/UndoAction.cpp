#include "util/UndoAction.h"
#include "console/consoleTypes.h"
#include "util/UndoManager.h"

IMPLEMENT_CONOBJECT(UndoAction);

UndoAction::UndoAction(const char* actionName) : mActionName(StringTable->insert(actionName ? actionName : ""))
{
}

// The base destructor clears every watch the action set, so a native action
// (never registered, never unregistered) leaves no notification behind.
UndoAction::~UndoAction() = default;

void UndoAction::onRemove()
{
   if (UndoManager* manager = mUndoManager)
   {
      mUndoManager = nullptr;
      manager->removeAction(this);
   }
   Parent::onRemove();
}

void UndoAction::initPersistFields()
{
   Parent::initPersistFields();
   addField("actionName", TypeString, FIELD_OFFSET(UndoAction, mActionName), 1, nullptr,
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::setActionName(const char* name)
{
   mActionName = StringTable->insert(name ? name : "");
}

void UndoAction::addToManager(UndoManager* manager)
{
   // An action belongs to one stack entry at most.
   if (mUndoManager && mUndoManager->holds(this))
      return;
   mUndoManager = manager ? manager : &UndoManager::getDefaultManager();
   mUndoManager->addAction(this);
}

void UndoAction::removeSelf()
{
   if (mUndoManager)
      mUndoManager->removeAction(this);
}
