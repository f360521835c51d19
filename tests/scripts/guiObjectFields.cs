// The property inspector without a window: its groups for a script object and a control,
// refreshing, group heights, dynamic fields added, renamed and deleted through the rows'
// own commands, apply through the edit's command, typed rows, values holding quotes and
// script run through the generated commands without running it, and an inspector outside
// any canvas.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen) { extent = "800 600"; };
new GuiControl(Root) { profile = GuiDefaultProfile; extent = "800 600"; };
Offscreen.add(Root);
new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = "300 400"; };
Root.add(Insp);

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

function groups(%insp)
{
   %text = "";
   for (%i = 0; %i < %insp.getCount(); %i++)
   {
      %g = %insp.getObject(%i);
      %text = %text @ %g.caption @ "(" @ %g.getObject(0).getCount() @ "," @ getWord(%g.extent, 1) @ ") ";
   }
   return %text;
}

// The row of a field in a group, by its edit's text.
function rowOf(%group, %index) { return %group.getObject(0).getObject(%index); }

new ScriptObject(Thing) { class = "ThingClass"; };
Insp.inspect(Thing);
check("script object groups", groups(Insp), "Classes(2,61) Dynamic Fields(0,78) ");
check("inspected", Insp.getInspectObject() == Thing.getId(), 1);
%classes = Insp.getObject(0);
%classRow = rowOf(%classes, 0);
check("class row value", %classRow.getObject(0).getText(), "ThingClass");
check("edit name", strreplace(%classRow.getObject(0).getName(), Thing.getId(), "ID"), "IE_GuiTextEditCtrl_ID_Field");

// Refreshing keeps the rows and shows the new value.
Thing.superClass = "Base";
Insp.inspect(Thing);
check("refresh keeps rows", groups(Insp), "Classes(2,61) Dynamic Fields(0,78) ");
check("refreshed value", rowOf(%classes, 1).getObject(0).getText(), "Base");

// Apply through the edit's own command; a value holding a quote and script stays text.
%edit = rowOf(%classes, 1).getObject(0);
%edit.setText("x\";quit();//");
eval(%edit.altCommand);
check("applied quote", Thing.superClass, "x\";quit();//");

// Dynamic fields: add, add again, rename, delete.
%dyn = Insp.getObject(1);
%dyn.addDynamicField();
check("new field", Thing.NewDynamicField, "Default Value");
check("dynamic row", groups(Insp), "Classes(2,61) Dynamic Fields(1,78) ");
%dyn.addDynamicField();
%row = rowOf(%dyn, 0);
%row.renameField("x;quit();//");
%row.renameField("");
%row.renameField("newdynamicfield");
check("same name kept", Thing.NewDynamicField, "Default Value");
%row.renameField("color");
check("renamed", Thing.color @ "|" @ Thing.NewDynamicField, "Default Value|");
%valueEdit = %row.getObject(0);
%valueEdit.setText("a\";quit();//");
eval(%valueEdit.altCommand);
check("after rename", Thing.color, "a\";quit();//");
%rename = %row.getObject(1);
check("rename edit", strreplace(%rename.getName() @ " " @ %rename.getText(), Thing.getId(), "ID"), "IE_GuiTextEditCtrl_ID_NewDynamicField_Rename NewDynamicField");
%rename.setText("size");
eval(%rename.altCommand);
check("renamed by edit", Thing.size @ "|" @ Thing.color, "a\";quit();//|");
%trash = %row.getObject(2);
eval(%trash.command);
check("deleted", Thing.size @ "|" @ groups(Insp), "|Classes(2,61) Dynamic Fields(0,78) ");

// A control: the General group and typed rows.
new GuiControlProfile(InspectorTypeEnumProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControl(Target) { profile = GuiDefaultProfile; horizSizing = "width"; visible = "1"; };
Insp.inspect(Target);
%captions = "";
for (%g = 0; %g < Insp.getCount(); %g++)
   %captions = %captions @ Insp.getObject(%g).caption @ ",";
check("control groups", %captions, "SimBase,Parent,ToolTip,I18N,Dynamic Fields,");
for (%g = 0; %g < Insp.getCount(); %g++)
{
   %stack = Insp.getObject(%g).getObject(0);
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %r = %stack.getObject(%i);
      if (%rowOf[%r.getObject(0).getClassName(), %r.getClassName()] $= "")
         %rowOf[%r.getObject(0).getClassName(), %r.getClassName()] = %r;
   }
}
%enumRow = %rowOf["GuiPopUpMenuCtrl", "GuiInspectorTypeEnum"];
check("enum row", isObject(%enumRow), 1);
check("enum entries", %enumRow.getObject(0).size(), 5);
check("enum shows", %enumRow.getObject(0).getText(), "width");
// Choosing an entry runs the pop-up's command: the field is set and the object inspected again.
%enumRow.getObject(0).setText("center");
eval(%enumRow.getObject(0).command);
check("enum chosen", Target.horizSizing, "center");
%boolRow = %rowOf["GuiCheckBoxCtrl", "GuiInspectorTypeCheckBox"];
check("bool row", %boolRow.getObject(0).getValue(), 1);
%profileRow = %rowOf["GuiPopUpMenuCtrl", "GuiInspectorTypeGuiProfile"];
check("profile row", %profileRow.getObject(0).getText(), "GuiDefaultProfile");
check("profile entries", %profileRow.getObject(0).size(), 3);

// Browse buttons pass the current value, escaped, to the script's dialog function with
// the row's callback; the value comes back unchanged and no script in it runs.
function getLoadFilename(%filter, %callback, %value) { $browse = %filter @ "|" @ %callback @ "|" @ %value; }
function getColorI(%value, %callback) { $browse = %callback @ "|" @ %value; }
new GuiControlProfile(Skin) { bitmap = "x\";echo(\"INJECTED\");//"; fillColor = "1 2 3 4"; };
Insp.inspect(Skin);
%fileRow = 0;
%colorRow = 0;
for (%g = 0; %g < Insp.getCount(); %g++)
{
   %stack = Insp.getObject(%g).getObject(0);
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %r = %stack.getObject(%i);
      if (%r.getClassName() $= "GuiInspectorTypeFileName" && !%fileRow)
         %fileRow = %r;
      if (%r.getClassName() $= "GuiInspectorTypeColorI" && !%colorRow)
         %colorRow = %r;
   }
}
check("file button", %fileRow.getObject(1).text, "...");
eval(%fileRow.getObject(1).command);
check("file browse", strreplace($browse, %fileRow.getId(), "ROW"), "*.*|ROW.apply|x\";echo(\"INJECTED\");//");
eval(getField(strreplace($browse, "|", "\t"), 1) @ "(\"y\\\";echo(\\\"INJECTED\\\");//\");");
check("file callback", Skin.bitmap, "y\";echo(\"INJECTED\");//");
eval(%colorRow.getObject(1).command);
check("colour browse", strreplace($browse, %colorRow.getId(), "ROW"), "ROW.apply|1 2 3 4");

// An object outside any canvas is not inspected; an invalid one warns.
new GuiInspector(Loose);
Loose.inspect(Thing);
check("outside canvas", Loose.getInspectObject(), "");
Insp.inspect(999999);
Insp.inspect("NoSuchThing");
check("groups gone", Insp.getCount(), 0);
quit();
