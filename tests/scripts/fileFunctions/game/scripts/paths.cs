echo("mod root: " @ expandFilename("~/data/a.txt"));
echo("own folder: " @ expandFilename("./client/b.cs"));
echo("exec beside: " @ exec("./beside.cs"));
