// Finding out what the engine does: dump, trace and backtrace.
function inner(%x)
{
   backtrace();
   return %x * 2;
}
function outer(%x)
{
   return inner(%x + 1);
}

// backtrace() prints the chain of script calls that led to it.
outer(1);

// trace(true) prints every script call with its arguments and result.
trace(true);
outer(2);
trace(false);

// dump() lists an object's fields and methods.
new ScriptObject(Probe) { colour = "red"; };
Probe.dump();
quit();
