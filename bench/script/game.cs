// A game's frame loop: a few hundred script objects in a set move, count down,
// fire at each other and take damage (compound field assignments, method calls
// with arguments) and build a status text; each frame schedules the next.
function Unit::update(%this, %dt)
{
   %this.x += %this.vx;
   %this.y += %this.vy;
   if (%this.x < 0 || %this.x > 1000)
      %this.vx = -%this.vx;
   if (%this.y < 0 || %this.y > 1000)
      %this.vy = -%this.vy;
   %this.cooldown -= %dt;
   if (%this.cooldown <= 0)
   {
      %this.cooldown += 500;
      %this.fire(%this.target);
   }
   %this.status = %this.name @ " hp " @ %this.health @ " at " @ %this.x @ "," @ %this.y;
}
function Unit::fire(%this, %target)
{
   %this.shots++;
   %target.takeDamage(%this.damage, %this);
}
function Unit::takeDamage(%this, %amount, %source)
{
   %this.health -= %amount;
   if (%this.health <= 0)
   {
      %this.health = 100;
      %this.deaths++;
      %source.kills++;
   }
}
function makeUnits(%count)
{
   $units = new SimSet();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = new ScriptObject() {
         class = "Unit";
         name = "unit" @ %i;
         x = %i * 37 % 1000;
         y = %i * 91 % 1000;
         vx = %i % 7 - 3;
         vy = %i % 5 - 2;
         cooldown = %i % 500;
         health = 100;
         damage = 5 + %i % 20;
         shots = 0;
         deaths = 0;
         kills = 0;
      };
      $units.add(%unit);
   }
   for (%i = 0; %i < %count; %i++)
      $units.getObject(%i).target = $units.getObject((%i * 7 + 1) % %count);
}
function frame(%n)
{
   %dt = 32;
   %count = $units.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = $units.getObject(%i);
      %unit.update(%dt);
   }
   if (%n > 1)
      schedule(0, 0, "frame", %n - 1);
   else
      finish();
}
function finish()
{
   %sum = 0;
   %text = 0;
   %count = $units.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = $units.getObject(%i);
      %sum += %unit.x + %unit.y + %unit.health + %unit.shots * 3 + %unit.deaths * 5 + %unit.kills * 7;
      %text += strlen(%unit.status);
   }
   echo("game " @ %sum @ " " @ %text);
   quit();
}
makeUnits(300);
frame(1000);
