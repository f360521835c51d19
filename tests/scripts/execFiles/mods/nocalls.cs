function noCallsFunc() {}
echo("not printed");
