echo("lib.cs runs");
function libTwice(%x)
{
   return %x * 2;
}
