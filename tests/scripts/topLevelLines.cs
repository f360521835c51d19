// Messages about top-level statements name their line, as inside functions:
// in the entry script, and in a file run from the compiled file exec writes
// (also when a later exec loads that file without compiling).
function onExit() {}

function inside()
{
   missingInFunction();
}

missingAtTop();
inside();
if (true)
{
   $object = new ScriptObject();
   $object.missingMethod();
}
$object.delete();
exec("scripts/helper.cs");
exec("scripts/helper.cs");
quit();
