// Script functions calling script functions: results read as text and as
// numbers, missing and extra arguments, calls between two files, methods and
// Parent:: calls, functions replaced while they run, native code calling
// script in between, objects created around calls, and errors stopping the
// script from deep inside.
exec("lib/other.cs");

function ret(%v)
{
   return %v;
}
function retSum(%a, %b)
{
   return %a + %b;
}
function retNone(%v)
{
   %unused = %v;
}
function mainHalf(%n)
{
   return %n / 2;
}
function mainWarn(%n)
{
   return noSuchMainFunction(%n) @ "<" @ %n @ ">";
}

// Each value returned as given, then read as text, float, integer and not at all.
%values = "0 7 -3 2.5 007 -0 1e3 abc 1000000 1234567 2147483648 -0.5";
for (%i = 0; %i < getWordCount(%values); %i++)
{
   %v = getWord(%values, %i);
   retNone(ret(%v));
   echo(%v @ ": [" @ ret(%v) @ "] " @ (ret(%v) * 1.5) SPC (ret(%v) | 0) SPC (ret(%v) % 4) SPC
        (retSum(%v, 1) @ "") SPC (retSum(%v, 1) - 1) SPC (retSum(%v, ret(%v)) | 0) SPC "[" @ retNone(%v) @ "]");
}
echo("nested: " @ retSum(ret(2), retSum(ret(3), ret(retSum(4, 5)))) SPC (ret(ret(ret("x"))) @ ret(ret(1.25))));
if (ret(1) && !ret(0) && ret("1") == 1 && ret(0.5) > 0)
   echo("conditions read results");

// Missing and extra arguments, and locals of earlier calls, at every depth.
function shape(%a, %b, %c)
{
   %r = "[" @ %a @ "|" @ %b @ "|" @ %c @ "|" @ %old @ "]";
   %old = "stale";
   return %r;
}
function shapes(%depth)
{
   %r = shape() @ shape(1) @ shape(1, 2, 3) @ shape(1, 2, 3, 4, 5);
   if (%depth > 0)
      %r = %r @ "/" @ shapes(%depth - 1, "extra");
   return %r @ shape("x", %depth);
}
echo("shapes: " @ shapes(2));
function wide(%a, %b, %c, %d, %e, %f, %g, %h)
{
   if (%a > 0)
      return wide(%a - 1, %b + 1, %c, %d, %e, %f, %g, %h @ %a) @ "," @ %a @ %b @ %h;
   return %a @ %b @ %c @ %d @ %e @ %f @ %g @ %h;
}
echo("wide: " @ wide(3, 0, "c", "d") SPC wide(1));

// Calls into the other file and back: messages name the file and line of the
// code that gave them.
echo("files: " @ otherTwice(4) SPC otherTwice(otherTwice(1.5)) SPC otherBack(9) SPC (otherTwice(3) + 1));
echo("warnings: " @ otherWarn(5));

// Methods and Parent:: calls: %this is the object of each call, also after
// calls nested in it.
new ScriptObject(Ball) { class = "Sphere"; superClass = "Shape"; };
new ScriptObject(Other) { class = "Shape"; };
function Sphere::describe(%this, %depth)
{
   %inner = Parent::describe(%this, %depth);
   return "sphere(" @ %this.getName() @ ")" @ %inner @ "+" @ %this.getName();
}
function Ball::describe(%this, %depth)
{
   %first = Other.describe(0);
   return "ball:" @ %first @ ":" @ Parent::describe(%this, %depth) @ ":" @ %this.getName();
}
echo("methods: " @ Ball.describe(2));
echo("method results: " @ (Ball.getId() == Ball.getId()) SPC (strlen(Ball.describe(0)) + 0));
function Shape::count(%this, %n)
{
   if (%n <= 0)
      return 0;
   return 1 + %this.count(%n - 1);
}
echo("method recursion: " @ Ball.count(300) SPC Other.count(5));

// A function replaced while it runs finishes with its old code; the next call
// runs the new one.
function swap(%n)
{
   eval("function swap(%n) { return \"new\" @ %n; }");
   return "old" @ %n @ "," @ swap(%n + 1);
}
echo("redefined: " @ swap(1) SPC swap(2));
echo("reloaded: " @ reloadSelf("first") SPC reloadSelf("second"));

// Native code calling script from inside script calls.
function viaCall(%n)
{
   if (%n <= 0)
      return "end";
   return %n @ call("viaEval", %n - 1);
}
function viaEval(%n)
{
   return eval("return viaCall(" @ %n @ ") @ \"e\";");
}
echo("native: " @ viaCall(4) SPC (call("retSum", 2, 3) * 2));

// Objects created while calls run, and calls made while objects are created.
function makeNamed(%name, %v)
{
   return new ScriptObject(%name) { v = %v; w = ret(%v) * 2; };
}
%outer = new ScriptObject(Outer) { a = ret(1); b = makeNamed(InnerA, 5); c = retSum(2, 3); };
echo("objects: " @ Outer.a SPC (Outer.b == InnerA.getId()) SPC Outer.c SPC InnerA.v SPC InnerA.w SPC (%outer == Outer.getId()));
function failMake()
{
   return new NoSuchClass(Broken) { v = ret(3); };
}
%broken = new ScriptObject(Holder) { x = failMake(); y = ret(4); };
echo("failed inside: [" @ Holder.x @ "] " @ Holder.y SPC isObject(Broken));

// Errors stop the script from deep inside nested calls; the next event runs.
function stackDeep(%n)
{
   return 1 + stackDeep(%n + 1);
}
function Shape::spin(%this, %n)
{
   $spun = %n;
   return ret(%this.spin(%n + 1)) @ "never";
}
function partTwo()
{
   echo("part two: " @ ret(2) SPC (retSum(1, 1) + 1));
   echo("spin: " @ Ball.spin(0));
   echo("not reached");
}
function partThree()
{
   echo("part three: " @ ($spun > 900) SPC Ball.describe(0) SPC otherTwice(5));
   echo("just below the limit: " @ down(990));
   quit();
}
function down(%n)
{
   if (%n <= 0)
      return 0;
   return 1 + down(%n - 1);
}
schedule(0, 0, partTwo);
schedule(0, 0, partThree);
echo("below: " @ down(500));
echo("sum: " @ stackDeep(0));
echo("not reached");
