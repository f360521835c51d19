function Counter::add(%this, %n)
{
   %this.total = %this.total + %n;
   %this.calls++;
}
function objects(%count)
{
   %c = new ScriptObject(Counter) { total = 0; calls = 0; };
   for (%i = 0; %i < %count; %i++)
      %c.add(%i % 100);
   return %c.total @ " " @ %c.calls;
}
echo("objects " @ objects(1000000));
quit();
