// Method calls on an object held in a variable, with no argument or one
// computed as a number: objects given by id or by name, numbers short and
// long, deleted objects, native methods, traces, and an argument that
// changes the variable it is called on.
function Box::get(%this) { return "get " @ %this.getName() @ " " @ %this.n; }
function Box::put(%this, %n) { %this.n = %n; return "put " @ %n @ " " @ strlen(%n); }
function Box::swap(%this, %n) { return "swap " @ %this.getName() @ " " @ %n; }

%b = new ScriptObject(Box1) { class = Box; n = 1; };
%c = new ScriptObject(Box2) { class = Box; n = 2; };
%i = 7;
%f = 2.5;
echo(%b.get() SPC %b.put(%i % 4) SPC %b.get());
echo(%b.put(%i << 20) SPC %b.put(%i * 1000000) SPC %b.put(-%i * 100000) SPC %b.put(999999 + %i - 7));
echo(%b.put(%f * 3) SPC %b.put(%f / 3) SPC %b.put(%f - %f) SPC %b.put(-%f * 0));
echo(%b.put(%i < 8) SPC %b.put(%i == %f));
for (%k = 0; %k < 3; %k++)
   %line = %line @ "[" @ %c.put(%k * %k) @ "]";
echo("loop " @ %line);

// By name and by a text that is no object.
%name = "Box1";
echo(%name.get() SPC %name.put(%i + 1));
%none = "NoSuchBox";
echo("none [" @ %none.get() @ "] [" @ %none.put(%i) @ "]");

// The argument assigns the variable the call is on: the call keeps the
// object the variable held first.
%cid = %c.getId();
%d = %b;
echo(%d.swap(%d = %cid | 0) SPC (%d == %cid) SPC %d.swap(%d = %c.getId()));

// Native methods and methods no script defines.
echo("native " @ (%b.getId() == %b) SPC %b.getFieldValue("n") SPC %b.isMethod("put"));
%s = new SimSet();
%s.add(%b);
echo("set " @ %s.getCount() SPC (%s.getObject(%i - 7) == %b.getId()) SPC %s.getObject(%i * 0).getName());
echo("unknown [" @ %b.nothing() @ "] [" @ %b.nothing(%i) @ "]");

// Traced calls.
trace(1);
echo(%c.get() SPC %c.put(%i - 3));
trace(0);

// Deleted objects.
%gone = new ScriptObject() { class = Box; };
%gone.delete();
echo("deleted [" @ %gone.get() @ "] [" @ %gone.put(%i) @ "]");
%s.delete();
%b.delete();
%c.delete();
quit();
