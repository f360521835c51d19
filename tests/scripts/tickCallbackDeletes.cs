// A ticking control's "onTick" deletes itself, the control ticked after it, their
// parent or all of them. No deleted control hears another tick, even while its
// memory waits for the end of the frame.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
function onExit() {}

$Rows = "self next parent all";

function GuiAutoScrollCtrl::onTick(%this)
{
   if (!isObject(%this))
   {
      $Late++;
      return;
   }
   if (%this != $First || $Acted)
      return;
   $Acted = 1;
   %row = getWord($Rows, $Row);
   if (%row $= "self")
      $First.delete();
   else if (%row $= "next")
      $Second.delete();
   else if (%row $= "parent")
      $Parent.delete();
   else if (%row $= "all")
   {
      $Third.delete();
      $Second.delete();
      $First.delete();
      $Parent.delete();
   }
   // Runs once this frame's ticks are done.
   schedule(0, 0, finishRow);
}

// A parent holding three ticking controls, ticked in the order made.
function startRow()
{
   $Late = 0;
   $Acted = 0;
   $Parent = new GuiControl();
   $First = new GuiAutoScrollCtrl() { tickCallback = 1; };
   $Second = new GuiAutoScrollCtrl() { tickCallback = 1; };
   $Third = new GuiAutoScrollCtrl() { tickCallback = 1; };
   $Parent.add($First);
   $Parent.add($Second);
   $Parent.add($Third);
}

function finishRow()
{
   echo(getWord($Rows, $Row) @ ": late ticks " @ $Late @ " | left" @ (isObject($Parent) ? " parent" : "") @
        (isObject($First) ? " first" : "") @ (isObject($Second) ? " second" : "") @ (isObject($Third) ? " third" : ""));
   if (isObject($Parent))
      $Parent.delete();
   $Row++;
   if ($Row < getWordCount($Rows))
      startRow();
   else
      quit();
}

$Row = 0;
startRow();
