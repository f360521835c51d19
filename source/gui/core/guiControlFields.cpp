// GuiControl: persistent fields, registration with its script namespaces,
// removal, and saving.
#include "gui/core/guiControl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "gui/core/guiProfileNames.h"
#include "gui/core/guiProfiles.h"
#include "math/mathTypes.h"

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace {

const EnumTable::Entry gHorizSizingEntries[] = {
   {GuiHorizSizingRight, "right"},   {GuiHorizSizingWidth, "width"},       {GuiHorizSizingLeft, "left"},
   {GuiHorizSizingCenter, "center"}, {GuiHorizSizingRelative, "relative"},
};
// The entry count is passed by hand, so a rule added to the array above must be counted here too,
// or it is left out of the table.
const EnumTable gHorizSizingTable(5, gHorizSizingEntries);

const EnumTable::Entry gVertSizingEntries[] = {
   {GuiVertSizingBottom, "bottom"},  {GuiVertSizingHeight, "height"},     {GuiVertSizingTop, "top"},
   {GuiVertSizingCenter, "center"},  {GuiVertSizingRelative, "relative"},
};
const EnumTable gVertSizingTable(5, gVertSizingEntries);

// Declared early because the field registration below takes its address. The body stands in a
// later unnamed namespace, which within one source file is the same namespace.
bool setProfileData(ConsoleObject* object, const char* data);

}  // namespace

void GuiControl::initPersistFields()
{
   Parent::initPersistFields();

   // Registered in the order scripts are written in; groups open again where
   // the order moves back into them.
   addGroup("Parent");
   addField("class", TypeString, FIELD_OFFSET(GuiControl, mClassName), 1, nullptr, "Script Class of object.");
   addField("superclass", TypeString, FIELD_OFFSET(GuiControl, mSuperClassName), 1, nullptr,
            "Script SuperClass of object.");
   // Protected so that setProfileData sees the name as text before the type turns it into a
   // profile; after that, a name that found nothing could no longer be told from the default.
   addProtectedField("Profile", TypeGuiProfile, FIELD_OFFSET(GuiControl, mProfile), &setProfileData, nullptr);
   endGroup("Parent");

   addGroup("ToolTip");
   addProtectedField("tooltipprofile", TypeGuiProfile, FIELD_OFFSET(GuiControl, mTooltipProfile), &setProfileData,
                     nullptr);
   addField("hovertime", TypeS32, FIELD_OFFSET(GuiControl, mTipHoverTime));
   endGroup("ToolTip");

   addGroup("Parent");
   addField("Visible", TypeBool, FIELD_OFFSET(GuiControl, mVisible));
   addField("canSave", TypeBool, FIELD_OFFSET(GuiControl, mCanSave));
   // Position and Extent are the two halves of the single mBounds rectangle. The validator holds
   // script values to the same limit that clampCoordinates applies in the native setters.
   addFieldV("Position", TypePoint2I, FIELD_OFFSET(GuiControl, mBounds.point), GuiCoordinateValidator::point());
   addFieldV("Extent", TypePoint2I, FIELD_OFFSET(GuiControl, mBounds.extent), GuiCoordinateValidator::point());
   addFieldV("MinExtent", TypePoint2I, FIELD_OFFSET(GuiControl, mMinExtent), GuiCoordinateValidator::point());
   endGroup("Parent");

   addGroup("I18N");
   addField("langTableMod", TypeString, FIELD_OFFSET(GuiControl, mLangTableName));
   endGroup("I18N");

   addGroup("Parent");
   addField("HorizSizing", TypeEnum, FIELD_OFFSET(GuiControl, mHorizSizing), 1, &gHorizSizingTable);
   addField("VertSizing", TypeEnum, FIELD_OFFSET(GuiControl, mVertSizing), 1, &gVertSizingTable);
   addField("Variable", TypeString, FIELD_OFFSET(GuiControl, mConsoleVariable));
   // Script texts keep their letter case.
   addField("Command", TypeCaseString, FIELD_OFFSET(GuiControl, mConsoleCommand));
   addField("AltCommand", TypeCaseString, FIELD_OFFSET(GuiControl, mAltConsoleCommand));
   addField("Accelerator", TypeString, FIELD_OFFSET(GuiControl, mAcceleratorKey));
   addField("firstFocus", TypeString, FIELD_OFFSET(GuiControl, mFirstFocus));
   endGroup("Parent");

   addGroup("ToolTip");
   addField("tooltip", TypeCaseString, FIELD_OFFSET(GuiControl, mTooltip));
   endGroup("ToolTip");

   // Retired names: accepted and ignored.
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
}

//-----------------------------------------------------------------------------

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The namespaces have to be linked before "onAdd" is called below, or a handler defined in the
   // script class or superclass would not be found.
   mNameSpace = mNamespaceLinks.link(StringTable->insert(getClassName()), mSuperClassName, mClassName, getName());
   if (SimGroup* guiGroup = Sim::getGuiGroup())
      guiGroup->addObject(this);
   GuiProfileNames::reportNoted(this);
   Con::executef(this, 1, "onAdd");
   return true;
}

// ---- Profile names ----

namespace {

/// The profile names reported so far, in lower case.
std::set<std::string>& reportedNames()
{
   // A static inside the function is built on first use, so it is ready however early a control
   // asks for it.
   static std::set<std::string> names;
   return names;
}

/// Names asked for by controls not registered yet.
std::map<const GuiControl*, std::string>& notedNames()
{
   static std::map<const GuiControl*, std::string> names;
   return names;
}

/// Set callback of "Profile" and "tooltipprofile": a name that finds no profile is
/// reported; the type then stores the default profile.
bool setProfileData(ConsoleObject* object, const char* data)
{
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   // An empty or null name is not looked up: it reports nothing and leaves a name noted earlier in
   // place. Every path returns true, so the callback never blocks the store.
   if (!control || !data || !data[0])
      return true;
   if (GuiControlProfile::find(data))
      GuiProfileNames::forget(control);
   else
      GuiProfileNames::reportMissing(control, data);
   return true;
}

}  // namespace

// Works in two stages: for a control not registered yet the name is only noted, and reportNoted
// calls back here from onAdd, when the control can be identified in the message.
void GuiProfileNames::reportMissing(GuiControl* control, const char* profileName)
{
   if (!control || !profileName || !profileName[0])
      return;
   if (!control->isProperlyAdded())
   {
      notedNames()[control] = profileName;
      return;
   }
   std::string key(profileName);
   // "MyProfile" and "myprofile" share one key, while the message keeps the spelling the script
   // used. The U8 cast matters because tolower is undefined for negative values, which a signed
   // char above 127 would give.
   for (char& c : key)
      c = char(std::tolower(U8(c)));
   // insert gives false for a key already present, so a profile name missing from a hundred
   // controls is reported once, for the first of them.
   if (!reportedNames().insert(key).second)
      return;
   const char* name = control->getName();
   // With the name "Foo" and id 12 the line begins "GuiControl Foo (12):", without a name
   // "GuiControl (12):".
   Con::warnf("%s %s%s(%u): no profile is named \"%s\"; the control uses the default profile.",
              control->getClassName(), name ? name : "", name ? " " : "", control->getId(), profileName);
}

void GuiProfileNames::reportNoted(GuiControl* control)
{
   auto& noted = notedNames();
   auto found = noted.find(control);
   if (found == noted.end())
      return;
   // Copied because the erase destroys the string in the map, and reportMissing still needs the
   // text afterwards.
   const std::string name = found->second;
   noted.erase(found);
   reportMissing(control, name.c_str());
}

// The pointer serves only as a key and is never followed.
void GuiProfileNames::forget(const GuiControl* control)
{
   auto& noted = notedNames();
   if (!noted.empty())
      noted.erase(control);
}

// Each missing name can then be reported once more. Names still noted for unregistered controls
// are kept.
void GuiProfileNames::forgetReported()
{
   reportedNames().clear();
}

void GuiControl::onRemove()
{
   // The parent is looked up before anything is torn down, and held because the "onRemove" script
   // may delete it; the check at the end then skips the notification.
   GuiControl* parent = getParent();
   Hold heldParent(parent);
   Con::executef(this, 1, "onRemove");
   // Unlinked only after the callback, which needs the links to find its handler.
   mNamespaceLinks.unlink();
   // Done before the parent class's removal, while the chain of ancestors that may record this
   // control as their focus can still be walked.
   clearFirstResponder();
   Parent::onRemove();
   if (parent && !heldParent.removed())
      parent->onChildRemoved(this);
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 flags)
{
   // The walk starts at the control itself. A button with canSave set inside a dialog without it
   // writes nothing, even when write is called on the button directly.
   for (GuiControl* walk = this; walk; walk = walk->getParent())
      if (!walk->mCanSave)
         return;
   Parent::write(stream, tabStop, flags);
}

//-----------------------------------------------------------------------------

namespace {

// Null is stored as the empty string, so the text fields never hold null through these setters.
// The flag follows the field types above: true for the TypeCaseString fields (commands and
// tooltip), false for the TypeString ones (variable and accelerator), so native and script writes
// treat letter case alike.
StringTableEntry internText(const char* text, bool caseSensitive)
{
   return StringTable->insert(text ? text : "", caseSensitive);
}

}  // namespace

void GuiControl::setConsoleVariable(const char* variable)
{
   mConsoleVariable = internText(variable, false);
}

void GuiControl::setConsoleCommand(const char* command)
{
   mConsoleCommand = internText(command, true);
}

void GuiControl::setAltConsoleCommand(const char* command)
{
   mAltConsoleCommand = internText(command, true);
}

void GuiControl::setTooltip(const char* text)
{
   mTooltip = internText(text, true);
}

void GuiControl::setAcceleratorKey(const char* text)
{
   mAcceleratorKey = internText(text, false);
}
