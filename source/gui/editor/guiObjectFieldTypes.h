#pragma once
// Inspector rows for particular console types: a drop-down for enumerations and
// profiles, a check box for booleans, a text edit with a browse button for file names
// and colours. Each class binds its console type to itself when it registers.
#include "gui/editor/guiObjectFields.h"

class GuiButtonCtrl;

class GuiInspectorTypeEnum : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void initPersistFields();
   GuiControl* createEditControl() override;
   /// Sets the pop-up's text.
   void showValue(const char* text) override;
   /// Writes the field (no element index) without the inspect notifications.
   void applyValue(const char* text) override;
   const char* readValue() override;
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void initPersistFields();
   GuiControl* createEditControl() override;
   /// The box shows the value as its state (its caption stays empty).
   void showValue(const char* text) override;
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
   typedef GuiInspectorTypeEnum Parent;

public:
   static void initPersistFields();
   GuiControl* createEditControl() override;
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
};

/// A text edit with a "..." button beside it.
class GuiInspectorBrowseField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   ~GuiInspectorBrowseField() override;
   bool onAdd() override;
   void layoutOnResize(const ResizeInfo& info) override;
   GuiControl* getBrowseButton() const { return mBrowseButton; }

protected:
   SimObjectPtr<GuiControl> mBrowseButton;

   /// The edit and the button running command.
   GuiControl* createBrowseEdit(const std::string& command);
   void layoutBrowse();
};

class GuiInspectorTypeFileName : public GuiInspectorBrowseField
{
   typedef GuiInspectorBrowseField Parent;

public:
   static void initPersistFields();
   GuiControl* createEditControl() override;
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
};

class GuiInspectorTypeColor : public GuiInspectorBrowseField
{
   typedef GuiInspectorBrowseField Parent;

public:
   GuiInspectorTypeColor();
   GuiControl* createEditControl() override;
   DECLARE_CONOBJECT(GuiInspectorTypeColor);

protected:
   StringTableEntry mColorFunction;
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorI();
   static void initPersistFields();
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorF();
   static void initPersistFields();
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
};
