/*
 * Keeps a tree of scene objects and nested groups in which the member list and a member's link to
 * its group change together. addObject rejects self and cycles, detaches the object from its old
 * group or scene graph, sets the link, lists the object and then enters it in this group's graph.
 * removeObject and onDeleteNotify undo the link and the listing, while onRemove and the destructor
 * clear links that still point here. Static helpers pick between scene object and group by
 * dynamic_cast.
 */
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(zypSceneObjectGroup);

zypSceneObjectGroup::zypSceneObjectGroup()
   : mClassName(StringTable->insert("")), mSuperClassName(StringTable->insert(""))
{
}

zypSceneObjectGroup::~zypSceneObjectGroup()
{
   releaseMembers();
   // Withdraws the reference registered on the graph, which would otherwise keep the address of a
   // destroyed field.
   setSceneGraph(nullptr);
}

void zypSceneObjectGroup::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Namespace");
   addField("class", TypeString, FIELD_OFFSET(zypSceneObjectGroup, mClassName));
   addField("superclass", TypeString, FIELD_OFFSET(zypSceneObjectGroup, mSuperClassName));
   endGroup("Namespace");
}

bool zypSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Linked before the callback, so that a script onAdd defined in the class or superclass
   // namespace can be found.
   mNameSpace = mNamespaceLinks.linkBelowClass(this, mSuperClassName, mClassName);
   Con::executef(this, 1, "onAdd");
   return true;
}

void zypSceneObjectGroup::onRemove()
{
   // Runs while the namespaces are still linked and the members still belong to the group.
   Con::executef(this, 1, "onRemove");
   mNamespaceLinks.unlink();
   releaseMembers();
   Parent::onRemove();
   // The members are no longer watched: a callback run by the group's deletion may
   // delete them, so the list is emptied rather than left to dangle.
   lock();
   while (!mObjectList.empty())
      listRemove(mObjectList.size() - 1);
   unlock();
}

void zypSceneObjectGroup::releaseMembers()
{
   lock();
   // A member whose link names another group keeps it.
   for (SimObject* member : mObjectList)
      if (getParentGroup(member) == this)
         setParentGroup(member, nullptr);
   unlock();
}

zypSceneGraph* zypSceneObjectGroup::getSceneGraph() const
{
   return static_cast<zypSceneGraph*>(mpSceneGraph);
}

void zypSceneObjectGroup::setSceneGraph(SimObject* graph)
{
   if (mpSceneGraph == graph)
      return;
   // Registration is tied to this field's address, so the old graph must be told before the
   // pointer is overwritten.
   if (mpSceneGraph)
      mpSceneGraph->unregisterReference(&mpSceneGraph);
   mpSceneGraph = graph;
   if (graph)
      graph->registerReference(&mpSceneGraph);
}

zypSceneObjectGroup* zypSceneObjectGroup::getParentGroup(SimObject* object)
{
   if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
      return sceneObject->getSceneObjectGroup();
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object))
      return group->mpParentGroup;
   return nullptr;
}

void zypSceneObjectGroup::setParentGroup(SimObject* object, zypSceneObjectGroup* parent)
{
   if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
      sceneObject->setSceneObjectGroup(parent);
   else if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object))
      group->mpParentGroup = parent;
}

zypSceneGraph* zypSceneObjectGroup::getSceneGraphOf(SimObject* object)
{
   if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
      return sceneObject->getSceneGraph();
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object))
      return group->getSceneGraph();
   return nullptr;
}

// Searches depth first and does not count the group itself. The recursion ends because addObject
// refuses cycles.
bool zypSceneObjectGroup::containsRecursive(SimObject* object)
{
   Vector<SimObject*> members;
   snapshotMembers(members);
   for (SimObject* member : members)
   {
      if (member == object)
         return true;
      zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(member);
      if (group && group->containsRecursive(object))
         return true;
   }
   return false;
}

void zypSceneObjectGroup::addObject(SimObject* object)
{
   if (!object)
      return;
   if (object == this)
   {
      Con::errorf("zypSceneObjectGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object);
   // If A holds B, then B.addObject(A) finds B inside A and stops here.
   if (group && group->containsRecursive(this))
   {
      Con::errorf("zypSceneObjectGroup::addObject - (%d) can't add parent!", S32(object->getId()));
      return;
   }
   zypSceneObjectGroup* previous = getParentGroup(object);
   if (previous == this)
      return;
   // Read before the object is detached, so the comparison below uses the graph it came from.
   zypSceneGraph* previousGraph = getSceneGraphOf(object);
   if (previous)
      previous->removeObject(object);
   else if (previousGraph)
      previousGraph->removeObject(object);

   setParentGroup(object, this);
   Parent::addObject(object);

   zypSceneGraph* graph = getSceneGraph();
   if (graph && graph != previousGraph)
   {
      if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
         graph->addToScene(sceneObject);
      else if (group)
         graph->addToScene(group);
   }
}

void zypSceneObjectGroup::removeObject(SimObject* object)
{
   if (!object || getParentGroup(object) != this)
      return;
   // Changes only the link; the list entry goes with the Parent call.
   setParentGroup(object, nullptr);
   Parent::removeObject(object);
}

void zypSceneObjectGroup::onDeleteNotify(SimObject* object)
{
   if (getParentGroup(object) == this)
      setParentGroup(object, nullptr);
   Parent::onDeleteNotify(object);
}

void zypSceneObjectGroup::write(Stream& stream, U32 tabStop, U32 flags)
{
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   StringTableEntry mountId = StringTable->insert("mountID");
   for (U32 i = 0; i < objects.size(); i++)
   {
      // The number is the position in the collected list, and an existing ID still uses up its
      // position: three objects with only the second set to 7 end as 1, 7, 3. The live objects
      // keep these values after writing.
      const char* current = objects[i]->getDataField(mountId, nullptr);
      if (current && current[0])
         continue;
      char text[16];
      std::snprintf(text, sizeof(text), "%d", S32(i + 1));
      objects[i]->setDataField(mountId, nullptr, text);
   }
   SimSet::write(stream, tabStop, flags);
}
