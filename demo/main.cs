// Demo game entry script.
echo("Demo game started.");
quit();
