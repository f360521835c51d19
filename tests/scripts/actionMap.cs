// Key, axis and release events played back from a journal reach the functions and
// commands bound in the active maps; a release still reaches its binding after the
// map was popped.
function onKeyA(%value) { echo("a " @ %value); }
function onShiftA(%value) { echo("shift a " @ %value); }
function onAxis(%value) { echo("axis " @ %value); }
function onJ(%value) { echo("j " @ %value); }
function onEscape(%value)
{
   echo("escape " @ %value);
   TestMap.pop();
}
function onExit() { echo("exit"); }

new ActionMap(TestMap);
TestMap.bind(keyboard, a, onKeyA);
TestMap.bind(keyboard, "shift a", onShiftA);
TestMap.bindCmd(keyboard, space, "echo(\"space down\");", "echo(\"space up\");");
TestMap.bind(joystick0, xaxis, "SD", "-0.1 0.1", 2, onAxis);
TestMap.bind(keyboard, j, onJ);
TestMap.push();
GlobalActionMap.bind(keyboard, escape, onEscape);

TestMap.save();
echo(TestMap.getBinding(onShiftA));
playJournal("keys.jrn", true);
