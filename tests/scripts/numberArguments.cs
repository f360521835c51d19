// Arguments computed as numbers read in the callee as the texts they would
// have been written as: whole numbers as integers, others as "%g", for script
// functions, methods, native functions, object creation and traces.
function readings(%x)
{
   return %x @ "|" @ (%x + 0) @ "|" @ (%x | 0) @ "|" @ strlen(%x) @ "|" @ (%x $= "5");
}
%v = 4;
echo("whole: " @ readings(%v + 1) SPC readings(%v - 4) SPC readings(%v * -3) SPC readings(%v - 5.5 + 1.5));
echo("zero: " @ readings(%v * 0) SPC readings(%v * -0) SPC readings(0 - %v + 4));
%big = 999999;
echo("large: " @ readings(%big + 1) SPC readings(%big + 0) SPC readings(%big * -1 - 1) SPC readings(%big * 1000));
echo("fractions: " @ readings(%big + 0.5) SPC readings(%v / 3) SPC readings(%v * 1e-7) SPC readings(%v * 0.25));

// Integer and fraction variables passed as they are.
%i = 7; %n = -12; %m = 1000000; %z = 0; %h = -4.5; %q = 99.9375;
echo("variables: " @ readings(%i) SPC readings(%n) SPC readings(%m) SPC readings(%z) SPC readings(%h) SPC
     readings(%q) SPC strlen(%m) SPC getSubStr("abcdefgh", %i - 5, %z + 2));
echo("sixteenths: " @ readings(%v - 4.5) SPC readings(%v * 0.015625) SPC readings(%v * 24.984375) SPC
     readings(-0.0625 * %v) SPC readings(%v * 25.25) SPC readings(%v / 3 * 3 - 0.5));

// Missing, extra and global parameters, and a callee that changes its parameter.
function two(%a, %b) { %a = %a + 1; return %a @ "," @ %b @ "," @ strlen(%b); }
function toGlobal($numberArg) { return $numberArg * 2; }
echo("parameters: " @ two(%v + 1) SPC two(%v + 1, %v + 2, %v + 3) SPC two("x", %v * 2) SPC toGlobal(%v + 3) SPC $numberArg);

// Deep recursion passes its numbers down and back.
function sum(%n) { if (%n <= 0) return 0; return %n + sum(%n - 1); }
echo("recursion: " @ sum(%v * 25) SPC sum(%v - 4));

// Eval in the callee sees the parameter and can set it.
function evaluate(%n) { eval("%n = %n * 10;"); return eval("return %n @ \"!\";"); }
echo("eval: " @ evaluate(%v + 1));

// Native functions and methods take the texts; an object given by a
// computed id is found by its text.
echo("native: " @ strlen(%v * 250) SPC getWord(%v + 1 SPC "x", 0) SPC mFloor(%v / 3) SPC getSubStr("abcdef", %v - 3, %v - 2));
function Counter::add(%this, %n) { %this.total = %this.total + %n; return %this.total SPC %n; }
function Counter::twice(%this, %n) { return %this.add(%n * 2); }
%c = new ScriptObject(Counter) { total = 0; };
echo("methods: " @ %c.add(%v + 1) SPC %c.twice(%v - 1) SPC (%c + 0).add(%v * 0));
%id = %c.getId();
echo("object by number: " @ ((%id + 0).getId() == %id) SPC ((%id * 1).add(%v - 3)));
%held = %c;
%big = 1000000;
%neg = -1;
echo("object in a variable: " @ %held.add(%i) SPC (%held.getId() == %c) SPC %held.twice(%h));
%big.add(1);
%neg.add(1);
function Counter::up(%this, %n) { return "up " @ %n; }
function Sub::up(%this, %n) { return Parent::up(%this, %n + 1); }
%s = new ScriptObject(Sub) { superClass = Counter; };
echo("parent: " @ %s.up(%v + 1));

// Object creation takes a computed name as text.
%o = new ScriptObject(%v * 100 + 1);
echo("created: " @ %o.getName());
%o.delete();
%c.delete();
%s.delete();
%held.add(2);

// An unknown function drops its numbers.
unknownFunction(%v + 1, %v * 2);
echo("after unknown: " @ readings(%v + 2));

// Constant arguments read as written: those written as their number's own
// text pass as the number, the others as texts.
echo("constants: " @ readings(5) SPC readings(0.5) SPC readings(0.1) SPC readings(-0) SPC readings("007") SPC
     readings("1e3") SPC readings(1000000) SPC readings("5 ") SPC readings(99.9375) SPC readings(123456.7));
echo("constants to natives: " @ strlen(0.1) SPC getSubStr("abcdef", 2, 3) SPC mFloor(2.5) SPC getWord("a b c", 1) SPC
     strlen(1e-7) SPC strlen(2.50) SPC mClamp(%v, 0, 3));
%c = new ScriptObject(Counter) { total = 0; };
echo("constants to methods: " @ %c.add(3) SPC %c.add(0.25) SPC %c.twice(0.1) SPC %c.add("1.50"));
%c.delete();

// Fields passed as arguments read as their texts: a whole number written as
// its own text, or a number whose text is still to be written, passes as the
// number.
%f = new ScriptObject(FieldArgs) { a = 7; b = "007"; c = "-0"; d = "5 "; e = "-12"; g = "abc"; h = "1e3"; };
%f.p = %v * 0.125;
%f.q = %v * 250000;
%f.r = %v + 0.1;
%f.s = 0;
echo("fields: " @ readings(%f.a) SPC readings(%f.b) SPC readings(%f.c) SPC readings(%f.d) SPC readings(%f.e) SPC
     readings(%f.g) SPC readings(%f.h) SPC readings(%f.p) SPC readings(%f.q) SPC readings(%f.r) SPC readings(%f.s));
echo("fields to natives: " @ strlen(%f.b) SPC getSubStr("abcdefgh", %f.a, %f.s + 2) SPC strlen(%f.q) SPC strlen(%f.p));
%f.target = %c = new ScriptObject(Counter) { total = 0; };
echo("field objects: " @ %f.target.add(%f.a) SPC ((%f.target).add(%f.p)) SPC %c.twice(%f.e));
%c.delete();
%f.delete();

// Traces show the texts.
trace(true);
readings(%v + 1);
two(%v * 0.5, %v / 8);
two(0.1, 7);
trace(false);
quit();
