// eval runs text in the innermost frame; call runs a function by name; trace
// prints every call.
function localsShared()
{
   %x = 5;
   eval("%y = %x + 1;");
   return %y;
}
echo("shared locals: " @ localsShared());
echo("eval result: " @ eval("return 6 * 7;"));
eval("$fromEval = \"set\";");
echo("global from eval: " @ $fromEval);
echo("call: " @ call("strupr", "loud"));
echo("call unknown: [" @ call("noSuchFunction", 1) @ "]");

function traced(%a, %b)
{
   return inner(%a) + %b;
}
function inner(%v)
{
   return %v * 10;
}
trace(true);
traced(1, 2);
trace(false);
traced(1, 2);

$pref::TestA = "one";
$pref::TestB = 2;
$other = 3;
export("$pref::Test*");
deleteVariables("$pref::Test*");
echo("deleted: [" @ $pref::TestA @ $pref::TestB @ "] kept: " @ $other);
quit();
