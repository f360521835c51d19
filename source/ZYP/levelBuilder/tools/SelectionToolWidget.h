#pragma once
// SelectionToolWidget: a small clickable icon the selection tool shows above an
// acquired object; a click calls its callback method on the scene edit.
#include "console/objects/simBase.h"
#include "platform/tVector.h"
#include "ygl/gTexManager.h"

class zypSceneObject;

class SelectionToolWidget : public SimObject
{
   typedef SimObject Parent;

public:
   /// Bits of the display rules: when the widget is hidden.
   enum DisplayRule : U32
   {
      RuleUnmounted = 1,  ///< hidden on mounted objects
      RuleMounted = 2,    ///< hidden on unmounted objects
      RuleUnpathed = 4,   ///< hidden on objects attached to a path
      RulePathed = 8,     ///< hidden on objects on no path
   };

   SelectionToolWidget();

   void addClass(const char* className);
   /// Loads the texture through the texture manager and holds it.
   void setTexture(const char* textureName);
   /// ORs the named rule's bit in; a name not in the table adds nothing.
   void setDisplayRule(const char* rule);
   /// The bit of a rule name (case ignored), 0 for "None" or an unknown name.
   static U32 ruleBit(const char* rule);

   /// Whether the widget shows for the object under its rules and classes.
   bool showsFor(zypSceneObject* object) const;

   const TextureHandle& getTexture() const { return mTexture; }
   StringTableEntry getTooltip() const { return mTooltip; }
   StringTableEntry getCallback() const { return mCallback; }
   U32 getDisplayRules() const { return mDisplayRules; }

   static void initPersistFields();
   DECLARE_CONOBJECT(SelectionToolWidget);

protected:
   TextureHandle mTexture;
   StringTableEntry mTooltip;
   S32 mPriority = 1;
   S32 mPosition = -1;
   Vector<StringTableEntry> mClassNames;
   bool mShowClasses = true;
   U32 mDisplayRules = 0;
   StringTableEntry mCallback;
};
