/*
 * Turns collision notices into enter, stay and leave script calls by comparing two lists of object
 * ids. In each step preIntegrate swaps the lists and empties the current one, onCollisionNotify
 * fills it, and postIntegrate compares it with the list of the step before. The passes must run in
 * that order, or contacts are lost or compared with the wrong step. The three callback flags
 * decide which calls are made, and they are also what the trigger adds to the object's saved
 * stream.
 */
#include "ZYP/core/zypTrigger.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/zypStringElements.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(zypTrigger);

zypTrigger::zypTrigger() : mTriggerTag(zypStreamTag('2', 'D', 'T', 'R'))
{
   // The default object datablock holds the reference values script writing compares with.
   if (zypSceneObjectDatablock* reference = zypSceneObjectDatablock::getDefault())
   {
      // These three values match the initial values of the flags in the class. Change both
      // together, or script writing compares a trigger's flags with the wrong defaults.
      reference->setDataField(StringTable->insert("EnterCallback"), nullptr, "1");
      reference->setDataField(StringTable->insert("StayCallback"), nullptr, "0");
      reference->setDataField(StringTable->insert("LeaveCallback"), nullptr, "1");
   }
}

zypTrigger::~zypTrigger() = default;

void zypTrigger::initPersistFields()
{
   addField("EnterCallback", TypeBool, FIELD_OFFSET(zypTrigger, mEnterCallback));
   addField("StayCallback", TypeBool, FIELD_OFFSET(zypTrigger, mStayCallback));
   addField("LeaveCallback", TypeBool, FIELD_OFFSET(zypTrigger, mLeaveCallback));
   Parent::initPersistFields();
}

bool zypTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Without sending and receiving collisions the trigger would get no notices, and its contact
   // lists would stay empty.
   setCollisionActive(true, true);
   mIsTrigger = true;
   return true;
}

// ---- Contacts ----

namespace {

bool contains(const Vector<SimObjectId>& list, SimObjectId id)
{
   for (SimObjectId entry : list)
      if (entry == id)
         return true;
   return false;
}

}  // namespace

void zypTrigger::onCollisionNotify(zypCollisionStatus& status)
{
   // The trigger may be on either side of the collision, so the other object is whichever side is
   // not this one.
   zypSceneObject* other = status.dstObject == this ? status.srcObject : status.dstObject;
   if (!other)
      return;
   // Several collisions with one object in a step leave a single entry, so its script function is
   // called once per step.
   Vector<SimObjectId>& current = mContacts[mCurrent];
   if (!contains(current, other->getId()))
      current.push_back(other->getId());
}

void zypTrigger::preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   // The list filled in the last step becomes the previous one, and the older list is reused. With
   // mCurrent at 1, mPrevious becomes 1 and mCurrent 0, and only list 0 is cleared.
   mPrevious = mCurrent;
   mCurrent = 1 - mCurrent;
   mContacts[mCurrent].clear();
}

void zypTrigger::postIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   Parent::postIntegrate(sceneTime, elapsed, stats);
   // Copies: a callback may change the lists (or the flags).
   const Vector<SimObjectId> previous = mContacts[mPrevious];
   const Vector<SimObjectId> current = mContacts[mCurrent];
   // An id takes at most 11 characters as a signed number, plus the terminator, so 16 bytes are
   // enough.
   char text[16];
   for (SimObjectId id : previous)
   {
      const bool stays = contains(current, id);
      // An id in both lists is a stay, one only in the previous list is a leave. For previous {5,
      // 7} and current {7, 9}, 5 leaves, 7 stays and 9 enters below. The flags are read anew for
      // each id, so a callback that switches one affects the ids after it.
      if (stays ? !mStayCallback : !mLeaveCallback)
         continue;
      std::snprintf(text, sizeof(text), "%d", S32(id));
      Con::executef(this, 2, stays ? "onStay" : "onLeave", text);
   }
   if (!mEnterCallback)
      return;
   // Enter calls come after all stay and leave calls of the step.
   for (SimObjectId id : current)
   {
      if (contains(previous, id))
         continue;
      std::snprintf(text, sizeof(text), "%d", S32(id));
      Con::executef(this, 2, "onEnter", text);
   }
}

// ---- Stream block ----

struct zypTriggerStream
{
   static bool load(zypTrigger& t, Stream& s, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      // The flags are read into locals first, so a stream that ends early leaves the trigger's
      // flags as they were.
      bool enter, stay, leave;
      if (!s.read(&enter) || !s.read(&stay) || !s.read(&leave))
         return false;
      t.mEnterCallback = enter;
      t.mStayCallback = stay;
      t.mLeaveCallback = leave;
      return true;
   }
   static bool save(zypTrigger& t, Stream& s, U32, U32)
   {
      // The order enter, stay, leave must remain the same as in load, since the payload carries no
      // names.
      return s.write(t.mEnterCallback) && s.write(t.mStayCallback) && s.write(t.mLeaveCallback);
   }
};

namespace {

const char* const Who = "zypTrigger";
const U32 TriggerVersion = 3;
// A block of a version without a row here fails to load. A changed payload needs a new row and a
// higher TriggerVersion, with this row kept so that existing blocks still load.
const zypStreamVersionEntry<zypTrigger> TriggerVersions[] = {
   {3, false, &zypTriggerStream::load, &zypTriggerStream::save},
};

}  // namespace

bool zypTrigger::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // An object reached again under the same save key writes nothing more and reports success. The
   // key is stored before any writing, so a failed save is not repeated under that key either.
   if (saveKey == mTriggerLastSaveKey)
      return true;
   mTriggerLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mTriggerTag, TriggerVersions, TriggerVersion, saveKey, serial);
}

bool zypTrigger::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // The parent's block comes first in the stream, so it has to be read before the trigger's own.
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mTriggerTag, TriggerVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

ConsoleMethod(zypTrigger, setEnterCallback, void, 2, 3, "%trigger.setEnterCallback(true);")
{
   // Called without an argument, the setter switches the callback on; the two setters below do the
   // same.
   object->setEnterCallback(argc < 3 || zypReadBool(argv[2]));
}

ConsoleMethod(zypTrigger, setStayCallback, void, 2, 3, "%trigger.setStayCallback(true);")
{
   object->setStayCallback(argc < 3 || zypReadBool(argv[2]));
}

ConsoleMethod(zypTrigger, setLeaveCallback, void, 2, 3, "%trigger.setLeaveCallback(true);")
{
   object->setLeaveCallback(argc < 3 || zypReadBool(argv[2]));
}

ConsoleMethod(zypTrigger, getEnterCallback, bool, 2, 2, "() - Whether onEnter is called.")
{
   return object->getEnterCallback();
}

ConsoleMethod(zypTrigger, getStayCallback, bool, 2, 2, "() - Whether onStay is called.")
{
   return object->getStayCallback();
}

ConsoleMethod(zypTrigger, getLeaveCallback, bool, 2, 2, "() - Whether onLeave is called.")
{
   return object->getLeaveCallback();
}
