echo("plain.cs runs");
