// Object fields updated as numbers by methods, with their texts changed in
// other ways between the updates: every reading follows the current text.
function FnCounter::add(%this, %n)
{
   %this.total = %this.total + %n;
   %this.calls++;
   %this.bits |= %n;
}

%c = new ScriptObject(FnCounter) { total = 999990; calls = 0; };
for (%i = 0; %i < 40; %i++)
   %c.add(%i * 3);
echo("sums: " @ %c.total SPC %c.calls SPC %c.bits SPC %c.total - 1000000);

// The text replaced between two numeric updates.
%c.total = "12abc";
%c.add(1);
echo("text: " @ %c.total SPC %c.calls);
%c.setFieldValue(total, "2.5e+06");
%c.add(4);
echo("setFieldValue: " @ %c.total SPC %c.total - 2500000);
%c.total = "";
%c.add(7);
echo("cleared: " @ %c.total);
%c.total = "-0";
%c.calls = "3.75";
%c.add(0);
echo("signs: " @ %c.total SPC %c.calls SPC (%c.calls | 0));

// Copies and indexed fields take the texts, not the numbers behind them.
%c.total = 0;
%c.total += 7654321;
%c.setName(FnSource);
%copy = new ScriptObject(FnCopy : FnSource);
%copy.total += 1;
echo("copy: " @ %copy.total SPC %copy.total - 7654300 SPC %copy.calls);
%c.row[2] = 0;
%c.row[2] += 9999999;
%c.row2 = %c.row2 @ "1";
echo("indexed: " @ %c.row[2] SPC %c.row[2] + 0 SPC (%c.row[2] | 0));
%copy.delete();
%c.delete();
quit();
