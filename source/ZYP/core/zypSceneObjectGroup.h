#pragma once
// A scene object set that forms a hierarchy: every scene object and group it
// holds remembers it, groups nest, and a group belongs to a scene graph and has
// script namespaces like a scene object.
#include "ZYP/core/zypSceneObjectSet.h"
#include "console/objects/scriptObject.h"

class Stream;
class zypSceneGraph;

class zypSceneObjectGroup : public zypSceneObjectSet
{
   typedef zypSceneObjectSet Parent;

public:
   zypSceneObjectGroup();
   ~zypSceneObjectGroup() override;

   bool onAdd() override;
   void onRemove() override;
   /// Numbers the "mountID" of every member object that has none, then writes.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   /// Refuses self and ancestors; takes the object from its previous group (or
   /// scene graph set) and brings it into this group's scene graph.
   void addObject(SimObject* object) override;
   /// Only for objects whose parent group is this group.
   void removeObject(SimObject* object) override;

   /// A scene object's group or a group's parent group; null for anything else.
   static zypSceneObjectGroup* getParentGroup(SimObject* object);
   static void setParentGroup(SimObject* object, zypSceneObjectGroup* group);
   /// A scene object's or a group's scene graph; null otherwise.
   static zypSceneGraph* getSceneGraphOf(SimObject* object);
   bool containsRecursive(SimObject* object);

   zypSceneGraph* getSceneGraph() const;
   void setSceneGraph(SimObject* graph);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypSceneObjectGroup);

protected:
   void onDeleteNotify(SimObject* object) override;
   /// Members whose parent group is this one forget it.
   void releaseMembers();

   SimObject* mpSceneGraph = nullptr;
   zypSceneObjectGroup* mpParentGroup = nullptr;
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   ScriptNamespaceLinks mNamespaceLinks;
};
