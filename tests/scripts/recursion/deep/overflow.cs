$fileReached = "file ran";
function Looper::again(%this)
{
   %this.count++;
   %this.again();
}
new ScriptObject(Looper);
Looper.again();
$fileReached = "file finished";
