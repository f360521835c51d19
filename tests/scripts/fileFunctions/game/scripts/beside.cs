echo("beside.cs runs as " @ $Con::File);
