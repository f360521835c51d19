#pragma once
// Objects and groups whose behaviour scripts define. An instance names a class
// and a superclass; registration chains its namespace so that a method call
// looks in the object's name, then its class, then its superclass, then
// "ScriptObject" (or "ScriptGroup") and the native classes above.
#include "console/objects/simBase.h"
#include "console/objects/simSet.h"

/// The namespace links one registration made, so that removal undoes exactly
/// those.
struct ScriptNamespaceLinks
{
   /// Parent and child names of each link made, in the order made.
   StringTableEntry parent[3] = {};
   StringTableEntry child[3] = {};
   U32 count = 0;

   /// Links superClass, className and objectName in that order below root,
   /// skipping empty names and refused links; returns the namespace of the
   /// last name linked (root's when none).
   Namespace* link(StringTableEntry root, StringTableEntry superClass, StringTableEntry className,
                   StringTableEntry objectName);
   /// link() below the object's native class, ending at the object's name.
   Namespace* linkBelowClass(SimObject* object, StringTableEntry superClass, StringTableEntry className);
   /// Undoes every link made, last first.
   void unlink();
};

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   ScriptObject();

   /// Chains the namespaces and calls the script "onAdd"; never fails.
   bool onAdd() override;
   /// Calls the script "onRemove" and undoes the namespace links.
   void onRemove() override;

   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }

   static void initPersistFields();
   DECLARE_CONOBJECT(ScriptObject);

protected:
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   ScriptNamespaceLinks mLinks;
};

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   ScriptGroup();

   /// Chains the namespaces below "ScriptGroup" and calls the script "onAdd".
   bool onAdd() override;
   /// Calls the script "onRemove" before any member is unregistered; the
   /// namespace links stay.
   void onRemove() override;

   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }

   static void initPersistFields();
   DECLARE_CONOBJECT(ScriptGroup);

protected:
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
};
