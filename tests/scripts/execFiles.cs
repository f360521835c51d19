// exec runs a script from its source once, writes the compiled file beside it,
// and runs the compiled file from then on.
echo("exec: " @ exec("mods/lib.cs"));
echo("compiled file: " @ isFile("mods/lib.cs.dso"));
echo("libTwice(21) = " @ libTwice(21));
echo("again: " @ exec("mods/lib.cs"));

// A compiled file alone is enough once the source is gone.
echo("compile: " @ compile("mods/only.cs"));
echo("deleted: " @ fileDelete("mods/only.cs"));
echo("only: " @ exec("mods/only.cs"));

// With nocalls, functions are not declared and calls do nothing.
echo("nocalls: " @ exec("mods/nocalls.cs", 1));
echo("declared: " @ isFunction("noCallsFunc"));

// Mission files and ignored compiled files always run from source.
echo("mission: " @ exec("mods/level.mis"));
echo("mission compiled: " @ isFile("mods/level.mis.dso"));
$Scripts::ignoreDSOs = true;
echo("ignored: " @ exec("mods/plain.cs"));
echo("plain compiled: " @ isFile("mods/plain.cs.dso"));
$Scripts::ignoreDSOs = false;

// Failures.
echo("missing: " @ exec("mods/missing.cs"));
echo("no extension: " @ exec("mods/lib"));
echo("empty: " @ exec("mods/empty.cs"));
quit();
