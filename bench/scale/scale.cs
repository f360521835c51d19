// Times compiling a file of exported globals and posting events out of time
// order; the count comes as the first argument after the script name.
function nop()
{
}

%n = $Game::argv2;
%start = getRealTime();
compile("globals.cs");
echo("compile " @ %n @ " " @ getRealTime() - %start);

%start = getRealTime();
for (%i = 0; %i < %n; %i++)
   schedule((%i * 7919) % %n + 1000, 0, "nop");
echo("events " @ %n @ " " @ getRealTime() - %start);
quit();
