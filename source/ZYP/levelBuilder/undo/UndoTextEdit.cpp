// UndoTextEdit: recording and putting back a text object's text.
#include "ZYP/levelBuilder/undo/UndoTextEdit.h"
#include "ZYP/content/zypTextObject.h"

UndoTextEdit::UndoTextEdit(zypTextObject* object)
   : UndoAction("Text Changed"),
     mObject(object),
     mBefore(1, 0),
     mAfter(1, 0)
{
   if (mObject)
      mObject->deleteNotify(this);
}

UndoTextEdit::~UndoTextEdit()
{
   if (mObject)
      mObject->clearNotify(this);
}

void UndoTextEdit::recordBefore()
{
   if (mObject)
      mBefore = mObject->getTextUnicode();
}

void UndoTextEdit::recordAfter()
{
   if (mObject)
      mAfter = mObject->getTextUnicode();
}

void UndoTextEdit::undo()
{
   if (mObject)
      mObject->setTextUnicode(mBefore.data());
}

void UndoTextEdit::redo()
{
   if (mObject)
      mObject->setTextUnicode(mAfter.data());
}

void UndoTextEdit::onDeleteNotify(SimObject* object)
{
   if (object == mObject)
   {
      mObject = nullptr;
      // Deletes this action when it is on a manager: touch nothing after.
      removeSelf();
      return;
   }
   Parent::onDeleteNotify(object);
}
