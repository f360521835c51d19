// Tracing turned on inside calls whose results are read as numbers: the
// leaving lines show the results' texts.
function inner(%n) { trace(true); return %n + 1; }
function outer(%n) { %r = inner(%n) * 2; trace(false); return %r; }
echo("result: " @ outer(4));
function intRet(%n) { trace(true); return %n; }
echo("int: " @ (intRet(7) + 1));
trace(false);
quit();
