// Runaway recursion through nested runs: a file that executes itself, eval,
// call, an object's onAdd callback, and all four in turn. The call-depth
// limit, or the stack left when the stack is small, stops each with its
// message; the entry that started it fails and the script goes on.
exec("scripts/self.cs");
echo("exec: stopped " @ ($selfDepth > 50));

function viaEval()
{
   $evalDepth++;
   eval("viaEval();");
}
viaEval();
echo("eval: stopped " @ ($evalDepth > 50));

function viaCall(%text)
{
   $callDepth++;
   call("viaCall", %text @ "x");
}
viaCall("x");
echo("call: stopped " @ ($callDepth > 50));

function Spawner::onAdd(%this)
{
   $addDepth++;
   new ScriptObject() { class = Spawner; };
}
new ScriptObject() { class = Spawner; };
echo("onAdd: stopped " @ ($addDepth > 50));

function mix()
{
   $mixDepth++;
   switch ($mixDepth % 4)
   {
      case 0:
         exec("scripts/mix.cs");
      case 1:
         eval("mix();");
      case 2:
         call("mix");
      case 3:
         new ScriptObject() { class = Mixer; };
   }
}
function Mixer::onAdd(%this)
{
   mix();
}
mix();
echo("mix: stopped " @ ($mixDepth > 50));
echo("survived");
quit();
