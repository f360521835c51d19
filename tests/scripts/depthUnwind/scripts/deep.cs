echo("deep.cs starts");
recurse(0);
echo("deep.cs goes on after the limit");
