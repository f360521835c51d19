// A run stopped by the call-depth limit unwinds only to the innermost entry
// from the engine (exec, eval, call, an event, a callback); that entry fails
// and its caller goes on.
function recurse(%n)
{
   return recurse(%n + 1) @ "x";
}
function Looper::onAdd(%this)
{
   recurse(0);
   echo("onAdd goes on after the limit");
}
function outer()
{
   %r = exec("scripts/deep.cs");
   echo("exec in a function gave '" @ %r @ "'");
   return "outer done";
}

echo("exec: '" @ exec("scripts/deep.cs") @ "'");
echo("eval: '" @ eval("recurse(0);") @ "'");
echo("call: '" @ call("recurse", 0) @ "'");
echo("nested: '" @ outer() @ "'");
%o = new ScriptObject() { class = Looper; };
echo("callback: object made " @ isObject(%o));
%o.delete();

function finish()
{
   echo("the event after the stopped one runs");
   quit();
}
schedule(1, 0, "recurse", 0);
schedule(2, 0, "finish");
echo("entry script goes on");
