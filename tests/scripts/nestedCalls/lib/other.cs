// A second file: its functions live in a code block of their own and call
// back into the first one.
$otherLoads++;

function otherTwice(%x)
{
   return %x * 2;
}

function otherBack(%n)
{
   // Results of a call into the first file, used as a number and as text.
   return (mainHalf(%n) + 1) @ "/" @ mainHalf(%n);
}

function otherWarn(%n)
{
   %r = noSuchOtherFunction(%n);
   return "[" @ %r @ "]" @ mainWarn(%n);
}

function Shape::describe(%this, %depth)
{
   %r = "shape(" @ %this.getName() @ "," @ %depth @ ")";
   if (%depth > 0)
      %r = %r @ Other.describe(%depth - 1);
   return %r;
}

// Executing this file again while one of its functions runs replaces the
// functions; the running one finishes with the code it started with.
function reloadSelf(%tag)
{
   %before = reloadVersion();
   if (%tag $= "first")
      exec("lib/other.cs");
   %after = reloadVersion();
   return %tag @ ":" @ %before @ ">" @ %after @ ":" @ otherTwice(21);
}

function reloadVersion()
{
   return "v" @ $otherLoads;
}
