#pragma once
// Action maps: bindings from input events (keys, mouse buttons and axes, joystick
// buttons, axes and hats, with modifier keys) to script. A binding either calls a
// global script function with the event's value, or evaluates one script text on
// press and another on release. Maps are pushed onto "ActiveActionMapSet" and can be
// written out as script text that recreates them.
#include "console/objects/simBase.h"
#include "platform/tVector.h"
#include "platform/event.h"

class Stream;

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   /// Bits of Node::flags.
   enum NodeFlags : U32
   {
      Ranged = 0x01,       ///< value := value * 2 - 1
      HasScale = 0x02,
      HasDeadZone = 0x04,
      Inverted = 0x08,
      BindCommand = 0x10,  ///< make and break commands instead of a function
   };

   /// Normalised modifier flags: either side of a modifier sets both bits.
   enum ModifierFlags : U32
   {
      ModShift = 0x03,
      ModControl = 0x0C,
      ModAlt = 0x30,
      ModOption = 0xC0,
   };

   /// Object types of an event description.
   enum DescriptionType : U8
   {
      DescButton = 2,
      DescAxisOrPov = 3,
      DescKey = 10,
   };

   /// Longest binding text accepted (characters).
   static const U32 MaxBindingTextLength = 255;

   /// One binding.
   struct Node
   {
      U32 modifiers;
      U32 action;
      U32 flags;
      F32 deadZoneBegin;
      F32 deadZoneEnd;
      F32 scaleFactor;
      StringTableEntry consoleFunction;  ///< interned; may be empty
      char* makeConsoleCommand;          ///< engine heap; command bindings only
      char* breakConsoleCommand;
   };

   /// The bindings of one device.
   struct DeviceMap
   {
      U32 deviceType;
      U32 deviceInst;
      Vector<Node> nodeMap;
   };

   /// A parsed binding text.
   struct EventDescriptor
   {
      U8 flags;       ///< normalised modifier flags
      U8 eventType;   ///< DescriptionType
      U16 eventCode;
   };

   ActionMap();
   ~ActionMap() override;

   /// Files the map in "ActionMapGroup".
   bool onAdd() override;

   // ---- Bindings -------------------------------------------------------------------
   /// bind(device, action, [flags, flag values...], command); argv holds those texts.
   bool processBind(S32 argc, const char** argv);
   bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
   bool processUnbind(const char* device, const char* action);

   /// The node of (device, action) as a make event finds it, without the retry
   /// without modifiers; null when the texts do not parse or nothing is bound.
   const Node* findNode(const char* device, const char* action);
   /// "device\tmodifiers key" of the first function binding of command; "" when none.
   const char* getBinding(const char* command);
   /// "make\tbreak" of a command binding, else the function name; "" when not bound.
   const char* getCommand(const char* device, const char* action);
   bool isInverted(const char* device, const char* action);
   F32 getScale(const char* device, const char* action);
   const char* getDeadZone(const char* device, const char* action);

   /// Writes the bindings as script text to the file, or prints them to the
   /// console when fileName is null or empty.
   void dumpActionMap(const char* fileName, bool append);

   /// Offers an input event to this map; true when it handled it. The bound script
   /// may unbind, pop or delete this map.
   bool processAction(const InputEvent* event);

   U32 getDeviceMapCount() const { return mDeviceMaps.size(); }
   const DeviceMap* getDeviceMap(U32 index) const { return index < mDeviceMaps.size() ? mDeviceMaps[index] : nullptr; }

   // ---- Names --------------------------------------------------------------------------
   /// Parses "keyboard", "mouseN" or "joystickN" (case ignored); false otherwise.
   static bool getDeviceTypeAndInstance(const char* deviceName, U32& deviceType, U32& deviceInstance);
   /// "mouse%d", "keyboard" or "joystick%d"; false, with an error, for other types.
   static bool getDeviceName(U32 deviceType, U32 deviceInstance, char* buffer, U32 bufferSize);
   /// The binding name of a key or object code; false, with an error, when it has none.
   static bool getKeyString(U32 action, char* buffer, U32 bufferSize);
   /// The prefix written before a key name for these modifier flags ("shift-ctrl " ...).
   static const char* getModifierString(U32 modifiers);
   /// Parses a binding text ("ctrl-shift a", "space", "button1", "xaxis"...).
   static bool createEventDescriptor(const char* text, EventDescriptor* description);
   /// The binding text of an event: modifier prefix and key name; "" when the key has no
   /// name. The text is in a console return buffer.
   static const char* describeInputEvent(const InputEvent& event);
   /// Sets both bits of every modifier any of whose bits is set.
   static U32 normalizeModifiers(U32 modifiers);

   // ---- The active maps ------------------------------------------------------------------
   /// Creates "GlobalActionMap" and pushes it onto "ActiveActionMapSet".
   static void createGlobalActionMap();
   static ActionMap* getGlobalActionMap();
   /// Offers the event to "GlobalActionMap" while it exists and is active.
   static bool handleEventGlobal(const InputEvent* event);
   /// Offers the event to the other active maps, most recently pushed first.
   static bool handleEvent(const InputEvent* event);
   /// Forgets every pending release.
   static void clearBreakTable();
   static U32 getPendingBreakCount();

   DECLARE_CONOBJECT(ActionMap);

private:
   Vector<DeviceMap*> mDeviceMaps;

   DeviceMap* findDeviceMap(U32 deviceType, U32 deviceInstance) const;
   Node* getNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action);
   const Node* findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const;
   /// findNode, then once more without modifiers when there were some.
   const Node* findNodeForEvent(const InputEvent* event, U32 action) const;
   void removeFunctionBindings(const char* function);
   bool writeBindings(Stream* stream, bool console);
};
