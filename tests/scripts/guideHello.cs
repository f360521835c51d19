// main.cs: the smallest game. It prints a line and ends.
echo("Hello from my first game!");
quit();
