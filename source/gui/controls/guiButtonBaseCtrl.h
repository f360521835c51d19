#pragma once
// The behaviour shared by every button: a caption (plain or localised), the press and
// release cycle under the mouse lock, keyboard and accelerator clicks, push, toggle and
// radio types with radio groups among siblings, an on/off state bound to a console
// variable, the profile's button sounds and the script callbacks. Draws nothing itself.
#include "gui/core/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum ButtonType : S32
   {
      ButtonTypePush = 0,
      ButtonTypeCheck = 1,  ///< "ToggleButton"
      ButtonTypeRadio = 2,
   };

   GuiButtonBaseCtrl();
   static void initPersistFields();

   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onAcceleratorDown(U32 index) override;
   void onAcceleratorUp(U32 index) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   /// Toggles or selects by type, then "onClick" and the control's Command.
   void onAction() override;
   void onGroupMessage(GuiControl* sender, S32 message) override;

   void setText(const char* text);
   /// The localised caption whose id the named console variable holds.
   void setTextID(const char* idVariable);
   const char* getText() const { return mButtonText; }
   void setStateOn(bool on);
   bool getStateOn() const { return mStateOn; }
   bool isDepressed() const { return mDepressed; }
   bool isHighlighted() const { return mHighlighted; }
   S32 getButtonType() const { return mButtonType; }

   DECLARE_CONOBJECT(GuiButtonBaseCtrl);

protected:
   StringTableEntry mButtonText;
   StringTableEntry mButtonTextID;
   bool mDepressed;
   bool mHighlighted;
   bool mStateOn;
   S32 mButtonType;
   S32 mRadioGroup;

   /// Focus, the "down" sound, the mouse lock and the pressed state.
   void press();
   /// Unlocks the mouse and clicks when still pressed.
   void release();
   /// The bound variable and the caption id, as at wake.
   void wakeState();
   /// Starts the profile's "soundButtonDown" (down) or "soundButtonOver" sound.
   void playSound(bool down);
   /// Registers the button's persistent fields (group "Misc").
   static void addButtonFields();
};
