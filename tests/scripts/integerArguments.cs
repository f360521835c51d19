// Arguments computed as integers read in the callee as their "%d" texts,
// whether they are short (passed as numbers) or not; calls whose arguments
// mix texts and numbers, nested in one another.
function readings(%x)
{
   return %x @ "|" @ (%x + 0) @ "|" @ strlen(%x) @ "|" @ (%x $= "5");
}
%v = 5;
echo("short: " @ readings(%v | 0) SPC readings(%v % 3) SPC readings(-%v ^ 0) SPC readings(%v & 0) SPC
     readings(999999 | %v) SPC readings(-999999 & (%v * -1)));
echo("long: " @ readings(1000000 | %v) SPC readings(%v << 20) SPC readings(-1000000 - (%v & 0)) SPC
     readings(%v << 31) SPC readings((%v << 40) | 3));
for (%i = 0; %i < 4; %i++)
   %line = %line SPC readings(%i % 2);
echo("loop:" @ %line);

// Native functions and object creation take the texts.
echo("native: " @ strlen(%v << 20) SPC getSubStr("abcdefgh", %v % 3, %v & 3) SPC mAbs(-%v | 0));
%o = new ScriptObject(%v << 1) { };
echo("created: " @ %o.getName());
%o.delete();

// Methods of an object given by an integer expression.
function Tally::add(%this, %n) { %this.sum = %this.sum + %n; return %this.sum; }
%t = new ScriptObject(Tally) { sum = 0; };
%id = %t.getId();
echo("methods: " @ (%id | 0).add(%v % 4) SPC ((%id & -1).getId() == %id) SPC %t.add(%v << 20));
%t.delete();
echo("deleted: [" @ (%id | 0).add(1) @ "]");

// Mixed and nested argument lists.
function pair(%a, %b) { return "<" @ %a @ "," @ %b @ ">"; }
function text(%s) { return %s @ "!"; }
echo("mixed: " @ pair(%v | 0, "x") SPC pair("y", %v % 2) SPC pair(%v | 0, text("z")) SPC
     pair(strlen(text("ab")) + %v, %v * 2) SPC pair(pair("a", %v | 0), %v ^ 1));

// A function defined again between calls of one site.
function site(%n) { return "first " @ %n; }
for (%i = 0; %i < 2; %i++)
{
   echo("site: " @ site(%i | 0));
   eval("function site(%n) { return \"second \" @ %n; }");
}

// Traces show the texts.
trace(true);
pair(%v | 0, %v << 20);
trace(false);
quit();
