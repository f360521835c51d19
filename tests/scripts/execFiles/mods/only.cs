echo("only.cs runs");
