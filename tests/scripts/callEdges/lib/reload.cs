// Executing this file again while one of its functions runs frees the block
// that function runs from once nothing else holds it.
$reloadLoads++;

function reloadVersion(%n)
{
   return "v" @ $reloadLoads @ ":" @ %n;
}

function reloadRunning(%n)
{
   %before = reloadVersion(%n);
   if (%n == 2)
      exec("lib/reload.cs");
   %after = reloadVersion(%n);
   return %before @ ">" @ %after @ ":" @ reloadDeep(%n, 3) @ ":" @ (reloadDeep(%n, 2) * 2);
}

function reloadDeep(%n, %depth)
{
   if (%depth <= 0)
      return %n;
   return reloadDeep(%n + 1, %depth - 1);
}

function reloadBacktrace(%n)
{
   if (%n > 0)
      return reloadBacktrace(%n - 1);
   backtrace();
   return "traced";
}
