// The current file name is the running block's on entry to each of its
// functions and again after each call, whatever a script assigned to it.
function seen() { return $Con::File; }
function assignThenCall()
{
   $Con::File = "elsewhere.cs";
   %inner = seen();
   return %inner SPC $Con::File;
}
echo("start: " @ $Con::File);
echo("call: " @ assignThenCall());
echo("after: " @ $Con::File);
quit();
