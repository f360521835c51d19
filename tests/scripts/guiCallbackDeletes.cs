// A control's "onWake" or "onSleep" deletes or moves itself, its dialog or an
// ancestor while the canvas takes or lets go of the dialog, a group adds or
// moves the control, or the control or its dialog is deleted. Every ordering ends with each
// object freed once and the survivors as listed.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new SimGroup(Spare);
function onExit() {}

function act(%when, %this)
{
   if ($When !$= %when)
      return;
   $When = "";
   $Log = $Log SPC %when;
   %what = $Act;
   if (%what $= "delete self")
      %this.delete();
   else if (%what $= "delete dialog")
      $Dlg.delete();
   else if (%what $= "delete parent")
      $Mid.delete();
   else if (%what $= "move self")
      Spare.add(%this);
   else if (%what $= "move dialog")
      Spare.add($Dlg);
   else if (%what $= "remove dialog")
      Offscreen.remove($Dlg);
}
function Kid::onWake(%this) { act("wake", %this); }
function Kid::onSleep(%this) { act("sleep", %this); }

// dialog > mid > kid, the kid of the row's class.
function build(%class)
{
   $Log = "";
   $Dlg = new GuiControl();
   $Mid = new GuiControl();
   $Kid = new (%class)() { class = Kid; };
   if (%class $= "GuiTextListCtrl")
      $Kid.addRow(1, "row");
   if (%class $= "GuiPopUpMenuCtrl")
      $Kid.add("entry", 1);
   $Dlg.add($Mid);
   $Mid.add($Kid);
}

function report(%name)
{
   echo(%name @ ":" @ $Log @ " | left" @ (isObject($Dlg) ? " dialog" : "") @ (isObject($Mid) ? " mid" : "") @
        (isObject($Kid) ? " kid" : "") @ " | awake" @ (isObject($Kid) && $Kid.isAwake() ? " kid" : "") @
        " | spare " @ Spare.getCount());
   if (isObject($Dlg) && $Dlg.getGroup() == Offscreen.getId())
      Offscreen.remove($Dlg);
   while (Spare.getCount() > 0)
      Spare.getObject(0).delete();
   if (isObject($Dlg))
      $Dlg.delete();
}

// How the control is woken or put to sleep.
function trigger(%how)
{
   if (%how $= "push")
      Offscreen.add($Dlg);
   else if (%how $= "add")
   {
      $Mid.remove($Kid);
      Offscreen.add($Dlg);
      $When = "wake";
      $Mid.add($Kid);
   }
   else if (%how $= "pop")
   {
      Offscreen.add($Dlg);
      $When = "sleep";
      Offscreen.remove($Dlg);
   }
   else if (%how $= "move")
   {
      Offscreen.add($Dlg);
      $When = "sleep";
      Spare.add($Kid);
   }
   else if (%how $= "delete")
   {
      Offscreen.add($Dlg);
      $When = "sleep";
      $Kid.delete();
   }
   else if (%how $= "delete dialog")
   {
      Offscreen.add($Dlg);
      $When = "sleep";
      $Dlg.delete();
   }
}

function row(%class, %how, %when, %act)
{
   build(%class);
   $When = %when;
   $Act = %act;
   trigger(%how);
   report(%class SPC %how SPC "/" SPC %act);
}

$Classes = "GuiTextCtrl GuiTextListCtrl GuiPopUpMenuCtrl";
$Acts = "delete_self delete_dialog delete_parent move_self move_dialog remove_dialog";
for (%c = 0; %c < getWordCount($Classes); %c++)
{
   %class = getWord($Classes, %c);
   for (%a = 0; %a < getWordCount($Acts); %a++)
   {
      %act = strreplace(getWord($Acts, %a), "_", " ");
      row(%class, "push", "wake", %act);
      row(%class, "add", "wake", %act);
      row(%class, "pop", "sleep", %act);
      row(%class, "move", "sleep", %act);
      row(%class, "delete", "sleep", %act);
      row(%class, "delete dialog", "sleep", %act);
   }
}

// Left pushed at shutdown: the kid's "onSleep" then deletes its dialog.
build("GuiTextCtrl");
Offscreen.add($Dlg);
$When = "sleep";
$Act = "delete dialog";
quit();
