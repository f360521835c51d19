// Objects reached through variables holding their ids: fields read and written,
// joined into texts, indexed, and the same variable after the object is gone.
function Holder::bump(%this, %by)
{
   %this.count = %this.count + %by;
   %this.tag = "t" @ %this.count;
   %this.list[%by] = %this.count;
   return %this.count;
}
%o = new ScriptObject(Holder) { count = 1; };
%id = %o.getId();
%same = %id + 0;
echo("bump: " @ %o.bump(2) SPC %same.bump(3) SPC %o.count SPC %same.tag SPC %o.list[2] SPC %o.list[3]);
%same.note = "n" @ %same.count;
echo("joined: [" @ %o.note @ "|" @ %same.tag @ "] " @ (%same.count * 2));
%o.delete();
echo("deleted: [" @ %same.count @ "] [" @ %same.tag @ "] " @ isObject(%same));
%neg = -5;
%zero = 0;
echo("missing: [" @ %neg.count @ "] [" @ %zero.count @ "]");
%neg.count = 4;
echo("unset: [" @ %neg.count @ "]");
quit();
