// A function named by a text, in either form ("fn" or "Ns::fn"), is found,
// refused and reported alike by call(), schedule(), isFunction() and a
// scheduled event: each goes through the one door from native code into script.
function onExit() {}
function Door::run(%how) { echo("Door::run by " @ %how); }
function plainDoor(%how) { echo("plainDoor by " @ %how); }

echo("isFunction: " @ isFunction("Door::run") SPC isFunction("door::RUN") SPC isFunction("plainDoor")
     SPC isFunction("Door::nope") SPC isFunction("NoSuchDoorSpace::run") SPC isFunction("::run")
     SPC isFunction("Door::") SPC isFunction("Door::run::more"));
call("Door::run", "call");
call("plainDoor", "call");
eval("Door::run(\"eval\");");

// Missing names, in both forms, are named in a warning by each way in.
call("Door::nope");
call("NoSuchDoorSpace::run");
call("nopeDoor");
schedule(0, 0, "Door::nope");
schedule(0, 0, "NoSuchDoorSpace::run");
schedule(0, 0, "nopeDoor");
// Looking a missing name up makes no namespace of it: a later method of that
// name is still defined, and found.
function NoSuchDoorSpace::later() { return "later"; }
echo("later: " @ call("NoSuchDoorSpace::later"));

schedule(0, 0, "Door::run", "schedule");
schedule(0, 0, "door::run", "schedule, any case");
schedule(0, 0, "plainDoor", "schedule");

// A package's definition is the one both find.
package DoorPackage {
   function Door::run(%how) { echo("packaged Door::run by " @ %how); }
};
function afterPackage()
{
   activatePackage(DoorPackage);
   call("Door::run", "call");
   schedule(0, 0, "Door::run", "schedule");
   schedule(0, 0, deactivatePackage, DoorPackage);
   schedule(0, 0, "Door::run", "schedule after");
   schedule(10, 0, quit);
}
schedule(5, 0, afterPackage);
