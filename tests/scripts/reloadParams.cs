// Functions read again from files whose parameters changed names and order:
// each call binds the arguments to the parameters of the definition it runs.
$Scripts::ignoreDSOs = true;
exec("mods/v1.cs");
echo("first: " @ pair(1, 2) @ pair(3) @ pair(4, 5));
exec("mods/v2.cs");
echo("swapped: " @ pair(1, 2) @ pair(3) @ pair(4, 5));
exec("mods/v3.cs");
echo("renamed: " @ pair(1, 2) @ pair(3) @ pair(4, 5));
exec("mods/v1.cs");
echo("back: " @ pair(1, 2) @ pair(3) @ pair(4, 5));
quit();
