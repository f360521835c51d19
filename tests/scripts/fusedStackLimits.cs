// Rewritten instructions near the end of the float stack: each level of
// deepStep leaves two values on it, so the last levels that fit run the
// statements at its base with less and less room, and the first that does not
// stops with the error of the instruction that has no room. Each depth runs as
// its own event, so the next one runs after a stopped one.
function deepStep(%n, %o)
{
   if (%n <= 0)
   {
      %o.v += 1;
      %k = 3;
      %k++;
      return %k * 2 + %o.v;
   }
   return (deepStep(%n - 1, %o) + 1.5) * 2.5;
}
function tryDepth(%d, %o)
{
   echo(%d @ ": " @ deepStep(%d, %o) @ " after " @ %o.v @ " base runs");
}
// One more value left below the recursion shifts the limit by one.
function tryDepthShifted(%d, %o)
{
   echo(%d @ " shifted: " @ deepStep(%d, %o) * 1.25 @ " after " @ %o.v @ " base runs");
}
function report(%o)
{
   echo("base runs: " @ %o.v);
   quit();
}
%o = new ScriptObject();
for (%d = 508; %d <= 512; %d++)
{
   schedule(0, 0, tryDepth, %d, %o);
   schedule(0, 0, tryDepthShifted, %d, %o);
}
schedule(1, 0, report, %o);
