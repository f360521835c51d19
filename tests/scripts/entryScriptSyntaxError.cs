// An entry script that does not compile: the error is printed, the statements
// before it run, and the engine ends with a failure instead of waiting.
function onExit()
{
   echo("onExit called");
}

echo("before the error");
%x = ;
echo("never printed");
