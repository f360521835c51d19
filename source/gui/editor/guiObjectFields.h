#pragma once
// The property inspector: every persistent field of one object as an editable row,
// in collapsible groups (one per field group of the class, "General" for the fields
// outside any group, "Dynamic Fields" for the object's dynamic fields).
//
//   inspector and groups ....... guiObjectFields.cpp
//   rows ....................... guiObjectFieldRow.cpp
//   script methods ............. guiObjectFieldsFunctions.cpp
#include "console/objects/consoleObject.h"
#include "console/objects/simBase.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/guiTickCtrl.h"

#include <string>
#include <vector>

class GuiInspectorGroup;
class GuiInspectorField;
class GuiPopUpMenuCtrl;
class GuiTextEditCtrl;

namespace InspectorText {
/// The text with its quotes, backslashes and control characters escaped, ready to
/// stand between double quotes in script text.
std::string escaped(const char* text);
/// printf into a string of any length.
std::string formatText(const char* format, ...) ENGINE_PRINTF(1, 2);
/// Adds the names to the pop-up with id 0, sorted without letter case, last first.
void addNamesDescending(GuiPopUpMenuCtrl* menu, std::vector<std::string> names);
/// A letter or '_', then letters, digits and '_'.
bool isPlainIdentifier(const char* text);
}  // namespace InspectorText

class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

public:
   GuiInspector();

   /// Shows the object's fields; the same object again refreshes the values. Nothing
   /// happens outside a canvas.
   void inspect(SimObject* object);
   /// Deletes every group.
   void deleteGroups();
   /// Whether a registered group is shown.
   bool hasGroups();
   SimObject* getInspectObject() const { return mTarget; }
   /// The groups, in creation order (they are children of the inspector).
   Vector<GuiInspectorGroup*> getGroups();
   /// The group of a caption (no letter case), or null.
   GuiInspectorGroup* findGroup(const char* caption);

   DECLARE_CONOBJECT(GuiInspector);

private:
   SimObjectPtr<SimObject> mTarget;

   /// Makes, registers and adds a group; null when it fails to register.
   GuiInspectorGroup* addGroup(GuiInspectorGroup* group, const char* caption);
};

class GuiInspectorGroup : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiInspectorGroup();
   ~GuiInspectorGroup() override;
   static void initPersistFields();

   void setup(SimObject* target, const char* caption, GuiInspector* owner);

   virtual S32 getExpandedHeight();
   /// The row class of a console type, or null for a plain row.
   virtual GuiInspectorField* createFieldRow(S32 typeId);
   virtual GuiInspectorField* findFieldRow(const char* name);
   virtual bool buildRows();

   bool onAdd() override;
   void layoutOnResize(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void processTick() override;
   void interpolateTick(F32) override {}
   void advanceTime(F32) override {}

   /// Starts an animation towards the height, unless one runs or it is the height now.
   void animateToHeight(S32 height);
   /// One animation step.
   void tickAnimation();

   StringTableEntry getCaption() const { return mCaption; }
   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   S32 getHeaderHeight() const { return mHeaderHeight; }
   S32 getIndent() const { return mIndent; }
   GuiStackControl* getRowStack() const { return mStack; }
   GuiInspector* getInspector() const { return mOwner; }
   SimObject* getTarget() const { return mTarget; }
   /// The rows (children of the row stack), in order.
   Vector<GuiInspectorField*> getRows() const;
   S32 getRowCount() const;

   DECLARE_CONOBJECT(GuiInspectorGroup);

protected:
   StringTableEntry mCaption;
   S32 mIndent;
   S32 mHeaderHeight;
   bool mExpanded;
   bool mAnimating;
   bool mCollapsing;
   S32 mAnimateDestHeight;
   S32 mAnimateStep;
   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mOwner;
   SimObjectPtr<GuiStackControl> mStack;

   /// Registers the row and appends it to the row stack; false (row deleted) when it
   /// fails to register.
   bool addRow(GuiInspectorField* row);
   /// Fills the group box, the rows' background, the caption and the expander;
   /// false without a font.
   bool renderGroup(Point2I offset);
   /// The header test of a click; true when it started an animation.
   bool clickHeader(const GuiEvent& event);
   /// Makes the row of one field element: typed, else plain.
   GuiInspectorField* makeRow(const AbstractClassRep::Field* field, const char* index);
};

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   S32 getExpandedHeight() override;
   bool buildRows() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;

   /// The target's dynamic field of that name (no letter case), or null.
   DynamicFieldDictionary::Entry* findDynamicEntry(const char* name);
   GuiInspectorField* findDynamicRow(const char* name);
   /// Gives the target a "NewDynamicField" and shows it in a new row.
   void addDynamicField();
   /// Deletes every row (safely, even from a row's own command).
   void clearRows();

   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);
};

class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiInspectorField();
   GuiInspectorField(GuiInspectorGroup* group, SimObject* target, const AbstractClassRep::Field* field);
   ~GuiInspectorField() override;

   virtual void setTargetObject(SimObject* object);
   virtual void setOwnerGroup(GuiInspectorGroup* group);
   virtual void bindField(const AbstractClassRep::Field* field, const char* arrayIndex);
   virtual GuiControl* createEditControl();
   virtual void showValue(const char* text);
   virtual const char* getFieldName();
   virtual void applyValue(const char* text);
   virtual const char* readValue();

   bool onAdd() override;
   void layoutOnResize(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// Without a tooltip of its own, a row whose caption its column cuts shows the
   /// whole caption as its tooltip.
   bool renderTooltip(Point2I hoverPos, const char* tipText = nullptr) override;

   StringTableEntry getCaption() const { return mCaption; }
   GuiControl* getEditControl() const { return mEdit; }
   GuiInspectorGroup* getOwnerGroup() const { return mGroup; }
   SimObject* getTargetObject() const { return mTarget; }
   const AbstractClassRep::Field* getField() const { return mField; }
   /// "IE_<class>_<target id>_Field".
   std::string editControlName(const GuiControl* edit) const;

   DECLARE_CONOBJECT(GuiInspectorField);

protected:
   StringTableEntry mCaption;
   SimObjectPtr<GuiInspectorGroup> mGroup;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mField;
   StringTableEntry mArrayIndex;
   SimObjectPtr<GuiControl> mEdit;
   std::string mFieldName;

   /// Width of the caption column.
   S32 captionWidth() const { return S32(0.35f * F32(mBounds.extent.x)); }
   /// Left margin of the caption text in its column.
   static const S32 CaptionMargin = 6;
   /// Whether the caption text runs past its column.
   bool captionIsCut() const;
   /// The value box in row coordinates.
   RectI valueBox() const;
   /// Registers the control under the name and adds it as a child.
   void adoptControl(GuiControl* control, const char* name);
   /// Outlines and fills the caption and value boxes.
   void renderBoxes(Point2I offset);
   S32 targetId() const;
   S32 inspectorId() const;
};

class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDynamicField();
   GuiInspectorDynamicField(GuiInspectorGroup* group, SimObject* target, StringTableEntry fieldName);

   const char* getFieldName() override;
   const char* readValue() override;
   void applyValue(const char* text) override;
   bool onAdd() override;
   void layoutOnResize(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The name edit and the delete button.
   void createRenameControl();
   void renameField(const char* newName);

   GuiTextEditCtrl* getRenameControl() const;

protected:
   /// Tab goes from the name box to the value box.
   GuiControl* tabOrderChild(U32 index) override;

private:
   /// Points the delete button at the field shown now.
   void updateDeleteCommand();

public:

   DECLARE_CONOBJECT(GuiInspectorDynamicField);

private:
   SimObjectPtr<GuiControl> mRenameEdit;
   SimObjectPtr<GuiControl> mDeleteButton;
   /// The field shown; looked up in the target's dictionary when used.
   StringTableEntry mEntryName;
};

class GuiInspectorDatablockField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDatablockField();
   /// The datablock class offered, by name (no letter case).
   void setClassName(const char* className);
   GuiControl* createEditControl() override;

   DECLARE_CONOBJECT(GuiInspectorDatablockField);

private:
   AbstractClassRep* mDesiredClass;
};
