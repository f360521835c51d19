// Numbers written to fields read back with the texts numbers print with, however
// the texts are read: as results, as text, by name, dumped, copied or saved.
function FtBox::put(%this, %v)
{
   %this.x = %v + 0;
}
function FtBox::putTwice(%this, %v)
{
   %this.x = %v + 0;
   %this.y = %v * 2;
}
function FtBox::putLoop(%this, %v)
{
   %n = 0;
   while (%n < 2)
   {
      %this.x = %v + %n;
      %n++;
   }
}
function FtBox::bump(%this)
{
   %this.n += 0.75;
}
function FtBox::bumpThenSet(%this)
{
   %this.n -= 0.5;
   %this.m = "set";
}
function FtBox::putThenCount(%this, %v)
{
   %this.x = %v + 0;
   %k = 3 * 2;
}

%b = new ScriptObject(FtBox) { x = 0; y = 0; };
%values = "5 -10.5 99.9375 -0.0625 100.5 0.333333 999999 1000000 -0 1e-05 -4.5 12345.5 100.0625 -99.9375 -999999 " @
          "134217728 -134217728";
for (%i = 0; %i < getWordCount(%values); %i++)
{
   %v = getWord(%values, %i);
   %r = %b.put(%v);
   echo(%v @ ": returned " @ %r @ ", plus one " @ (%b.put(%v) + 1) @ ", field " @ %b.x @ ", int " @ (%b.x | 0));
}
echo("twice: " @ %b.putTwice(-2.25) SPC %b.x SPC %b.y SPC %b.getFieldValue("y"));
echo("loop: " @ %b.putLoop(1.5) SPC %b.x);
echo("loop as number: " @ (%b.putLoop(7.5) * 2) SPC %b.x);
echo("then count: " @ %b.putThenCount(3.125) SPC %b.x);
// Whole numbers from a million on read back as their exponent-form texts.
function FtBox::addBig(%this, %v)
{
   %this.n += 1234567;
   %k = 1;
}
%big = "1234567 -98765432 12345650 12345750 2500000 123456789012 9007199254740992 -1000000";
for (%i = 0; %i < getWordCount(%big); %i++)
{
   %v = getWord(%big, %i);
   %b.putThenCount(%v);
   echo(%v @ ": field " @ %b.x @ ", plus one " @ (%b.x + 1) @ ", int " @ (%b.x | 0) @ ", by name " @
        %b.getFieldValue("x") @ ", then " @ (%b.x * 1));
}
%c = new ScriptObject(FtBox) { n = 0; };
for (%i = 0; %i < 4; %i++)
{
   %c.addBig();
   echo("add big: " @ (%c.n | 0) SPC (%c.n - 0) SPC %c.n);
}
%c.addBig();
%c.addBig();
echo("add big twice: " @ (%c.n + 0) SPC %c.getFieldValue("n") SPC (%c.n | 0));
%c.delete();
%c = new ScriptObject(FtBox) { n = 0; };
for (%i = 0; %i < 3; %i++)
   echo("bump: " @ %c.bump() SPC (%c.bump() + 0) SPC %c.n SPC %c.bumpThenSet() SPC %c.n);
%c.delete();
%b.putTwice(6.5);
%first = %b.getDynamicField(0);
%second = %b.getDynamicField(1);
if (getField(%first, 0) $= "y")
   echo("by index: " @ %second @ "|" @ %first);
else
   echo("by index: " @ %first @ "|" @ %second);
%b.put(-8.75);
%b.setName(FtSource);
%copy = new ScriptObject(FtCopy : FtSource);
echo("copy: " @ %copy.x SPC %copy.y);
%b.put(0.5);
%b.x = %b.x @ "1";
echo("appended: " @ %b.x SPC %b.x + 1);
%b.put(2.5);
%b.setFieldValue(x, "7e+02");
echo("set by name: " @ %b.x SPC %b.x + 1);
%b.put(-3.5);
%b.save("out/saved.cs");
%b.delete();
%copy.delete();
exec("out/saved.cs");
echo("saved: " @ FtSource.x SPC FtSource.y);
quit();
