// Action maps: binding tables, the parsing and naming of devices and keys, event
// dispatch with the process-wide table of pending releases, the input-map writer,
// the script interface and the input routing of the main loop.
#include "sim/actionMap.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/fileFunctions.h"
#include "console/scriptText.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "core/engineServices.h"
#include "platform/platformInput.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string>
#include <strings.h>
#include <vector>

// Turns input events into script calls through binding tables kept per device, and gives scripts
// the means to fill, query, list and save those tables. Text such as "keyboard" with "ctrl s" is
// parsed into device type, instance, modifier mask and code, and those four values find a node
// both when binding and when dispatching. A make that finds a node leaves a record in a break
// table shared by the whole process, and the matching break is served from that record, not from
// the map's nodes. A map reports an event as handled or declines it, and handleEvent offers it to
// the active maps until one handles it.
IMPLEMENT_CONOBJECT(ActionMap);

namespace {

// ---- Name tables -------------------------------------------------------------------------

struct ModifierWord
{
   const char* name;
   // Or'ed into the mask being built, so several words in one binding text add up.
   U32 flags;
};

// "alt" and "cmd" set the same flag, so a binding made with either word is found by the other.
const ModifierWord ModifierWords[] = {
   {"shift", ActionMap::ModShift}, {"ctrl", ActionMap::ModControl}, {"alt", ActionMap::ModAlt},
   {"cmd", ActionMap::ModAlt},     {"opt", ActionMap::ModOption},
};

// Pairs one complete modifier mask with the text written in front of a key name.
struct ModifierPrefix
{
   U32 flags;
   const char* text;
};

// Holds each non-empty combination of the four modifiers, since getModifierString looks for an
// exact match and does not assemble the text: 0x0F is 0x03 | 0x0C and reads "shift-ctrl ". The
// trailing space is the separator that createEventDescriptor splits at, so the text can be glued
// to a key name and parsed back.
const ModifierPrefix ModifierPrefixes[] = {
   {0x03, "shift "},      {0x0C, "ctrl "},          {0x0F, "shift-ctrl "},         {0x30, "alt "},
   {0x33, "shift-alt "},  {0x3C, "ctrl-alt "},      {0x3F, "shift-ctrl-alt "},     {0xC0, "opt "},
   {0xC3, "shift-opt "},  {0xCC, "ctrl-opt "},      {0xCF, "shift-ctrl-opt "},     {0xF0, "cmd-opt "},
   {0xF3, "cmd-shift-opt "}, {0xFC, "cmd-ctrl-opt "}, {0xFF, "cmd-shift-ctrl-opt "},
};

// Gives a word to a character, so that the key is found through the platform's character lookup
// and not by a fixed code.
struct PunctuationName
{
   const char* name;
   U16 character;
};

// Searched before ObjectNames in both directions. "minus", "comma" and a few others stand in both
// tables; when parsing, the row here wins only if the platform has a key code for the character.
// The "space" row serves parsing alone, because 0x20 does not pass isPrintableKeyCharacter when a
// key is named.
const PunctuationName PunctuationNames[] = {
   {"space", 0x20},  {"doublequote", 0x22}, {"apostrophe", 0x27}, {"comma", 0x2C},
   {"minus", 0x2D},  {"period", 0x2E},      {"backslash", 0x5C},  {"grave", 0x60},
   {"super2", 0xB2}, {"super3", 0xB3},      {"acute", 0xB4},
};

// Gives a fixed code to a word, for keys, buttons, axes and hat directions alike.
struct ObjectName
{
   const char* name;
   // Copied to EventDescriptor::eventType: 10 in the key rows, 2 in the button rows, 3 in the axis
   // and pov rows.
   U8 type;
   U16 code;
};

// Key rows first; the first row of a code names it.
const ObjectName ObjectNames[] = {
   {"backspace", 10, KeyBackspace}, {"tab", 10, KeyTab}, {"return", 10, KeyReturn}, {"enter", 10, KeyReturn},
   {"shift", 10, KeyShift}, {"ctrl", 10, KeyControl}, {"alt", 10, KeyAlt}, {"pause", 10, KeyPause},
   {"capslock", 10, KeyCapsLock}, {"escape", 10, KeyEscape}, {"space", 10, KeySpace},
   {"pagedown", 10, KeyPageDown}, {"pageup", 10, KeyPageUp}, {"end", 10, KeyEnd}, {"home", 10, KeyHome},
   {"left", 10, KeyLeft}, {"up", 10, KeyUp}, {"right", 10, KeyRight}, {"down", 10, KeyDown},
   {"print", 10, KeyPrint}, {"insert", 10, KeyInsert}, {"delete", 10, KeyDelete}, {"help", 10, KeyHelp},
   {"win_lwindow", 10, KeyWinLWindow}, {"win_rwindow", 10, KeyWinRWindow}, {"win_apps", 10, KeyWinApps},
   {"cmd", 10, KeyAlt}, {"opt", 10, KeyOption}, {"lopt", 10, KeyLOption}, {"ropt", 10, KeyROption},
   {"numpad0", 10, KeyNumpad0}, {"numpad1", 10, KeyNumpad1}, {"numpad2", 10, KeyNumpad2},
   {"numpad3", 10, KeyNumpad3}, {"numpad4", 10, KeyNumpad4}, {"numpad5", 10, KeyNumpad5},
   {"numpad6", 10, KeyNumpad6}, {"numpad7", 10, KeyNumpad7}, {"numpad8", 10, KeyNumpad8},
   {"numpad9", 10, KeyNumpad9}, {"numpadmult", 10, KeyNumpadMultiply}, {"numpadadd", 10, KeyNumpadAdd},
   {"numpadsep", 10, KeyNumpadSeparator}, {"numpadminus", 10, KeyNumpadMinus},
   {"numpaddecimal", 10, KeyNumpadDecimal}, {"numpaddivide", 10, KeyNumpadDivide},
   {"numpadenter", 10, KeyNumpadEnter},
   {"f1", 10, KeyF1}, {"f2", 10, KeyF2}, {"f3", 10, KeyF3}, {"f4", 10, KeyF4}, {"f5", 10, KeyF5},
   {"f6", 10, KeyF6}, {"f7", 10, KeyF7}, {"f8", 10, KeyF8}, {"f9", 10, KeyF9}, {"f10", 10, KeyF10},
   {"f11", 10, KeyF11}, {"f12", 10, KeyF12}, {"f13", 10, KeyF13}, {"f14", 10, KeyF14}, {"f15", 10, KeyF15},
   {"f16", 10, KeyF16}, {"f17", 10, KeyF17}, {"f18", 10, KeyF18}, {"f19", 10, KeyF19}, {"f20", 10, KeyF20},
   {"f21", 10, KeyF21}, {"f22", 10, KeyF22}, {"f23", 10, KeyF23}, {"f24", 10, KeyF24},
   {"numlock", 10, KeyNumLock}, {"scrolllock", 10, KeyScrollLock}, {"lshift", 10, KeyLShift},
   {"rshift", 10, KeyRShift}, {"lcontrol", 10, KeyLControl}, {"rcontrol", 10, KeyRControl},
   {"lalt", 10, KeyLAlt}, {"ralt", 10, KeyRAlt}, {"tilde", 10, KeyTilde}, {"minus", 10, KeyMinus},
   {"equals", 10, KeyEquals}, {"lbracket", 10, KeyLBracket}, {"rbracket", 10, KeyRBracket},
   {"backslash", 10, KeyBackslash}, {"semicolon", 10, KeySemicolon}, {"apostrophe", 10, KeyApostrophe},
   {"comma", 10, KeyComma}, {"period", 10, KeyPeriod}, {"slash", 10, KeySlash},
   {"lessthan", 10, KeyLessThan},
   {"button0", 2, 0x100}, {"button1", 2, 0x101}, {"button2", 2, 0x102}, {"button3", 2, 0x103},
   {"button4", 2, 0x104}, {"button5", 2, 0x105}, {"button6", 2, 0x106}, {"button7", 2, 0x107},
   {"button8", 2, 0x108}, {"button9", 2, 0x109}, {"button10", 2, 0x10A}, {"button11", 2, 0x10B},
   {"button12", 2, 0x10C}, {"button13", 2, 0x10D}, {"button14", 2, 0x10E}, {"button15", 2, 0x10F},
   {"button16", 2, 0x110}, {"button17", 2, 0x111}, {"button18", 2, 0x112}, {"button19", 2, 0x113},
   {"button20", 2, 0x114}, {"button21", 2, 0x115}, {"button22", 2, 0x116}, {"button23", 2, 0x117},
   {"button24", 2, 0x118}, {"button25", 2, 0x119}, {"button26", 2, 0x11A}, {"button27", 2, 0x11B},
   {"button28", 2, 0x11C}, {"button29", 2, 0x11D}, {"button30", 2, 0x11E}, {"button31", 2, 0x11F},
   {"xaxis", 3, InputObjectXAxis}, {"yaxis", 3, InputObjectYAxis}, {"zaxis", 3, InputObjectZAxis},
   {"rxaxis", 3, InputObjectRXAxis}, {"ryaxis", 3, InputObjectRYAxis}, {"rzaxis", 3, InputObjectRZAxis},
   {"slider", 3, InputObjectSlider},
   {"xpov", 3, InputPovX}, {"ypov", 3, InputPovY}, {"upov", 3, InputPovUp}, {"dpov", 3, InputPovDown},
   {"lpov", 3, InputPovLeft}, {"rpov", 3, InputPovRight},
   {"xpov2", 3, InputPovX2}, {"ypov2", 3, InputPovY2}, {"upov2", 3, InputPovUp2}, {"dpov2", 3, InputPovDown2},
   {"lpov2", 3, InputPovLeft2}, {"rpov2", 3, InputPovRight2},
   {"anykey", 10, InputAnyKey},
};

/// Characters a one-character key may be: 33 to 126, 0x91, 0x92, 0xA0 and above.
bool isPrintableKeyCharacter(U32 c)
{
   return (c >= 33 && c <= 126) || c == 0x91 || c == 0x92 || (c >= 0xA0 && c <= 0xFF);
}

/// The character of a one-character key text: one byte, or one UTF-8 sequence of a
/// code point up to 0xFF. 0 for anything else.
U32 singleCharacter(const char* key)
{
   // Read as unsigned bytes, since a plain char may be signed and a byte above 0x7F would then
   // compare as negative.
   const U8* k = reinterpret_cast<const U8*>(key);
   if (k[0] && !k[1])
      return k[0];
   // The lead bytes 0xC2 and 0xC3 cover exactly the code points 0x80 to 0xFF. For 0xC3 0xA9 the
   // result is (3 << 6) | 0x29 = 0xE9.
   if ((k[0] == 0xC2 || k[0] == 0xC3) && (k[1] & 0xC0) == 0x80 && !k[2])
      return ((k[0] & 0x1F) << 6) | (k[1] & 0x3F);
   return 0;
}

/// Writes a character up to 0xFF as text (UTF-8 above 0x7F).
void characterText(U32 c, char* buffer, U32 size)
{
   // The reverse of singleCharacter: 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9,
   // so a key name written here parses back to the same character.
   if (c < 0x80)
      std::snprintf(buffer, size, "%c", char(c));
   else
      std::snprintf(buffer, size, "%c%c", char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)));
}

// processBindCmd refuses these codes, because the move branch of processAction calls only a node's
// function and never looks at its command texts.
bool isAxisOrMoveCode(U32 code)
{
   return code == InputPovX || code == InputPovY || (code >= InputObjectXAxis && code <= InputPovY2);
}

void freeNodeTexts(ActionMap::Node& node)
{
   if (node.makeConsoleCommand)
      memoryFree(node.makeConsoleCommand);
   if (node.breakConsoleCommand)
      memoryFree(node.breakConsoleCommand);
   // Cleared so that the node can be refilled, or passed here again, without freeing the same text
   // twice.
   node.makeConsoleCommand = nullptr;
   node.breakConsoleCommand = nullptr;
}

/// Applies a binding's flags to a make or break value.
F32 applyButtonValue(F32 value, U32 flags, F32 deadZoneBegin, F32 deadZoneEnd, F32 scale)
{
   // Ranged stretches 0..1 to -1..1, which also changes what inverting means: a ranged value flips
   // its sign, a plain one is taken from 1. A make of 1 with Ranged, Inverted and a scale of 0.5
   // goes 1, 1, -1, -0.5; without Ranged it goes 1, 0, 0.
   if (flags & ActionMap::Ranged)
   {
      value = value * 2.0f - 1.0f;
      if (flags & ActionMap::Inverted)
         value = -value;
   }
   else if (flags & ActionMap::Inverted)
      value = 1.0f - value;
   if (flags & ActionMap::HasScale)
      value *= scale;
   // Compared after scaling, so the limits are in scaled units. With scale 2 and a zone of -0.5 to
   // 0.5, an input of 0.2 becomes 0.4 and is zeroed, while 0.3 becomes 0.6 and passes. Both limits
   // belong to the zone.
   if ((flags & ActionMap::HasDeadZone) && value >= deadZoneBegin && value <= deadZoneEnd)
      value = 0.0f;
   return value;
}

/// A bound input, named in the warning about a bound function no script defines.
struct BindingPlace
{
   StringTableEntry mapName;   ///< null for a map without a name
   U32 mapId;
   U32 deviceType;
   U32 deviceInst;
   // The modifiers of the binding, which may be none although some were held during the event.
   U32 modifiers;
   // The code the binding was found by; for a release, the object instance kept in the break
   // entry.
   U32 action;
   const char* what;           ///< "down", "up" or "move"
};

/// The bound input as messages name it: "Map, keyboard ctrl s (down)".
std::string describePlace(const BindingPlace& place)
{
   char device[32];
   char key[32];
   // getDeviceName leaves the buffer unwritten when it fails, so it must be emptied here before it
   // is printed.
   if (!ActionMap::getDeviceName(place.deviceType, place.deviceInst, device, sizeof(device)))
      device[0] = 0;
   // A code without a name still shows up in the message, as its number.
   if (!ActionMap::getKeyString(place.action, key, sizeof(key)))
      std::snprintf(key, sizeof(key), "%u", place.action);
   // A map name longer than 63 characters is cut here, which affects the message only.
   char map[64];
   if (place.mapName)
      std::snprintf(map, sizeof(map), "%s", place.mapName);
   else
      std::snprintf(map, sizeof(map), "ActionMap %u", place.mapId);
   char text[192];
   std::snprintf(text, sizeof(text), "%s, %s %s%s (%s)", map, device, ActionMap::getModifierString(place.modifiers),
                 key, place.what);
   return text;
}

void warnUnknownFunction(StringTableEntry function, const BindingPlace& place)
{
   Con::warnf(ConsoleTypeScript, "%s: %s: Unknown command.", describePlace(place).c_str(), function);
}

/// Calls a global script function with the value printed with "%g"; a function
/// no script defines is warned of with the map and the input bound to it.
void callFunction(StringTableEntry function, F32 value, const BindingPlace& place)
{
   // An undefined function costs only a warning; processAction still reports the event as handled,
   // so no map further down gets it.
   if (!Con::isFunction(function))
   {
      warnUnknownFunction(function, place);
      return;
   }
   // "%g" keeps six significant digits, so a value of 0.3333333 reaches the script as 0.333333.
   char text[32];
   std::snprintf(text, sizeof(text), "%g", F64(value));
   // The count includes the function name itself: the name and one argument.
   Con::executef(2, function, text);
}

/// Runs a command from a copy (the parameter), so that the script may free the binding
/// it came from; messages about it name the map and the input.
void evaluateCommand(const std::string& command, const BindingPlace& place)
{
   // When the caller passes a node's char pointer, the parameter is a temporary string that lives
   // until this call has returned, which outlasts the script even if it unbinds the node.
   const std::string origin = "<" + describePlace(place) + ">";
   Con::evaluateFrom(command.c_str(), origin.c_str());
}

// ---- Pending releases ----------------------------------------------------------------------

/// One input whose make was handled and whose break is still due.
struct BreakEntry
{
   // Type, instance and object together identify the entry. The modifiers are left out, so
   // releasing ctrl before s still finds the entry made by "ctrl s".
   U32 deviceType;
   U32 deviceInst;
   U32 objectInst;
   StringTableEntry mapName;   ///< the map and the binding that handled the make
   U32 mapId;
   U32 modifiers;
   // Empty for a command binding, which is how the break branch tells which of the two to run.
   StringTableEntry function;
   // A copy of the text, because the node's own is freed when the input is unbound or bound again
   // while held.
   std::string breakCommand;
   // True when the node had a break text, even an empty one; an empty text runs nothing.
   bool hasBreakCommand;
   // Flags, dead zone and scale as they were at the make, so the release is computed by the same
   // rules as the press.
   U32 flags;
   F32 deadZoneBegin;
   F32 deadZoneEnd;
   F32 scaleFactor;
};

// Process-wide, shared by every map; plain standard containers so that static
// teardown touches neither the engine heap nor the string table.
std::vector<BreakEntry>& breakTable()
{
   // Built on first use, so it does not depend on the order in which static objects are
   // initialised.
   static std::vector<BreakEntry> table;
   return table;
}

// Returns the index or -1. There is at most one entry for an input, since enterBreak fills an
// existing one again before it adds another.
S32 findBreakEntry(U32 deviceType, U32 deviceInst, U32 objectInst)
{
   std::vector<BreakEntry>& table = breakTable();
   for (size_t i = 0; i < table.size(); i++)
      if (table[i].deviceType == deviceType && table[i].deviceInst == deviceInst && table[i].objectInst == objectInst)
         return S32(i);
   return -1;
}

// Copies what the release will need out of the node and the map, either of which may be gone by
// then. A second make of the same input with no break between overwrites the entry, so the release
// belongs to the latest make and runs once.
void enterBreak(const ActionMap* map, const InputEvent* event, const ActionMap::Node* node)
{
   S32 index = findBreakEntry(event->deviceType, event->deviceInstance, event->objectInstance);
   std::vector<BreakEntry>& table = breakTable();
   if (index < 0)
   {
      table.push_back(BreakEntry{});
      index = S32(table.size() - 1);
   }
   // Taken by index after the push, which may move the whole table and would leave an earlier
   // reference dangling.
   BreakEntry& entry = table[size_t(index)];
   entry.deviceType = event->deviceType;
   entry.deviceInst = event->deviceInstance;
   entry.objectInst = event->objectInstance;
   entry.mapName = map->getName();
   entry.mapId = map->getId();
   entry.modifiers = node->modifiers;
   entry.function = node->consoleFunction;
   entry.hasBreakCommand = node->breakConsoleCommand != nullptr;
   entry.breakCommand = node->breakConsoleCommand ? node->breakConsoleCommand : "";
   entry.flags = node->flags;
   entry.deadZoneBegin = node->deadZoneBegin;
   entry.deadZoneEnd = node->deadZoneEnd;
   entry.scaleFactor = node->scaleFactor;
}

// ---- Script text -----------------------------------------------------------------------------

void appendEscaped(std::string& out, const char* text)
{
   // The buffer is sized from the unescaped length, since escaping can make the text longer.
   std::vector<char> escaped(expandEscapeSize(std::strlen(text)));
   expandEscape(escaped.data(), text);
   out += escaped.data();
}

void appendQuoted(std::string& out, const char* text)
{
   out += '"';
   appendEscaped(out, text);
   out += '"';
}

/// A name as script: bare when it is a plain identifier, else a quoted string.
void appendName(std::string& out, const char* name)
{
   if (isPlainScriptName(name))
      out += name;
   else
      appendQuoted(out, name);
}

}  // namespace

//-----------------------------------------------------------------------------------------------

ActionMap::ActionMap()
{
}

// Entries this map has put in the break table stay there. They hold their own copies, so a key
// held down while the map is deleted can still get its release.
ActionMap::~ActionMap()
{
   for (DeviceMap* deviceMap : mDeviceMaps)
   {
      for (Node& node : deviceMap->nodeMap)
         freeNodeTexts(node);
      engineDelete(deviceMap);
   }
   mDeviceMaps.clear();
}

bool ActionMap::onAdd()
{
   // The parent goes first, and its refusal keeps the map out of the group. Membership of the
   // group does not bring events; for that the map must be pushed onto the active set.
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addObject(this);
   return true;
}

// ---- Names -------------------------------------------------------------------------------------

U32 ActionMap::normalizeModifiers(U32 modifiers)
{
   // One bit of a modifier's mask is enough to set the whole mask. With 0x03 for shift, as in the
   // prefix table, 0x01 becomes 0x03, and so nodes and events can be compared with ==. Bits
   // outside the four masks are dropped.
   U32 result = 0;
   if (modifiers & ModShift)
      result |= ModShift;
   if (modifiers & ModControl)
      result |= ModControl;
   if (modifiers & ModAlt)
      result |= ModAlt;
   if (modifiers & ModOption)
      result |= ModOption;
   return result;
}

// The outputs are written only when true is returned, so callers must check the result before
// reading them.
bool ActionMap::getDeviceTypeAndInstance(const char* deviceName, U32& deviceType, U32& deviceInstance)
{
   if (!deviceName)
      return false;
   static const struct
   {
      const char* prefix;
      U32 type;
   } Devices[] = {{"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   for (const auto& device : Devices)
   {
      size_t length = std::strlen(device.prefix);
      // Compares the prefix only, ignoring case, and whatever follows is taken as the instance:
      // "mouse" gives 0, "joystick2" gives 2.
      if (strncasecmp(deviceName, device.prefix, length) == 0)
      {
         deviceType = device.type;
         const char* number = deviceName + length;
         long instance = *number ? std::strtol(number, nullptr, 10) : 0;
         // Kept within 0 to 0x7FFFFFFF, so that the cast to S32 in getDeviceName cannot print a
         // negative instance.
         deviceInstance = instance < 0 ? 0 : instance > 0x7FFFFFFF ? 0x7FFFFFFF : U32(instance);
         return true;
      }
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInstance, char* buffer, U32 bufferSize)
{
   switch (deviceType)
   {
      case MouseDeviceType:
         std::snprintf(buffer, bufferSize, "mouse%d", S32(deviceInstance));
         return true;
      case KeyboardDeviceType:
         std::snprintf(buffer, bufferSize, "keyboard");
         return true;
      case JoystickDeviceType:
         std::snprintf(buffer, bufferSize, "joystick%d", S32(deviceInstance));
         return true;
      default:
         // The buffer is left as it was, so a caller must not read it after false.
         Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType),
                     S32(deviceInstance));
         return false;
   }
}

const char* ActionMap::getModifierString(U32 modifiers)
{
   U32 flags = normalizeModifiers(modifiers);
   if (modifiers & 0xC0)
      flags |= ModOption;
   for (const ModifierPrefix& prefix : ModifierPrefixes)
      if (prefix.flags == flags)
         return prefix.text;
   // No modifiers give an empty text and not null, so callers can join the result to a key name
   // without a test.
   return "";
}

// Tries the character the platform reports for the code, then the letter and digit ranges, then
// the name table. The order makes names follow the keyboard layout where there is one to follow.
bool ActionMap::getKeyString(U32 action, char* buffer, U32 bufferSize)
{
   if (action < 129)
   {
      U16 c = Input::getKeyCharacter(U16(action), 0);
      // A code without a printable character falls through to the later steps.
      if (isPrintableKeyCharacter(c))
      {
         // Characters that have a word are written as that word: 0x2D reads "minus", while 0x5B
         // has none and is written as "[".
         for (const PunctuationName& p : PunctuationNames)
            if (p.character == c)
            {
               std::snprintf(buffer, bufferSize, "%s", p.name);
               return true;
            }
         characterText(c, buffer, bufferSize);
         return true;
      }
   }
   // Reached when the platform gave no printable character. The offset from KeyA picks the letter,
   // so KeyA + 2 reads "c".
   if (action >= KeyA && action <= KeyZ)
   {
      std::snprintf(buffer, bufferSize, "%c", char('a' + (action - KeyA)));
      return true;
   }
   if (action >= Key0 && action <= Key9)
   {
      std::snprintf(buffer, bufferSize, "%c", char('0' + (action - Key0)));
      return true;
   }
   // The first row with the code wins, so KeyReturn is named "return" and not "enter", although
   // both words are accepted when parsing.
   for (const ObjectName& object : ObjectNames)
      if (object.code == action)
      {
         std::snprintf(buffer, bufferSize, "%s", object.name);
         return true;
      }
   Con::errorf("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

bool ActionMap::createEventDescriptor(const char* text, EventDescriptor* description)
{
   // Longer text is refused and not cut, since a shortened text could name a different key.
   if (!text || std::strlen(text) > MaxBindingTextLength)
      return false;
   char copy[MaxBindingTextLength + 1];
   // The parser writes zeros over the separators, so it works on a copy and leaves the caller's
   // text alone.
   std::snprintf(copy, sizeof(copy), "%s", text);

   U32 modifiers = 0;
   const char* key = copy;
   // Only the part before the first space holds modifiers: "shift-ctrl s" gives shift, ctrl and
   // the key "s". Text without a space is all key, so "shift" alone binds the shift key itself.
   if (char* space = std::strchr(copy, ' '))
   {
      *space = 0;
      key = space + 1;
      char* word = copy;
      while (word)
      {
         // The space has already been replaced by a zero, so this search cannot run into the key
         // and "ctrl -" keeps its dash.
         char* dash = std::strchr(word, '-');
         if (dash)
            *dash = 0;
         // A word that matches no row adds no flag and does not make the text fail.
         for (const ModifierWord& m : ModifierWords)
            if (strcasecmp(word, m.name) == 0)
               modifiers |= m.flags;
         word = dash ? dash + 1 : nullptr;
      }
   }
   // Written before the key is recognised, so the description counts only when the method returns
   // true.
   description->flags = U8(modifiers);

   if (U32 c = singleCharacter(key))
   {
      if (!isPrintableKeyCharacter(c))
         return false;
      U16 code = Input::getKeyCode(U16(c));
      // A code below Key0 is taken as no usable answer from the platform, and letters and digits
      // are then worked out directly. "A" is folded to "a", 97 - 64 = 33, and "z" gives 58; "0"
      // gives 48 - 25 = 23 and "9" gives 32. Other characters have no such fallback.
      if (code < Key0)
      {
         if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
         if (c >= 'a' && c <= 'z')
            code = U16(c - 64);
         else if (c >= '0' && c <= '9')
            code = U16(c - 25);
         else
            return false;
      }
      description->eventType = DescKey;
      description->eventCode = code;
      return true;
   }

   for (const PunctuationName& p : PunctuationNames)
      if (strcasecmp(p.name, key) == 0)
      {
         U16 code = Input::getKeyCode(p.character);
         if (code >= Key0)
         {
            description->eventType = DescKey;
            description->eventCode = code;
            return true;
         }
         // Leaves only this table. "minus" can still be found below with its fixed code, whereas
         // "grave" has no row there and the text is refused.
         break;
      }
   for (const ObjectName& object : ObjectNames)
      if (strcasecmp(object.name, key) == 0)
      {
         description->eventType = object.type;
         description->eventCode = object.code;
         return true;
      }
   return false;
}

const char* ActionMap::describeInputEvent(const InputEvent& event)
{
   char key[32];
   if (!getKeyString(event.objectInstance, key, sizeof(key)))
      return "";
   const char* prefix = getModifierString(event.modifiers);
   // Room for both parts and the terminator: "ctrl s" needs 5 + 1 + 1 = 7.
   U32 size = U32(std::strlen(prefix) + std::strlen(key) + 1);
   char* result = Con::getReturnBuffer(size);
   std::snprintf(result, size, "%s%s", prefix, key);
   return result;
}

// ---- Nodes --------------------------------------------------------------------------------------

ActionMap::DeviceMap* ActionMap::findDeviceMap(U32 deviceType, U32 deviceInstance) const
{
   // The instance must be equal as well, so a binding on mouse0 does not answer for mouse1. Null
   // means that nothing was ever bound for the device.
   for (DeviceMap* deviceMap : mDeviceMaps)
      if (deviceMap->deviceType == deviceType && deviceMap->deviceInst == deviceInstance)
         return deviceMap;
   return nullptr;
}

// Finds or creates the node to be bound. The pointer leads into the device's node vector, so it
// must not be kept across a later insertion or removal.
ActionMap::Node* ActionMap::getNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action)
{
   DeviceMap* deviceMap = findDeviceMap(deviceType, deviceInstance);
   if (!deviceMap)
   {
      // Owned by this map until its destructor. It stays in the list even when its last node is
      // unbound.
      deviceMap = engineNew<DeviceMap>();
      deviceMap->deviceType = deviceType;
      deviceMap->deviceInst = deviceInstance;
      mDeviceMaps.push_back(deviceMap);
   }
   modifiers = normalizeModifiers(modifiers);
   // An exact match without the InputAnyKey rule of findNode, so binding a single key adds its own
   // node and does not overwrite the any-key one.
   for (Node& node : deviceMap->nodeMap)
      if (node.modifiers == modifiers && node.action == action)
         return &node;

   // Zeroed first, so both command texts are null and the callers can pass a new node to
   // freeNodeTexts.
   Node node{};
   node.modifiers = modifiers;
   node.action = action;
   node.scaleFactor = 1.0f;
   node.consoleFunction = StringTable->insert("");
   deviceMap->nodeMap.push_back(node);
   return &deviceMap->nodeMap.last();
}

const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const
{
   const DeviceMap* deviceMap = findDeviceMap(deviceType, deviceInstance);
   if (!deviceMap)
      return nullptr;
   modifiers = normalizeModifiers(modifiers);
   for (const Node& node : deviceMap->nodeMap)
   {
      if (node.modifiers != modifiers)
         continue;
      // An InputAnyKey node answers for codes 33 to 126 under the same modifiers. The first match
      // in table order is returned, so it matters which of an any-key and a single-key node was
      // added first.
      if (node.action == action || (node.action == InputAnyKey && action >= 33 && action <= 126))
         return &node;
   }
   return nullptr;
}

const ActionMap::Node* ActionMap::findNodeForEvent(const InputEvent* event, U32 action) const
{
   // A binding for the held modifiers comes first; only if there is none does the plain one
   // answer. With "w" bound and nothing on "shift w", pressing w with shift held still runs the
   // binding of "w".
   const Node* node = findNode(event->deviceType, event->deviceInstance, event->modifiers, action);
   if (!node && event->modifiers)
      node = findNode(event->deviceType, event->deviceInstance, 0, action);
   return node;
}

void ActionMap::removeFunctionBindings(const char* function)
{
   for (DeviceMap* deviceMap : mDeviceMaps)
   {
      Vector<Node>& nodes = deviceMap->nodeMap;
      // The index does not advance after an erase, because the next node has moved into the same
      // place.
      for (U32 i = 0; i < nodes.size();)
      {
         // Command bindings carry an empty function name and are passed over.
         if (!(nodes[i].flags & BindCommand) && strcasecmp(nodes[i].consoleFunction, function) == 0)
         {
            freeNodeTexts(nodes[i]);
            nodes.erase(i);
         }
         else
            i++;
      }
   }
}

// ---- Binding ------------------------------------------------------------------------------------

bool ActionMap::processBind(S32 argc, const char** argv)
{
   // Everything is parsed before the table is touched, so a refused bind leaves the map as it was.
   // argv[0] is the device, argv[1] the input and the last entry the function; what lies between
   // is optional.
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(argv[0], deviceType, deviceInst))
   {
      Con::printf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor description;
   if (!createEventDescriptor(argv[1], &description))
   {
      Con::printf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 deadZoneBegin = 0.0f, deadZoneEnd = 0.0f, scale = 1.0f;
   // Three arguments mean no modifier spec. With more, argv[2] holds the letters, in any order,
   // and unknown letters are skipped.
   if (argc != 3)
   {
      const char* flagText = argv[2];
      for (const char* p = flagText; *p; p++)
      {
         switch (*p)
         {
            case 'D': case 'd': flags |= HasDeadZone; break;
            case 'I': case 'i': flags |= Inverted; break;
            case 'S': case 's': flags |= HasScale; break;
            case 'R': case 'r': flags |= Ranged; break;
            default: break;
         }
      }
      // The values follow in a fixed order, dead zone before scale, whatever the order of the
      // letters. For joystick0, xaxis, "SD", "-0.1 0.1", 2, turn, argc is 6: next goes from 3 to 4
      // to 5, which is argc - 1, and the bind is accepted.
      S32 next = 3;
      if ((flags & HasDeadZone) && next < argc - 1)
      {
         std::sscanf(argv[next], "%g %g", &deadZoneBegin, &deadZoneEnd);
         next++;
      }
      else if (flags & HasDeadZone)
         next = argc;  // no room for the values: refused below
      if ((flags & HasScale) && next < argc - 1)
      {
         scale = F32(std::atof(argv[next]));
         next++;
      }
      else if (flags & HasScale)
         next = argc;
      // Refuses a missing value as well as a surplus one: exactly the command must be left over.
      if (next != argc - 1)
      {
         Con::printf("Improperly specified bind for key: %s", flagText);
         return false;
      }
   }

   const char* command = argv[argc - 1];
   // Keeps a function on at most one input of this map, so binding it to a new key takes it off
   // the old one. An empty name is exempt, as it would otherwise remove the other bindings to an
   // empty function.
   if (*command)
      removeFunctionBindings(command);

   // Must come after the removal above, which may erase from the same vector and would leave an
   // earlier pointer on the wrong node.
   Node* node = getNode(deviceType, deviceInst, description.flags, description.eventCode);
   // The node may have been a command binding before; its texts go, and the new flags clear
   // BindCommand.
   freeNodeTexts(*node);
   node->flags = flags;
   node->deadZoneBegin = deadZoneBegin;
   node->deadZoneEnd = deadZoneEnd;
   node->scaleFactor = scale;
   // An empty command still makes a node, which takes the input without running anything and so
   // keeps it from maps further down.
   node->consoleFunction = StringTable->insert(command);
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd)
{
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst))
   {
      Con::printf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor description;
   if (!createEventDescriptor(action, &description))
   {
      Con::printf("Could not create a description for binding: %s", action);
      return false;
   }
   if (isAxisOrMoveCode(description.eventCode))
   {
      Con::printf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }

   Node* node = getNode(deviceType, deviceInst, description.flags, description.eventCode);
   freeNodeTexts(*node);
   // The only flag, so no inversion, scale or dead zone of an earlier function binding lives on.
   node->flags = BindCommand;
   node->deadZoneBegin = 0.0f;
   node->deadZoneEnd = 0.0f;
   node->scaleFactor = 1.0f;
   // A command binding calls no function, on make or on break.
   node->consoleFunction = StringTable->insert("");
   // Missing commands become empty strings. The node owns both copies until freeNodeTexts releases
   // them.
   node->makeConsoleCommand = strDuplicate(makeCmd ? makeCmd : "");
   node->breakConsoleCommand = strDuplicate(breakCmd ? breakCmd : "");
   return true;
}

bool ActionMap::processUnbind(const char* device, const char* action)
{
   U32 deviceType, deviceInst;
   EventDescriptor description;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &description))
      return false;
   DeviceMap* deviceMap = findDeviceMap(deviceType, deviceInst);
   // False stands for text that cannot be parsed or a device without a table. Once there is a
   // table the result is true, whether or not a node matched.
   if (!deviceMap)
      return false;
   U32 modifiers = normalizeModifiers(description.flags);
   Vector<Node>& nodes = deviceMap->nodeMap;
   for (U32 i = 0; i < nodes.size();)
   {
      // Exact match only: an any-key binding is not removed through one of the keys it covers. A
      // release already pending for the input stays in the break table.
      if (nodes[i].modifiers == modifiers && nodes[i].action == description.eventCode)
      {
         freeNodeTexts(nodes[i]);
         nodes.erase(i);
      }
      else
         i++;
   }
   return true;
}

// ---- Queries ----------------------------------------------------------------------------------------

const ActionMap::Node* ActionMap::findNode(const char* device, const char* action)
{
   U32 deviceType, deviceInst;
   EventDescriptor description;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &description))
      return nullptr;
   // Queries use the lookup of dispatch, so an any-key node can answer for a single key. The
   // fallback to a binding without modifiers is not applied here.
   return findNode(deviceType, deviceInst, description.flags, description.eventCode);
}

const char* ActionMap::getBinding(const char* command)
{
   for (const DeviceMap* deviceMap : mDeviceMaps)
      for (const Node& node : deviceMap->nodeMap)
      {
         // Only function bindings can be asked for by name; the texts of command bindings are not
         // searched.
         if ((node.flags & BindCommand) || strcasecmp(node.consoleFunction, command) != 0)
            continue;
         char device[32], key[32];
         if (!getDeviceName(deviceMap->deviceType, deviceMap->deviceInst, device, sizeof(device)) ||
             !getKeyString(node.action, key, sizeof(key)))
            return "";
         const char* prefix = getModifierString(node.modifiers);
         // The extra 2 is for the tab and the terminator: "keyboard", "ctrl " and "s" need 8 + 5 +
         // 1 + 2 = 16.
         U32 size = U32(std::strlen(device) + std::strlen(prefix) + std::strlen(key) + 2);
         char* result = Con::getReturnBuffer(size);
         std::snprintf(result, size, "%s\t%s%s", device, prefix, key);
         return result;
      }
   return "";
}

const char* ActionMap::getCommand(const char* device, const char* action)
{
   const Node* node = findNode(device, action);
   if (!node)
      return "";
   // The form of the answer depends on the kind of binding: a bare function name, or the make and
   // break texts with a tab between them.
   if (!(node->flags & BindCommand))
      return node->consoleFunction;
   const char* make = node->makeConsoleCommand ? node->makeConsoleCommand : "";
   const char* brk = node->breakConsoleCommand ? node->breakConsoleCommand : "";
   U32 size = U32(std::strlen(make) + std::strlen(brk) + 2);
   char* result = Con::getReturnBuffer(size);
   std::snprintf(result, size, "%s\t%s", make, brk);
   return result;
}

bool ActionMap::isInverted(const char* device, const char* action)
{
   const Node* node = findNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return false;
   }
   return (node->flags & Inverted) != 0;
}

F32 ActionMap::getScale(const char* device, const char* action)
{
   const Node* node = findNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return 1.0f;
   }
   // 1 is the neutral factor, so a caller can multiply by the result whether or not a scale was
   // bound.
   return (node->flags & HasScale) ? node->scaleFactor : 1.0f;
}

const char* ActionMap::getDeadZone(const char* device, const char* action)
{
   const Node* node = findNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return "";
   }
   // "0 0" means bound without a dead zone, while the empty string above means not bound at all.
   if (!(node->flags & HasDeadZone))
      return "0 0";
   char* result = Con::getReturnBuffer(64);
   std::snprintf(result, 64, "%g %g", F64(node->deadZoneBegin), F64(node->deadZoneEnd));
   return result;
}

// ---- Input-map files ------------------------------------------------------------------------------

bool ActionMap::writeBindings(Stream* stream, bool console)
{
   // The console listing names an unnamed map by its id.
   const char* mapName = getName() && *getName() ? getName() : getIdString();
   // One line of script for each node. The stream is used only when console is false, so the
   // listing may pass null.
   for (const DeviceMap* deviceMap : mDeviceMaps)
      for (const Node& node : deviceMap->nodeMap)
      {
         char device[32], key[32];
         // A node whose device or key has no name is left out, and the rest is still written.
         if (!getDeviceName(deviceMap->deviceType, deviceMap->deviceInst, device, sizeof(device)))
            continue;
         if (!getKeyString(node.action, key, sizeof(key)))
            continue;

         std::string line;
         if (console)
            line += mapName;
         else
            appendName(line, mapName);
         line += (node.flags & BindCommand) ? ".bindCmd(" : ".bind(";
         line += device;
         line += ", \"";
         line += getModifierString(node.modifiers);
         // The listing shows texts as they are. The file gets them escaped, because it must parse
         // as script again.
         if (console)
            line += key;
         else
            appendEscaped(line, key);
         line += '"';

         // Together with the values below this yields what processBind reads, for example:
         // moveMap.bind(joystick0, "xaxis", SD, "-0.1 0.1", 2, turn); Command bindings carry none
         // of these flags and go straight to their texts.
         if (node.flags & (Ranged | HasScale | HasDeadZone | Inverted))
         {
            line += ", ";
            if (node.flags & HasScale)
               line += 'S';
            if (node.flags & Ranged)
               line += 'R';
            if (node.flags & HasDeadZone)
               line += 'D';
            if (node.flags & Inverted)
               line += 'I';
         }
         char number[64];
         // Dead zone before scale, the order in which processBind takes the values; swapping the
         // two blocks would make saved maps load wrongly.
         if (node.flags & HasDeadZone)
         {
            std::snprintf(number, sizeof(number), ", \"%g %g\"", F64(node.deadZoneBegin), F64(node.deadZoneEnd));
            line += number;
         }
         if (node.flags & HasScale)
         {
            std::snprintf(number, sizeof(number), ", %g", F64(node.scaleFactor));
            line += number;
         }
         if (node.flags & BindCommand)
         {
            // Both texts are written even when empty, since bindCmd takes exactly four arguments.
            for (const char* command : {node.makeConsoleCommand, node.breakConsoleCommand})
            {
               line += ", \"";
               if (command && console)
                  line += command;
               else if (command)
                  appendEscaped(line, command);
               line += '"';
            }
         }
         else
         {
            line += ", ";
            if (console)
               line += node.consoleFunction;
            else
               appendName(line, node.consoleFunction);
         }
         line += ");";

         if (console)
            Con::printf("%s", line.c_str());
         else
         {
            line += '\n';
            // The first failed write ends the loop, and dumpActionMap reports it.
            if (!stream->write(U32(line.size()), line.data()))
               return false;
         }
      }
   return true;
}

void ActionMap::dumpActionMap(const char* fileName, bool append)
{
   // Without a file name the bindings go to the console, which works for unnamed maps too.
   if (!fileName || !*fileName)
   {
      writeBindings(nullptr, true);
      return;
   }

   // Without a name the written script could not recreate the map.
   if (!getName() || !*getName())
   {
      Con::errorf("ActionMap::save - the map has no name.");
      return;
   }

   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
   {
      Con::errorf("Unable to open file '%s' for writing.", fileName);
      return;
   }

   FileStream stream;
   FileAccessMode mode = append ? File::SaveAppend : File::Write;
   bool opened = ResourceManager::openForWrite(path, stream, mode);
   if (!opened)
   {
      Con::errorf("Unable to open file '%s' for writing.", path);
      return;
   }
   // Moves behind the existing content, so that this map's block follows it.
   if (append)
      stream.setPosition(stream.getStreamSize());

   std::string head;
   if (!append)
      head += "// Quoril Input Map File\n";
   // Running the file replaces a map of the same name instead of adding to it: if
   // (isObject(moveMap)) moveMap.delete(); and then new ActionMap(moveMap); come before the
   // bindings.
   head += "if (isObject(";
   appendName(head, getName());
   head += ")) ";
   appendName(head, getName());
   head += ".delete();\nnew ActionMap(";
   appendName(head, getName());
   head += ");\n";

   // Bindings are written only if the head was. finish receives the outcome so far and its own
   // result decides whether an error is shown.
   bool ok = stream.write(U32(head.size()), head.data()) && writeBindings(&stream, false);
   ok = stream.finish(ok);
   if (!ok)
      Con::errorf("ActionMap::save - could not write '%s'.", path);
}

// ---- Dispatch ----------------------------------------------------------------------------------------

bool ActionMap::processAction(const InputEvent* event)
{
   // True means this map has dealt with the event and the search for a map ends; false passes it
   // on.
   switch (event->action)
   {
      case InputActionMake:
      {
         const Node* node = findNodeForEvent(event, event->objectInstance);
         if (!node)
            return false;
         F32 value = applyButtonValue(event->value, node->flags, node->deadZoneBegin, node->deadZoneEnd,
                                      node->scaleFactor);
         // The release is recorded before any script runs: the script may unbind the
         // node or delete this map. Nothing of this map is touched after the call.
         enterBreak(this, event, node);
         if (node->flags & BindCommand)
         {
            if (node->makeConsoleCommand && *node->makeConsoleCommand)
               evaluateCommand(node->makeConsoleCommand,
                               {getName(), getId(), event->deviceType, event->deviceInstance, node->modifiers,
                                node->action, "down"});
         }
         else if (*node->consoleFunction)
            callFunction(node->consoleFunction, value,
                         {getName(), getId(), event->deviceType, event->deviceInstance, node->modifiers, node->action,
                          "down"});
         // Reached also when the binding is empty, so such a node blocks the input for the maps
         // that come later.
         return true;
      }

      case InputActionMove:
      {
         // Moves are looked up by object type, unlike makes, which use the object instance. They
         // leave no break entry, as there is no release to wait for.
         const Node* node = findNodeForEvent(event, event->objectType);
         if (!node)
            return false;
         // Inverting is a change of sign here, not the 1 - value used for buttons, and Ranged has
         // no effect.
         F32 value = event->value;
         if (node->flags & Inverted)
            value = -value;
         if (node->flags & HasScale)
            value *= node->scaleFactor;
         // Mouse movement is never zeroed, whatever the binding says. For other devices the limits
         // apply to the value after inversion and scaling.
         if (event->deviceType != MouseDeviceType && (node->flags & HasDeadZone) && value >= node->deadZoneBegin &&
             value <= node->deadZoneEnd)
            value = 0.0f;
         if (*node->consoleFunction)
            callFunction(node->consoleFunction, value,
                         {getName(), getId(), event->deviceType, event->deviceInstance, node->modifiers, node->action,
                          "move"});
         return true;
      }

      case InputActionBreak:
      {
         // Looks in the shared table and not in this map's nodes, so whichever map is offered the
         // break first completes it, even if another one handled the make.
         S32 index = findBreakEntry(event->deviceType, event->deviceInstance, event->objectInstance);
         // No make was handled for this input, or the table has been cleared since, so the release
         // is declined.
         if (index < 0)
            return false;
         // Taken out of the table before the script runs, which may press keys itself.
         std::vector<BreakEntry>& table = breakTable();
         // Moved into a local before the erase. The script may add entries or clear the table, and
         // a reference into it would then dangle.
         BreakEntry entry = std::move(table[size_t(index)]);
         table.erase(table.begin() + index);
         // Uses the settings recorded at the make. A ranged binding turns a release value of 0
         // into 0 * 2 - 1 = -1.
         F32 value = applyButtonValue(event->value, entry.flags, entry.deadZoneBegin, entry.deadZoneEnd,
                                      entry.scaleFactor);
         // An empty name means a command binding, or a binding to nothing, which ends here without
         // a call.
         if (!entry.function || !*entry.function)
         {
            if (entry.hasBreakCommand && !entry.breakCommand.empty())
               evaluateCommand(entry.breakCommand, {entry.mapName, entry.mapId, entry.deviceType, entry.deviceInst,
                                                    entry.modifiers, entry.objectInst, "up"});
         }
         else
            callFunction(entry.function, value,
                         {entry.mapName, entry.mapId, entry.deviceType, entry.deviceInst, entry.modifiers,
                          entry.objectInst, "up"});
         return true;
      }

      default:
         return false;
   }
}

// ---- The active maps ------------------------------------------------------------------------------------

namespace {

// A plain slot cleared by the map's deletion: nothing to tear down at process exit.
SimObject* gGlobalActionMap = nullptr;

}  // namespace

void ActionMap::createGlobalActionMap()
{
   SimSet* active = Sim::getActiveActionMapSet();
   // Needs the active set to exist, and does nothing when there is already a global map, so
   // repeated calls are harmless.
   if (!active || gGlobalActionMap)
      return;
   ActionMap* map = new ActionMap;
   map->assignName("GlobalActionMap");
   if (!map->registerObject())
   {
      // Registration failed, so the object is still owned here and is deleted directly.
      delete map;
      Con::errorf("ActionMap::createGlobalActionMap - could not register GlobalActionMap.");
      return;
   }
   active->pushObject(map);
   gGlobalActionMap = map;
   // Hands over the address of the slot, so that deleting the map sets it to null and a new one
   // can then be created.
   map->registerReference(&gGlobalActionMap);
}

ActionMap* ActionMap::getGlobalActionMap()
{
   // The cast holds because createGlobalActionMap is the only place that fills the slot, and it
   // stores an ActionMap.
   return static_cast<ActionMap*>(gGlobalActionMap);
}

bool ActionMap::handleEventGlobal(const InputEvent* event)
{
   ActionMap* map = getGlobalActionMap();
   SimSet* active = Sim::getActiveActionMapSet();
   // Membership is tested for each event, so popping the global map silences it without deleting
   // it.
   if (!map || !active || !active->isMember(map))
      return false;
   return map->processAction(event);
}

bool ActionMap::handleEvent(const InputEvent* event)
{
   SimSet* active = Sim::getActiveActionMapSet();
   if (!active)
      return false;
   ActionMap* global = getGlobalActionMap();
   // A snapshot: a handler may push, pop or delete maps. A map declines without
   // running script, so only a map that handled the event can have changed the set.
   // Reserved up front: a safe pointer must not move once it is registered.
   std::vector<SimObjectPtr<ActionMap>> maps;
   maps.reserve(active->size());
   // Runs from the last member to the first, so the map at the end of the set gets the first
   // chance. The test before the decrement lets an unsigned index end after 0 and skips an empty
   // set.
   for (U32 i = active->size(); i-- > 0;)
   {
      ActionMap* map = dynamic_cast<ActionMap*>(active->at(i));
      // The global map is left out because handleEventGlobal serves it; listed here it could be
      // offered the same event twice.
      if (map && map != global)
         maps.push_back(SimObjectPtr<ActionMap>(map));
   }
   for (SimObjectPtr<ActionMap>& map : maps)
      if (map && map->processAction(event))
         return true;
   return false;
}

void ActionMap::clearBreakTable()
{
   // Forgets pending releases without running them. A key still held at this point then has its
   // break declined.
   breakTable().clear();
}

U32 ActionMap::getPendingBreakCount()
{
   // Counts inputs whose make was handled and whose break is still due, over all maps together.
   return U32(breakTable().size());
}

namespace {

// Adapter that lets EngineServices reach the static methods of ActionMap through an interface. It
// holds no state of its own.
class ActionMapRouting : public ActionMapService
{
public:
   void createGlobalActionMap() override { ActionMap::createGlobalActionMap(); }
   bool processGlobal(const InputEvent& event) override { return ActionMap::handleEventGlobal(&event); }
   bool processActive(const InputEvent& event) override { return ActionMap::handleEvent(&event); }
};

ActionMapRouting gActionMapRouting;

// Attached during static initialisation, before the shell starts.
struct Attach
{
   // Passes the address of a static object, so nobody has to free it. gActionMapRouting is defined
   // above this object and is therefore initialised before it.
   Attach() { EngineServices::setActionMaps(&gActionMapRouting); }
} gAttach;

}  // namespace

// ---- Script interface -------------------------------------------------------------------------------------

ConsoleMethod(ActionMap, bind, void, 5, 10, "actionMap.bind( device, action, [modifier spec, mod...], command )")
{
   // Skips the two leading entries, which are not bind arguments, so processBind sees a count of 3
   // to 8 with the device at 0. Its result is dropped; a script learns of a failure only from the
   // console message.
   object->processBind(argc - 2, argv + 2);
}

ConsoleMethod(ActionMap, bindCmd, void, 6, 6, "actionMap.bindCmd( device, action, makeCmd, breakCmd )")
{
   object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, void, 4, 4, "actionMap.unbind( device, action )")
{
   // The result is dropped here too, so unbinding something that was never bound passes silently.
   object->processUnbind(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, save, void, 2, 4, "actionMap.save( [fileName], [append] )")
{
   // A null name selects the console listing in dumpActionMap.
   const char* fileName = argc > 2 ? argv[2] : nullptr;
   bool append = argc > 3 ? strToBool(argv[3]) : false;
   object->dumpActionMap(fileName, append);
}

ConsoleMethod(ActionMap, push, void, 2, 2, "actionMap.push()")
{
   if (SimSet* active = Sim::getActiveActionMapSet())
      active->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "actionMap.pop()")
{
   // Takes out this very map, wherever it stands in the set, not whichever was pushed last.
   if (SimSet* active = Sim::getActiveActionMapSet())
      active->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "actionMap.getBinding( command )")
{
   return object->getBinding(argv[2]);
}

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "actionMap.getCommand( device, action )")
{
   return object->getCommand(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "actionMap.isInverted( device, action )")
{
   return object->isInverted(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getScale, F32, 4, 4, "actionMap.getScale( device, action )")
{
   return object->getScale(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "actionMap.getDeadZone( device, action )")
{
   return object->getDeadZone(argv[2], argv[3]);
}
