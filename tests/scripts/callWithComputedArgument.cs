// Calls whose one argument is a variable with a constant added, subtracted
// or multiplied.
function down(%n)
{
   if (%n < 1)
      return %n;
   return down(%n - 1) + 1;
}
function twice(%x)
{
   return %x @ "|" @ %x * 2;
}
function NS::inside(%x)
{
   return "ns " @ %x;
}
function callsOf(%v)
{
   echo("sub: " @ twice(%v - 1));
   echo("add: " @ twice(%v + 0.5));
   echo("mul: " @ twice(%v * 3));
   echo("qualified: " @ NS::inside(%v + 1));
   echo("native: " @ mAbs(%v - 100));
   echo("native text: " @ strlen(%v * 1000000));
   echo("missing: " @ noSuchFunction(%v + 1));
   %r = twice(%v - 0.25);
   echo("kept: " @ %r);
   echo("unset: " @ twice(%unset + 2));
   echo("discarded");
   twice(%v + 1);
}
callsOf(7);
callsOf(-2.5);
callsOf("12abc");
echo("down: " @ down(50));

// Redefined between calls from the same place.
function changing(%x) { return "first " @ %x; }
function callChanging(%v) { return changing(%v + 1); }
echo(callChanging(1));
function changing(%x) { return "second " @ %x; }
echo(callChanging(1));

// A package takes the function over, then lets it go.
package Over
{
   function changing(%x) { return "packaged " @ %x; }
};
activatePackage(Over);
echo(callChanging(2));
deactivatePackage(Over);
echo(callChanging(2));

// Traced.
trace(true);
echo(callChanging(3));
trace(false);

quit();
