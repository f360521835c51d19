/*
 * Gives script-defined objects and groups a namespace chain and runs their script callbacks. On
 * registration the parent's onAdd runs first, then the class and superclass names set through the
 * console fields are linked with the object's name, and the script "onAdd" is called. Removal
 * calls the script "onRemove" before the parent's onRemove. ScriptObject keeps a record of its
 * links for that moment, while ScriptGroup lets its record go.
 */
#include "console/objects/scriptObject.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

namespace {

// Without a string table the plain literal stands in, so the name fields are never null.
StringTableEntry emptyName()
{
   return StringTable ? StringTable->insert("") : "";
}

}  // namespace

//-----------------------------------------------------------------------------

Namespace* ScriptNamespaceLinks::link(StringTableEntry root, StringTableEntry superClass, StringTableEntry className,
                                      StringTableEntry objectName)
{
   // Forgets earlier links without undoing them, so a record in use needs unlink() first.
   count = 0;
   StringTableEntry current = root;
   // With superClass "A", className "" and objectName "B" below "ScriptObject", this links A below
   // ScriptObject and B below A, leaving count at 2.
   for (StringTableEntry child : {superClass, className, objectName})
   {
      // A refused link (the child already has another parent, or linking would
      // close a cycle) leaves the chain where it was.
      if (child && child[0] && Con::linkNamespaces(current, child))
      {
         parent[count] = current;
         this->child[count] = child;
         count++;
         current = child;
      }
   }
   return Con::lookupNamespace(current);
}

Namespace* ScriptNamespaceLinks::linkBelowClass(SimObject* object, StringTableEntry superClass,
                                                StringTableEntry className)
{
   return link(StringTable->insert(object->getClassRep()->getClassName()), superClass, className, object->getName());
}

void ScriptNamespaceLinks::unlink()
{
   // Ends with count at 0, so a second call does nothing.
   while (count > 0)
   {
      count--;
      Con::unlinkNamespaces(parent[count], child[count]);
   }
}

//-----------------------------------------------------------------------------

ScriptObject::ScriptObject() : mClassName(emptyName()), mSuperClassName(emptyName())
{
}

void ScriptObject::initPersistFields()
{
   addGroup("Classes", "Script objects have the ability to inherit and have class information.");
   // A write after registration changes the field but not the chain, which is built in onAdd.
   addField("class", TypeString, FIELD_OFFSET(ScriptObject, mClassName), 1, nullptr, "Class of object.");
   addField("superClass", TypeString, FIELD_OFFSET(ScriptObject, mSuperClassName), 1, nullptr,
            "Superclass of object.");
   endGroup("Classes");
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Must follow Parent::onAdd, which sets the class namespace that this replaces.
   mNameSpace = mLinks.link(StringTable->insert("ScriptObject"), mSuperClassName, mClassName, getName());
   Con::executef(this, 1, "onAdd");
   return true;
}

void ScriptObject::onRemove()
{
   Con::executef(this, 1, "onRemove");
   mLinks.unlink();
   Parent::onRemove();
}

//-----------------------------------------------------------------------------

ScriptGroup::ScriptGroup() : mClassName(emptyName()), mSuperClassName(emptyName())
{
}

void ScriptGroup::initPersistFields()
{
   addGroup("Classes");
   addField("class", TypeString, FIELD_OFFSET(ScriptGroup, mClassName));
   addField("superClass", TypeString, FIELD_OFFSET(ScriptGroup, mSuperClassName));
   endGroup("Classes");
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // No destructor unlinks, so the links outlive this local record.
   ScriptNamespaceLinks links;
   mNameSpace = links.link(StringTable->insert("ScriptGroup"), mSuperClassName, mClassName, getName());
   Con::executef(this, 1, "onAdd");
   return true;
}

void ScriptGroup::onRemove()
{
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}
