// Recursion, results, namespaces, packages and missing functions.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
function reverse(%text)
{
   if (strlen(%text) <= 1)
      return %text;
   return reverse(getSubStr(%text, 1, strlen(%text) - 1)) @ getSubStr(%text, 0, 1);
}
function isEven(%n)
{
   return %n == 0 ? true : isOdd(%n - 1);
}
function isOdd(%n)
{
   return %n == 0 ? false : isEven(%n - 1);
}
echo("recursion: " @ fib(20) SPC reverse("recursion") SPC isEven(10) SPC isOdd(7) SPC isEven(7));

function firstOver(%limit)
{
   for (%i = 1; %i < 100; %i++)
      if (%i * %i > %limit)
         return %i;
   return "none";
}
function half(%x)
{
   return %x / 2;
}
function wrap(%a, %b)
{
   return "<" @ %a @ "|" @ %b @ ">";
}
echo("results: " @ firstOver(50) SPC firstOver(100000) SPC half(5) SPC half(half(10)) SPC wrap(half(3), wrap(1, 2)));

// A function defined again replaces the old definition.
function version()
{
   return 1;
}
$before = version();
function version()
{
   return 2;
}
echo("redefined: " @ $before SPC version());

// Functions in a namespace.
function Shape::area(%w, %h)
{
   return %w * %h;
}
function Shape::describe(%w, %h)
{
   return "area " @ Shape::area(%w, %h);
}
echo("namespace: " @ Shape::describe(3, 4) SPC isFunction("area") SPC isFunction("Shape::area"));

// Calling what does not exist yields the empty text; a call site that failed
// works once the function exists.
function callLater()
{
   return lateFunction(5);
}
echo("undefined: [" @ noSuchFunction(1) @ "] [" @ Shape::missing() @ "] [" @ callLater() @ "]");
function lateFunction(%x)
{
   return %x * 2;
}
echo("defined later: " @ callLater());

// Packages layer definitions over the plain ones; Parent:: reaches the layer below.
function greet(%who)
{
   return "hello " @ %who;
}
package Polite
{
   function greet(%who)
   {
      return "polite(" @ Parent::greet(%who) @ ")";
   }
   function Shape::area(%w, %h)
   {
      return "big " @ Parent::area(%w, %h) * 10;
   }
};
package Loud
{
   function greet(%who)
   {
      return strupr(Parent::greet(%who));
   }
};
package Extra
{
   function onlyInPackage()
   {
      return "only[" @ Parent::onlyInPackage() @ "]";
   }
};
function callGreet()
{
   return greet("bob");
}
echo("packages exist: " @ isPackage(Polite) SPC isPackage("loud") SPC isPackage(Nowhere));
echo("inactive: " @ callGreet() SPC Shape::describe(1, 2));
activatePackage(Polite);
echo("polite: " @ callGreet() SPC Shape::describe(1, 2));
activatePackage(Loud);
echo("polite and loud: " @ callGreet());
activatePackage(Polite);
echo("activated again: " @ callGreet());
deactivatePackage(Polite);
echo("both off: " @ callGreet() SPC Shape::describe(1, 2));
activatePackage(Loud);
echo("loud only: " @ callGreet());
deactivatePackage(Polite);
echo("inactive one deactivated: " @ callGreet());
function greet(%who)
{
   return "hi " @ %who;
}
echo("redefined under a package: " @ callGreet());
deactivatePackage(Loud);
echo("all off: " @ callGreet());

echo("before extra: [" @ onlyInPackage() @ "]");
activatePackage(Extra);
echo("extra: " @ onlyInPackage());
deactivatePackage(Extra);
echo("after extra: [" @ onlyInPackage() @ "]");
quit();
