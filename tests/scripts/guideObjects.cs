// Objects, callbacks, datablocks, packages and timed events.

// new makes an object; the fields in braces are set before it registers. A name makes
// it reachable by that name; every object also has a number (its id).
new ScriptObject(Player)
{
   class = Hero;     // methods are looked up in the namespace "Hero" first
   health = 100;
};
echo("Player exists: " @ isObject(Player) @ ", its id: " @ (Player.getId() == nameToID(Player)) @ ", health " @ Player.health);

// A method is a function in the class's namespace; %this is the object it runs on.
function Hero::hurt(%this, %amount)
{
   %this.health -= %amount;
   if (%this.health <= 0)
      %this.onDeath();
   return %this.health;
}
// Callbacks follow the same rule: the engine calls Class::onSomething(%this, ...).
function Hero::onDeath(%this)
{
   echo(%this.getName() @ " has died");
}
echo("after a hit: " @ Player.hurt(30));
Player.hurt(80);

// Dynamic fields appear when first set.
Player.weapon = "sword";
echo("weapon: " @ Player.weapon @ ", is a method: " @ Player.isMethod("hurt"));

// Datablocks are shared, unchanging descriptions that many objects use.
datablock SimDataBlock(GoblinData) { speed = 4; };
echo("goblin speed: " @ GoblinData.speed);

// A package overrides functions while it is active; Parent:: calls the one it hides.
function greet() { return "hello"; }
package Shouting
{
   function greet() { return strupr(Parent::greet()) @ "!"; }
};
activatePackage(Shouting);
echo("with the package: " @ greet());
deactivatePackage(Shouting);
echo("without it: " @ greet());

// schedule(milliseconds, object or 0, function, arguments...) runs a call later, when
// the game's time has moved on. An event tied to an object is dropped when it is deleted.
function later(%what)
{
   echo("later: " @ %what);
   Player.delete();
   echo("Player exists: " @ isObject(Player));
   quit();
}
schedule(100, 0, later, "a tenth of a second has passed");
echo("scheduled");
