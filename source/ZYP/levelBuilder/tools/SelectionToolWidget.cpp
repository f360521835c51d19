/*
 * Script fills the widget through console methods and fields, and showsFor then decides object by
 * object whether it appears. Two filters must both pass: the display rule mask and the class list,
 * whose sense mShowClasses flips. The methods here add rules and classes but take none away.
 */
#include "ZYP/levelBuilder/tools/SelectionToolWidget.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(SelectionToolWidget);

SelectionToolWidget::SelectionToolWidget()
   : mTooltip(StringTable->insert("")), mCallback(StringTable->insert(""))
{
}

void SelectionToolWidget::initPersistFields()
{
   Parent::initPersistFields();
   addField("priority", TypeS32, FIELD_OFFSET(SelectionToolWidget, mPriority));
   addField("position", TypeS32, FIELD_OFFSET(SelectionToolWidget, mPosition));
   addField("showClasses", TypeBool, FIELD_OFFSET(SelectionToolWidget, mShowClasses));
   addField("callback", TypeString, FIELD_OFFSET(SelectionToolWidget, mCallback));
   addField("tooltip", TypeCaseString, FIELD_OFFSET(SelectionToolWidget, mTooltip));
}

void SelectionToolWidget::addClass(const char* className)
{
   // A null name is stored as the empty string. A repeated name is stored again without changing
   // what showsFor answers.
   mClassNames.push_back(StringTable->insert(className ? className : ""));
}

void SelectionToolWidget::setTexture(const char* textureName)
{
   mTexture = TextureHandle(textureName);
}

U32 SelectionToolWidget::ruleBit(const char* rule)
{
   static const struct
   {
      const char* name;
      U32 bit;
   } Rules[] = {{"Unmounted", RuleUnmounted}, {"Mounted", RuleMounted}, {"Unpathed", RuleUnpathed},
                {"Pathed", RulePathed}, {"None", 0}};
   for (const auto& entry : Rules)
      if (rule && strEqualsNoCase(rule, entry.name))
         return entry.bit;
   return 0;
}

void SelectionToolWidget::setDisplayRule(const char* rule)
{
   // Rules add up, and each one can hide the widget. "Mounted" then "Pathed" gives 2 | 8 = 10, so
   // the object must be both mounted and on a path; "Unmounted" with "Mounted" gives 3, which
   // hides it for any object. "None" ORs in 0 and so does not clear earlier rules.
   mDisplayRules |= ruleBit(rule);
}

bool SelectionToolWidget::showsFor(zypSceneObject* object) const
{
   if (!object)
      return false;
   const bool mounted = object->getIsMounted();
   const bool pathed = object->getAttachedToPath() != nullptr;
   if (((mDisplayRules & RuleUnmounted) && mounted) || ((mDisplayRules & RuleMounted) && !mounted) ||
       ((mDisplayRules & RuleUnpathed) && pathed) || ((mDisplayRules & RulePathed) && !pathed))
      return false;
   bool listed = false;
   for (U32 i = 0; i < mClassNames.size() && !listed; i++)
      listed = strEqualsNoCase(mClassNames[i], object->getClassName());
   // With mShowClasses true the list names the classes to show for, so an empty list shows for
   // nothing. With false it names the classes to leave out, so an empty list shows for any object
   // that passed the rules.
   return listed == mShowClasses;
}

// ---- Script methods ----

ConsoleMethod(SelectionToolWidget, addClass, void, 3, 3, "%widget.addClass(className)")
{
   object->addClass(argv[2]);
}

ConsoleMethod(SelectionToolWidget, setTexture, void, 3, 3, "%widget.setTexture(textureName)")
{
   object->setTexture(argv[2]);
}

ConsoleMethod(SelectionToolWidget, setDisplayRule, void, 3, 3, "%widget.setDisplayRule(\"Rule\")")
{
   object->setDisplayRule(argv[2]);
}
