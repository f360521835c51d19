// Object timers in simulated time: the period, a truncated period, a restart that
// keeps one timer, refused periods and a timer stopped from its own callback.
function onExit() {}

function zypSceneObject::onTimer(%this)
{
   echo(%this.getName() @ " timer at " @ (getSimTime() - $start));
   if (%this.getName() $= "Once")
      %this.setTimerOff();
}

new zypSceneObject(Hundred);
new zypSceneObject(Truncated);
new zypSceneObject(Twice);
new zypSceneObject(Refused);
new zypSceneObject(Once);
$start = getSimTime();
Hundred.setTimerOn(100);
Truncated.setTimerOn(99.9);
Twice.setTimerOn(30);
Twice.setTimerOn(150);
Refused.setTimerOn(40);
Refused.setTimerOn(0.5);
Refused.setTimerOn(-5);
Refused.setTimerOn("nan");
Once.setTimerOn(50);
echo("use mouse events " @ Once.getUseMouseEvents());
Once.setUseMouseEvents(true);
echo("use mouse events " @ Once.getUseMouseEvents());

function stop()
{
   Hundred.setTimerOff();
   Truncated.setTimerOff();
   Twice.setTimerOff();
   echo("stopped at " @ (getSimTime() - $start));
   quit();
}
$timeAdvance = 10;
schedule(320, 0, stop);
