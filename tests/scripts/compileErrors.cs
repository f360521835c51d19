// Scripts with syntax errors: compile() reports the failure and writes nothing;
// exec compiles and runs the statements before the error.
function onExit()
{
   echo("onExit called");
}

echo("compile bad: " @ compile("mods/bad.cs"));
echo("compiled file: " @ isFile("mods/bad.cs.dso"));
echo("compile missing: " @ compile("mods/missing.cs"));
echo("compile good: " @ compile("mods/good.cs") @ isFile("mods/good.cs.dso"));
$ScriptError = "";
echo("exec bad: " @ exec("mods/bad.cs"));
echo("before the error ran: " @ $beforeError);
echo("ScriptError set: " @ ($ScriptError !$= ""));
$Scripts::ignoreDSOs = true;
$ScriptError = "";
echo("exec bad from source: " @ exec("mods/bad.cs"));
echo("before the error ran: " @ $beforeError);
echo("eval bad: [" @ eval("$x = ;") @ "]");
quit();
