// Script calls with number arguments, nested through functions, methods and
// files: objects deleted by the methods running on them, a file executed
// again while its functions run, objects created inside field initialisers,
// and the call chain backtrace names. Each is run twice, so the second run
// finds its call sites resolved.
exec("lib/reload.cs");

function plusOne(%n)
{
   return %n + 1;
}

// A method deleting its own object, or its caller's, goes on; so do its callers.
function Bomb::explode(%this, %n)
{
   %this.delete();
   return %n @ isObject(%this) @ plusOne(%n);
}
function Bomb::chain(%this, %n)
{
   if (%n <= 0)
      return %this.explode(0);
   %next = new ScriptObject() { class = Bomb; };
   %r = %next.chain(%n - 1);
   return %r @ "," @ %n @ isObject(%next) @ isObject(%this) @ %this.explode(%n);
}
function Bomb::killCaller(%this, %caller)
{
   %caller.delete();
   return isObject(%caller) @ plusOne(5);
}
function Bomb::outer(%this)
{
   %other = new ScriptObject() { class = Bomb; };
   %r = %other.killCaller(%this);
   return %r @ isObject(%this) @ isObject(%other) @ %other.explode(7) @ isObject(%other);
}
for (%i = 0; %i < 2; %i++)
{
   %a = new ScriptObject() { class = Bomb; };
   %b = new ScriptObject() { class = Bomb; };
   echo("deleted: " @ %a.explode(1) SPC isObject(%a) SPC %b.chain(3) SPC isObject(%b));
   %c = new ScriptObject() { class = Bomb; };
   echo("caller deleted: " @ %c.outer() SPC isObject(%c));
}

// The running block is freed when its call returns; the calls it makes after
// the reload run the new code.
for (%i = 1; %i <= 3; %i++)
   echo("reload: " @ reloadRunning(%i) SPC reloadDeep(%i, 4));

// Objects made by calls inside field initialisers, around the object being made.
function makeInner(%v)
{
   return new ScriptObject() { v = %v; w = plusOne(%v) * 2; };
}
function failInner(%v)
{
   return new NoSuchClass() { v = plusOne(%v); };
}
for (%i = 0; %i < 2; %i++)
{
   %m = new ScriptObject() { a = plusOne(%i); inner = makeInner(5); broken = failInner(3); b = plusOne(2); };
   echo("initialisers: " @ %m.a SPC %m.inner.v SPC %m.inner.w SPC "[" @ %m.broken @ "]" SPC %m.b);
}

// A script stopped inside a field initialiser frees the object being made
// and every call it stops goes back to its caller; the entry that ran it fails.
function boom(%n)
{
   return boom(%n + 1);
}
function makeAndBoom(%n)
{
   return new ScriptObject(Half) { a = plusOne(%n); b = boom(%n); };
}
function wrapMake(%n)
{
   return makeAndBoom(%n) @ "never";
}
for (%i = 0; %i < 2; %i++)
   echo("stopped: [" @ call("wrapMake", %i) @ "] " @ isObject(Half) SPC plusOne(%i));

// backtrace names every frame of the chain.
function Walker::step(%this, %n)
{
   if (%n > 0)
      return %this.step(%n - 1);
   return walkEnd(%n);
}
function walkEnd(%n)
{
   return reloadBacktrace(%n + 2);
}
%w = new ScriptObject() { class = Walker; };
for (%i = 0; %i < 2; %i++)
   echo("backtrace: " @ %w.step(2));
quit();
