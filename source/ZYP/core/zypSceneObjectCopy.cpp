// Clone, copy and copies on disk: a scene object's complete stream written and read
// back in copy mode (the layer-order key and mounts stay the receiver's).
#include "ZYP/core/zypSceneObject.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "core/bitStream.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/zypStringElements.h"

// Makes a new object of the same class by passing this one's state through a memory stream:
// saveStream writes it, loadStream reads it into the new object in copy mode. The result is
// already in this object's scene and registered. Each failure after creation deletes the new
// object, so a caller gets either a complete clone or null.
zypSceneObject* zypSceneObject::clone(bool copyFields)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", S32(getId()));
      return nullptr;
   }
   // Creation goes by class name, so a derived object is cloned as its own class. The cast gives
   // null both when nothing was created and when the type is wrong; deleting a null pointer does
   // nothing, so one branch serves both.
   ConsoleObject* created = ConsoleObject::create(getClassName());
   zypSceneObject* object = dynamic_cast<zypSceneObject*>(created);
   if (!object)
   {
      delete created;
      Con::warnf("zypSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
      return nullptr;
   }
   if (!object->getSceneGraph())
      graph->addToScene(object);

   // The new object is not registered yet: on failure it is destroyed directly,
   // which takes it out of the scene.
   InfiniteBitStream stream;
   if (!saveStream(stream, graph->takeSaveKey(), 1))
   {
      Con::warnf("zypSceneObject::clone() - Error saving Clone-stream!");
      delete object;
      return nullptr;
   }
   // Writing leaves the stream position at the end, so it goes back to 0 before the same stream is
   // read.
   stream.setPosition(0);
   Vector<zypSceneObject*> loaded;
   if (!object->loadStream(stream, graph, loaded, true))
   {
      Con::warnf("zypSceneObject::clone() - Error loading Clone-stream!");
      delete object;
      return nullptr;
   }
   // Done after the load, so these fields are laid over the streamed state, and before
   // registration, so onAdd already sees them.
   if (copyFields)
      object->assignFieldsFrom(this);
   if (!object->registerObject())
   {
      Con::warnf("zypSceneGraph::clone() - Could not register object '%s'", getClassName());
      delete object;
      return nullptr;
   }
   return object;
}

// Overwrites this existing object with the source's state, using the same stream round trip as
// clone. Nothing is deleted on failure: the receiver belongs to the caller, and if saving or
// loading fails it has already moved to the source's scene.
bool zypSceneObject::copy(zypSceneObject* source, bool copyFields)
{
   if (!source)
      return false;
   // The string table holds one pointer per name, so comparing pointers compares class names. The
   // match is on the exact class: a derived object is refused even though it is also of the base
   // type.
   if (StringTable->insert(source->getClassName()) != StringTable->insert(getClassName()))
   {
      Con::warnf("zypSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                 source->getClassName(), getClassName());
      return false;
   }
   zypSceneGraph* graph = source->getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", S32(source->getId()));
      return false;
   }
   // The receiver must be in the source's scene before loading, because loadStream is given that
   // graph. It leaves its old scene first; an object without a scene is simply added.
   if (getSceneGraph() != graph)
   {
      if (zypSceneGraph* other = getSceneGraph())
         other->removeFromScene(this);
      graph->addToScene(this);
   }
   InfiniteBitStream stream;
   if (!source->saveStream(stream, graph->takeSaveKey(), 1))
   {
      Con::warnf("zypSceneObject::copy() - Error saving Copy-stream!");
      return false;
   }
   stream.setPosition(0);
   Vector<zypSceneObject*> loaded;
   if (!loadStream(stream, graph, loaded, true))
   {
      Con::warnf("zypSceneObject::copy() - Error loading Copy-stream!");
      return false;
   }
   if (copyFields)
      assignFieldsFrom(source);
   return true;
}

bool zypSceneObject::loadCopy(const char* fileName)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   char buffer[1024];
   // The returned name may point into buffer, so the buffer has to live until the last warning
   // that prints the name.
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      Con::warnf("zypSceneObject::loadCopy() - Could not Open File '%s' for Copy.", name);
      return false;
   }
   Vector<zypSceneObject*> loaded;
   const bool ok = loadStream(*stream, graph, loaded, true);
   // Closed before the result is looked at, so a failed load releases the file as well.
   zypStreamBlock::closeFile(stream);
   if (!ok)
      Con::warnf("zypSceneObject::loadCopy() - Error Loading Copy!");
   return ok;
}

bool zypSceneObject::saveCopy(const char* fileName)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   char buffer[1024];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   // The save key is taken inside the callback, when the stream is being written. The three
   // outcomes stay apart so that a file that cannot be opened and a failed write get different
   // warnings; only Written returns true.
   const zypStreamBlock::FileWrite result = zypStreamBlock::writeFile(
      name, [this, graph](Stream& stream) { return saveStream(stream, graph->takeSaveKey(), 1); });
   if (result == zypStreamBlock::FileWrite::CannotOpen)
      Con::warnf("zypSceneObject::saveCopy() - Could not open File '%s' for Copy.", name);
   else if (result == zypStreamBlock::FileWrite::Failed)
      Con::warnf("zypSceneObject::saveCopy() - Error Saving Copy!");
   return result == zypStreamBlock::FileWrite::Written;
}

// ---- Script methods ----

ConsoleMethod(zypSceneObject, clone, S32, 2, 3, "(copyFields?) - Clone Object.")
{
   // argv[2] is the first script argument, so without it argc is 2 and the fields are not copied.
   // A failed clone returns id 0.
   zypSceneObject* created = object->clone(argc > 2 && zypReadBool(argv[2]));
   return created ? S32(created->getId()) : 0;
}

ConsoleMethod(zypSceneObject, copy, bool, 3, 4, "(zypSceneObject, [copyFields?]) - Copies one object from another.")
{
   // A missing object and one of another type both come out of the cast as null and share one
   // warning.
   zypSceneObject* source = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!source)
   {
      Con::warnf("zypSceneObject::copy() - Couldn't find/Invalid object '%s'.", argv[2]);
      return false;
   }
   return object->copy(source, argc > 3 && zypReadBool(argv[3]));
}

ConsoleMethod(zypSceneObject, loadCopy, bool, 3, 3, "(objectFile$) - Loads a copy of the object from disk.")
{
   return object->loadCopy(argv[2]);
}

ConsoleMethod(zypSceneObject, saveCopy, bool, 3, 3, "(objectFile$) - Saves a copy of the object to disk.")
{
   return object->saveCopy(argv[2]);
}
