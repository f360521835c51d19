// The property inspector natively: one row per element of an array field, the group
// collapse animation step by step, and the profile drop-down sorted descending.
#include "../guiCanvasFixture.h"
#include "../guiWindowFixture.h"

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simManager.h"
#include "gui/core/guiProfileNames.h"
#include "gui/core/guiTypes.h"
#include "gui/controls/guiPopUpMenuCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiObjectFields.h"
#include "gui/editor/guiObjectFieldTypes.h"

#include <cstring>
#include <iterator>
#include <map>
#include <strings.h>

using namespace guiTest;

/// An object with a three-element field.
class InspectedTriple : public SimObject
{
   // initPersistFields() chains through this name, so it has to name the direct base.
   typedef SimObject Parent;

public:
   // Element i starts as 10 * (i + 1), the formula the array test uses to check the text of each
   // row.
   S32 mValues[3] = {10, 20, 30};
   static void initPersistFields()
   {
      Parent::initPersistFields();
      // The count of 3 has to match the length of mValues. The inspector builds its rows from it,
      // named values0, values1 and values2.
      addField("values", TypeS32, FIELD_OFFSET(InspectedTriple, mValues), 3);
   }
   DECLARE_CONOBJECT(InspectedTriple);
};

/// A datablock class, a subclass of it and an object with a field naming one of them.
class InspectTestData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(InspectTestData);
};

// Derives from InspectTestData, so the setter's dynamic_cast accepts it and the drop-down for that
// class has to list it too.
class InspectTestSubData : public InspectTestData
{
   typedef InspectTestData Parent;

public:
   DECLARE_CONOBJECT(InspectTestSubData);
};

// A sibling rather than a subclass of InspectTestData: it sits among the datablocks but must stay
// out of the drop-down.
class InspectTestOtherData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(InspectTestOtherData);
};

DECLARE_CONSOLETYPE(TypeInspectTestDataPtr);
// The string is the class whose datablocks a row of this type offers; subclasses count as well, as
// the CharlieData entry in the last drop-down test shows.
IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeInspectTestDataPtr, "InspectTestData", sizeof(SimObject*))

CONSOLETYPE_GETDATA(TypeInspectTestDataPtr)
{
   // dptr is the address of the field, not the object, hence the cast to a pointer to a pointer.
   SimObject* object = *static_cast<SimObject**>(dptr);
   // A null field and an object without a name both read as an empty string.
   return object && object->getName() ? object->getName() : "";
}

// Looks the object up by name or id. Anything but exactly one argument, a failed lookup or an
// object of another class stores null instead of keeping the old value.
CONSOLETYPE_SETDATA(TypeInspectTestDataPtr)
{
   *static_cast<SimObject**>(dptr) = argc == 1 ? dynamic_cast<InspectTestData*>(Sim::findObject(argv[0])) : nullptr;
}

class InspectedUser : public SimObject
{
   typedef SimObject Parent;

public:
   // Declared as SimObject* because the getter and setter of the console type both access the
   // field through a SimObject**. With a derived pointer type here, those casts would no longer
   // match the field.
   SimObject* mData = nullptr;
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("data", TypeInspectTestDataPtr, FIELD_OFFSET(InspectedUser, mData));
   }
   DECLARE_CONOBJECT(InspectedUser);
};

/// An object with a field name longer than its row's caption column, and a short one.
class InspectedLongNames : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mLong = 1;
   S32 mShort = 2;
   static void initPersistFields()
   {
      Parent::initPersistFields();
      // Long enough to be cut in an inspector 300 wide, while "x" below fits; the tooltip test
      // depends on that contrast.
      addField("worldLimitCallbackOfTheRow", TypeS32, FIELD_OFFSET(InspectedLongNames, mLong));
      addField("x", TypeS32, FIELD_OFFSET(InspectedLongNames, mShort));
   }
   DECLARE_CONOBJECT(InspectedLongNames);
};

IMPLEMENT_CONOBJECT(InspectedTriple);
IMPLEMENT_CONOBJECT(InspectedLongNames);
IMPLEMENT_CONOBJECT_DATABLOCK(InspectTestData);
IMPLEMENT_CONOBJECT_DATABLOCK(InspectTestSubData);
IMPLEMENT_CONOBJECT_DATABLOCK(InspectTestOtherData);
IMPLEMENT_CONOBJECT(InspectedUser);

namespace {

class GuiInspectorTest : public GuiFixture
{
protected:
   // The profile is created first because the inspector names it. Returns null if the script did
   // not produce an inspector, so each test asserts the result before using it.
   GuiInspector* make()
   {
      eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiCanvas(InspectorCanvas) { extent = \"800 600\"; };"
           "new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = \"300 400\"; };"
           "InspectorCanvas.add(Insp);");
      return dynamic_cast<GuiInspector*>(Sim::findObject("Insp"));
   }

   // Gives null when the inspector shows no group of that caption, which the collapse test uses to
   // prove a group is absent.
   static GuiInspectorGroup* group(GuiInspector* inspector, const char* caption)
   {
      return inspector->findGroup(caption);
   }
};

TEST_F(GuiInspectorTest, ArrayFieldGetsOneRowPerElement)
{
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   InspectedTriple* triple = new InspectedTriple();
   ASSERT_TRUE(triple->registerObject("Triple"));
   inspector->inspect(triple);
   GuiInspectorGroup* general = group(inspector, "General");
   ASSERT_TRUE(general);
   Vector<GuiInspectorField*> rows = general->getRows();
   ASSERT_EQ(rows.size(), 3u);
   // Each row carries its element's index in its name and shows that element alone: for i = 1 the
   // name is "values1" and the text "20".
   for (S32 i = 0; i < 3; i++)
   {
      EXPECT_STREQ(rows[i]->getFieldName(), ("values" + std::to_string(i)).c_str());
      auto* edit = dynamic_cast<GuiTextEditCtrl*>(rows[i]->getEditControl());
      ASSERT_TRUE(edit);
      EXPECT_STREQ(edit->getText(), std::to_string(10 * (i + 1)).c_str());
   }
   // Writing through the middle row shows that the index reaches the object: the neighbours must
   // keep 10 and 30.
   rows[1]->applyValue("7");
   EXPECT_EQ(triple->mValues[0], 10);
   EXPECT_EQ(triple->mValues[1], 7);
   EXPECT_EQ(triple->mValues[2], 30);
   // Inspecting again refreshes without new rows.
   triple->mValues[2] = 99;
   // The value was changed behind the inspector's back, so the text can only become "99" if the
   // second inspect reads the object again.
   inspector->inspect(triple);
   rows = general->getRows();
   ASSERT_EQ(rows.size(), 3u);
   EXPECT_STREQ(dynamic_cast<GuiTextEditCtrl*>(rows[2]->getEditControl())->getText(), "99");
   // An inspect of nothing empties the inspector (the target stays); the same object
   // inspected again is shown anew.
   eval("Insp.inspect(0);");
   EXPECT_EQ(inspector->getGroups().size(), 0u);
   inspector->inspect(triple);
   // Looked up by caption again instead of through general, since the inspector dropped its groups
   // in between.
   ASSERT_TRUE(group(inspector, "General"));
   EXPECT_EQ(group(inspector, "General")->getRowCount(), 3);
   EXPECT_TRUE(group(inspector, "Dynamic Fields"));
   triple->deleteObject();
   // Deleting the inspected object has to clear the inspector's reference, or it would be left
   // pointing at freed memory.
   EXPECT_EQ(inspector->getInspectObject(), nullptr);
}

TEST_F(GuiInspectorTest, CollapseAnimatesInHalvingSteps)
{
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   eval("new ScriptObject(Plain);");
   inspector->inspect(Sim::findObject("Plain"));
   // A plain ScriptObject brings no fields for a General group, so that group is left out, while
   // the dynamic one is there even with no rows.
   EXPECT_EQ(group(inspector, "General"), nullptr);
   GuiInspectorGroup* dynamicGroup = group(inspector, "Dynamic Fields");
   ASSERT_TRUE(dynamicGroup);
   EXPECT_EQ(dynamicGroup->getExtent().y, 78);
   // A round starting height set by hand, so that the steps below can be worked out exactly.
   dynamicGroup->setExtent(Point2I(dynamicGroup->getExtent().x, 100));
   dynamicGroup->animateToHeight(18);
   std::vector<S32> heights;
   for (S32 i = 0; i < 3; i++)
   {
      dynamicGroup->processTick();
      heights.push_back(dynamicGroup->getExtent().y);
   }
   // From 100 to 18 is 82. The first tick covers half of it, 41, and lands on 59; the second
   // covers the other 41 and lands on 18; the third finds nothing left to do.
   EXPECT_EQ(heights, (std::vector<S32>{59, 18, 18}));
   EXPECT_FALSE(dynamicGroup->isAnimating());
   EXPECT_FALSE(dynamicGroup->isExpanded());
   // Opening again goes back to the expanded height.
   dynamicGroup->animateToHeight(dynamicGroup->getExpandedHeight());
   // The bound of 10 ticks ends the loop even if the animation never settles; the checks after it
   // then fail instead of the test hanging.
   for (S32 i = 0; i < 10 && dynamicGroup->isAnimating(); i++)
      dynamicGroup->processTick();
   // Back at 78 and not at 100: the height set by hand did not become the expanded height.
   EXPECT_EQ(dynamicGroup->getExtent().y, 78);
   EXPECT_TRUE(dynamicGroup->isExpanded());
}

TEST_F(GuiInspectorTest, ClicksAddAFieldAndToggleTheGroup)
{
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   eval("new ScriptObject(Clicked);");
   SimObject* clicked = Sim::findObject("Clicked");
   inspector->inspect(clicked);
   auto* dynamicGroup = dynamic_cast<GuiInspectorDynamicGroup*>(inspector->findGroup("Dynamic Fields"));
   ASSERT_TRUE(dynamicGroup);
   GuiEvent event;
   // The header right of the expander collapses the group.
   event.mousePoint = dynamicGroup->localToGlobalCoord(Point2I(dynamicGroup->getIndent() + 5, 5));
   dynamicGroup->onMouseDown(event);
   EXPECT_TRUE(dynamicGroup->isAnimating());
   for (S32 i = 0; i < 10 && dynamicGroup->isAnimating(); i++)
      dynamicGroup->processTick();
   EXPECT_FALSE(dynamicGroup->isExpanded());
   EXPECT_EQ(dynamicGroup->getExtent().y, dynamicGroup->getHeaderHeight());
   // Left of the caption column the header does nothing.
   event.mousePoint = dynamicGroup->localToGlobalCoord(Point2I(dynamicGroup->getIndent() - 1, 5));
   // The group is at rest here, so a click that was taken would show up as a new animation.
   dynamicGroup->onMouseDown(event);
   EXPECT_FALSE(dynamicGroup->isAnimating());
   // The rotated "Add Field" strip left of the rows.
   event.mousePoint = dynamicGroup->localToGlobalCoord(Point2I(2, dynamicGroup->getHeaderHeight() + 10));
   // The group is still collapsed, so this point lies below its extent. The click arrives only
   // because the handler is called directly, without the canvas looking for the control under the
   // pointer.
   dynamicGroup->onMouseDown(event);
   EXPECT_STREQ(clicked->getDataField(StringTable->insert("NewDynamicField"), nullptr), "Default Value");
   EXPECT_EQ(dynamicGroup->getRowCount(), 1);
}

TEST_F(GuiInspectorTest, RowsFindTheirProfilesByNameAndWarnOnceWhenMissing)
{
   // A missing profile is reported once per name, so names reported by an earlier test in the same
   // process would otherwise be absent from the output.
   GuiProfileNames::forgetReported();
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   // A control has text, flag, enumeration and profile fields.
   eval("new GuiControl(InspectedCtrl);");
   inspector->inspect(Sim::findObject("InspectedCtrl"));
   // Maps each missing profile's name to the texts printed before the marker, one entry per
   // warning, so the size of an entry is the number of times that name was reported.
   std::map<std::string, std::vector<std::string>> warned;
   const std::string marker = "no profile is named \"";
   for (const std::string& line : lines())
   {
      const size_t at = line.find(marker);
      if (at == std::string::npos)
         continue;
      const size_t start = at + marker.size();
      // The name runs from just after the marker's quote to the next quote. A line such as:
      // GuiTextEditCtrl Foo (12): no profile is named "Bar" files "GuiTextEditCtrl Foo (12): "
      // under Bar.
      warned[line.substr(start, line.find('"', start) - start)].push_back(line.substr(0, at));
   }
   const char* const names[] = {"GuiInspectorFieldProfile", "GuiInspectorTextEditProfile", "InspectorTypeCheckboxProfile",
                                "InspectorTypeEnumProfile"};
   // Checked before the loop because warned[name] would insert an empty entry for a name that was
   // never reported.
   ASSERT_EQ(warned.size(), std::size(names)) << testing::PrintToString(lines());
   for (const char* name : names)
   {
      ASSERT_EQ(warned[name].size(), 1u) << name;
      // The control is named by its class, its name and its id.
      EXPECT_TRUE(warned[name][0].rfind("Gui", 0) == 0 && warned[name][0].find(" (") != std::string::npos &&
                  warned[name][0].find("): ") != std::string::npos)
         << warned[name][0];
   }
   // rfind() with position 0 can only match at the start, so this is a prefix test. The id that
   // ends the control's name is left out, as it varies.
   EXPECT_EQ(warned["GuiInspectorTextEditProfile"][0].rfind("GuiTextEditCtrl IE_GuiTextEditCtrl_", 0), 0u);

   // Defined, they are used, and nothing is reported.
   lines().clear();
   eval("new GuiControlProfile(GuiInspectorFieldProfile) {}; new GuiControlProfile(GuiInspectorTextEditProfile) {};"
        "new GuiControlProfile(InspectorTypeCheckboxProfile) {}; new GuiControlProfile(InspectorTypeEnumProfile) {};"
        "new GuiControl(InspectedAgain);");
   // A different object, because inspecting the same one again would only refresh the rows it
   // already has.
   inspector->inspect(Sim::findObject("InspectedAgain"));
   EXPECT_FALSE(printed("no profile is named")) << testing::PrintToString(lines());
   GuiInspectorGroup* parentGroup = group(inspector, "Parent");
   ASSERT_TRUE(parentGroup);
   GuiInspectorField* row = parentGroup->findFieldRow("Variable");
   ASSERT_TRUE(row);
   EXPECT_EQ(row->getControlProfile(), GuiControlProfile::find("GuiInspectorFieldProfile"));
   // The row and the edit control inside it take different profiles, so both are checked.
   EXPECT_EQ(row->getEditControl()->getControlProfile(), GuiControlProfile::find("GuiInspectorTextEditProfile"));
}

TEST_F(GuiInspectorTest, ProfileListIsSortedDescending)
{
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   eval("new GuiControlProfile(alphaProfile);"
        "new GuiControlProfile(ZuluProfile);"
        "new GuiControl(Shown) { profile = alphaProfile; };");
   inspector->inspect(Sim::findObject("Shown"));
   // Stays null if no row is named "profile" or if the row is of another type, so the assert below
   // covers both cases.
   GuiInspectorTypeGuiProfile* row = nullptr;
   for (GuiInspectorGroup* g : inspector->getGroups())
      for (GuiInspectorField* field : g->getRows())
         if (!row && strcasecmp(field->getFieldName(), "profile") == 0)
            row = dynamic_cast<GuiInspectorTypeGuiProfile*>(field);
   ASSERT_TRUE(row);
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row->getEditControl());
   ASSERT_TRUE(menu);
   std::vector<std::string> names;
   for (S32 i = 0; i < menu->getNumEntries(); i++)
      names.push_back(menu->getEntry(i)->text);
   // The order ignores case: Z, G, a. Comparing by character code would put alphaProfile first,
   // since lower-case letters rank above capitals.
   EXPECT_EQ(names, (std::vector<std::string>{"ZuluProfile", "GuiDefaultProfile", "alphaProfile"}));
   EXPECT_STREQ(menu->getText(), "alphaProfile");
}

TEST_F(GuiInspectorTest, DatablockRowListsDatablocksOfItsClassDescending)
{
   GuiInspector* inspector = make();
   ASSERT_TRUE(inspector);
   std::vector<SimObject*> made;
   // ASSERT_TRUE leaves through a plain return, so the lambda must return void, and a failure ends
   // only this call and not the test.
   auto addData = [&](SimDataBlock* data, const char* name) {
      ASSERT_TRUE(data->registerObject(name));
      Sim::getDataBlockGroup()->addObject(data);
      made.push_back(data);
   };
   addData(new InspectTestData(), "bravoData");
   // Names of mixed case and a mix of classes, added out of order, so that filtering and sorting
   // both have something to do.
   addData(new InspectTestSubData(), "CharlieData");
   addData(new InspectTestData(), "AlphaData");
   addData(new InspectTestOtherData(), "OtherData");
   InspectedUser* user = new InspectedUser();
   ASSERT_TRUE(user->registerObject("User"));
   made.push_back(user);
   // Goes through the console type's setter, which resolves the name to the object.
   eval("User.data = bravoData;");
   inspector->inspect(user);
   GuiInspectorGroup* general = inspector->findGroup("General");
   ASSERT_TRUE(general);
   GuiInspectorField* row = general->findFieldRow("data");
   // The cast also yields null for a null row, so a missing row fails here before it is used.
   ASSERT_TRUE(dynamic_cast<GuiInspectorDatablockField*>(row));
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row->getEditControl());
   ASSERT_TRUE(menu);
   std::vector<std::string> names;
   for (S32 i = 0; i < menu->getNumEntries(); i++)
      names.push_back(menu->getEntry(i)->text);
   // Descending without regard to case: C, b, A. OtherData is missing because its class is not
   // InspectTestData or derived from it.
   EXPECT_EQ(names, (std::vector<std::string>{"CharlieData", "bravoData", "AlphaData"}));
   EXPECT_STREQ(menu->getText(), "bravoData");
   // Choosing runs the pop-up's command: the field is assigned and the object shown again.
   menu->setText("AlphaData");
   // Evaluating the command by hand stands in for a click on the entry; the text set just before
   // is the choice it is to apply.
   eval(menu->getConsoleCommand());
   EXPECT_EQ(user->mData, Sim::findObject("AlphaData"));
   for (SimObject* object : made)
      object->deleteObject();
}

// Uses the window fixture because the tooltip is checked in rendered pixels.
class GuiInspectorWindowTest : public GuiWindowFixture
{
};

TEST_F(GuiInspectorWindowTest, ACutCaptionShowsWholeAsTheRowsTooltip)
{
   // The yellow fill is what the pixel check below looks for, so nothing else drawn near the
   // captions may have that colour.
   eval("new GuiControlProfile(Tip) { fillColor = \"255 255 0 255\"; borderColor = \"0 0 0 255\";"
        " fontColor = \"0 0 0 255\"; };"
        "new InspectedLongNames(Named);"
        "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
        "   new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = \"300 400\"; }; };"
        "Canvas.setContent(Screen); Insp.inspect(Named);");
   auto* inspector = dynamic_cast<GuiInspector*>(Sim::findObject("Insp"));
   ASSERT_TRUE(inspector);
   GuiInspectorGroup* general = inspector->findGroup("General");
   ASSERT_TRUE(general);
   GuiInspectorField* cut = nullptr;
   GuiInspectorField* whole = nullptr;
   for (GuiInspectorField* row : general->getRows())
   {
      // The profile is set on each row, the uncut one included, so that a missing box cannot be
      // put down to a missing tooltip profile.
      row->setDataField(StringTable->insert("tooltipprofile"), nullptr, "Tip");
      // With no hover time the box can open within the two frames drawn below, without waiting.
      row->setDataField(StringTable->insert("hovertime"), nullptr, "0");
      if (!std::strcmp(row->getFieldName(), "worldLimitCallbackOfTheRow"))
         cut = row;
      else if (!std::strcmp(row->getFieldName(), "x"))
         whole = row;
   }
   ASSERT_TRUE(cut && whole);
   // The pointer on each caption in turn: only the cut one opens a box below it.
   const ColorI yellow(255, 255, 0, 255);
   for (GuiInspectorField* row : {cut, whole})
   {
      // Ten pixels in and half way down the row lies on its caption, to the left of the edit
      // control.
      const Point2I at = row->localToGlobalCoord(Point2I(10, row->getExtent().y / 2));
      // The cursor position and the move event are given the same point, so the canvas sees one
      // consistent pointer.
      eval("Canvas.setCursorPos(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ");");
      MouseMoveEvent move{};
      move.x = at.x;
      move.y = at.y;
      gCanvas->processMouseMoveEvent(move);
      for (int frame = 0; frame < 2; frame++)
         gCanvas->renderFrame(false, false);
      // The sample lies 3 right of and 2 below the pointer, inside the box if one is open.
      // Comparing with row == cut demands yellow for the cut caption and forbids it for the whole
      // one.
      EXPECT_EQ(pixelAt(at.x + 3, at.y + 2) == yellow, row == cut) << row->getFieldName();
   }
   // The return value tells whether there was a tooltip to show, so the rule is also checked
   // without reading pixels.
   EXPECT_TRUE(cut->renderTooltip(Point2I(10, 10)));
   EXPECT_FALSE(whole->renderTooltip(Point2I(10, 10)));
   // A tooltip of the row's own goes first.
   whole->setDataField(StringTable->insert("tooltip"), nullptr, "Own");
   // The caption still fits, so only the text just set can make this true.
   EXPECT_TRUE(whole->renderTooltip(Point2I(10, 10)));
}

}  // namespace
