// Timed events run in time order, events of equal time in the order they
// were posted; cancelled events and events of deleted objects never run.
$start = getSimTime();
function say(%what, %extra)
{
   echo("at " @ getSimTime() - $start @ ": " @ %what @ %extra);
}
function Clock::tick(%this, %n)
{
   echo("at " @ getSimTime() - $start @ ": " @ %this.getName() @ " tick " @ %n);
}
function Later::run(%a)
{
   echo("at " @ getSimTime() - $start @ ": Later::run " @ %a);
}

$late = schedule(100, 0, say, "late");
$equal1 = schedule(50, 0, say, "equal ", "first");
$equal2 = schedule(50, 0, say, "equal ", "second");
schedule(0, 0, say, "no delay");
schedule(25.9, 0, say, "truncated to 25, posted first");
schedule(25, 0, say, "25, posted second");
echo("ids: " @ ($late > 0) SPC ($equal2 - $equal1) SPC isEventPending($late) SPC isEventPending(0));

// Cancelling.
$cancelled = schedule(10, 0, say, "cancelled");
cancel($cancelled);
cancel(999999);
echo("cancelled: " @ isEventPending($cancelled));

// A reference object that does not exist schedules nothing.
echo("missing reference: " @ schedule(10, NoSuchObject, say, "never"));

// Method calls on objects; deleting the object drops its events.
new ScriptObject(Watch) { class = Clock; };
new ScriptObject(Doomed) { class = Clock; };
Watch.schedule(30, tick, 1);
$doomedEvent = Doomed.schedule(20, tick, "never");
$refEvent = schedule(20, Doomed, say, "never either");
Doomed.delete();
echo("deleted destination: " @ isEventPending($doomedEvent) SPC isEventPending($refEvent));

// Namespace functions by name; an unknown one is reported, as call() reports it.
schedule(40, 0, "Later::run", "ns");
schedule(40, 0, "Later::nothing", "dropped");

// Events that post events, and time left.
function spawner()
{
   say("spawner, late event in " @ getEventTimeLeft($late));
   schedule(0, 0, say, "posted by spawner, delay 0");
   schedule(10, 0, say, "posted by spawner, delay 10");
   cancel($equal2);
}
schedule(45, 0, spawner);

function repeat(%n)
{
   say("repeat " @ %n);
   if (%n < 3)
      schedule(100, 0, repeat, %n + 1);
   else
   {
      echo("pending at the end: " @ isEventPending($late) SPC Watch.getName());
      quit();
   }
}
schedule(60, 0, repeat, 1);
echo("script done");
