// Image maps from scripts without a display: compile failures reach
// "onImageMapError" and print one line, a map failing when declared does not
// exist, LINK checks, and a compile asked for from a callback is refused.
function onExit() {}

function onImageMapError(%name, %code, %text)
{
   echo("onImageMapError" SPC %name SPC %code SPC %text);
}

echo("max texture size:" SPC getZYPMaxTextureSize());
datablock zypImageMapDatablock(Missing) { imageName = "nothing.png"; imageMode = FULL; };
echo("Missing exists:" SPC isObject(Missing));
datablock zypImageMapDatablock(NoLinks) { imageMode = LINK; };
datablock zypImageMapDatablock(OneLink) { imageMode = LINK; linkImageMaps = "NoSuchMap"; };
datablock zypImageMapDatablock(BadLink) { imageMode = LINK; linkImageMaps = "NoSuchMap Other"; };
echo("NoLinks exists:" SPC isObject(NoLinks));

$pref::ZYP::imageMapEchoErrors = false;
datablock zypImageMapDatablock(Quiet) { imageMode = LINK; };
$pref::ZYP::imageMapEchoErrors = "";

function onImageMapPackStart(%name)
{
   echo("onImageMapPackStart" SPC %name);
   if (%name $= "Outer")
   {
      datablock zypImageMapDatablock(Inner) { imageMode = LINK; };
      echo("Inner exists:" SPC isObject(Inner));
   }
}
function onImageMapPackEnd(%name)
{
   echo("onImageMapPackEnd" SPC %name);
}
datablock zypImageMapDatablock(Outer) { imageMode = LINK; };
echo("Outer exists:" SPC isObject(Outer));
datablock zypImageMapDatablock(NotAPicture) { imageName = "imageMapScript.cs"; imageMode = FULL; };
echo("NotAPicture exists:" SPC isObject(NotAPicture));
quit();
