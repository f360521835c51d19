// Blend options and debug modes of scene objects.
function onExit() {}

%o = new zypSceneObject();
echo("new " @ %o.getBlending() @ " / " @ %o.getBlendingStatus());
%o.setBlending(false, "DST_COLOR", "one");
echo("set " @ %o.getBlending());
%o.setBlending(true);
echo("status only " @ %o.getBlending());
%o.setBlending(true, "SRC_COLOR", "DST_COLOR");
echo("defaulted " @ %o.getBlending());

%o.setSrcBlendFactor("Nonsense");
echo("unknown src '" @ %o.getSrcBlendFactor() @ "' dst " @ %o.getDstBlendFactor());
%o.setDstBlendFactor("src_color");
%o.setSrcBlendFactor("SRC_ALPHA_SATURATE");
echo("factors " @ %o.getSrcBlendFactor() @ " " @ %o.getDstBlendFactor());
%o.setBlendingStatus(false);
echo("status " @ %o.getBlendingStatus());

%o.setBlendColour("0.5 0.25 1");
echo("colour " @ %o.getBlendColour());
%o.setBlendColor(1, 0, 0.5, 0.75);
echo("color " @ %o.getBlendColor() @ " alpha " @ %o.getBlendAlpha());
%o.setBlendColour(2, 0, -1);
echo("unclamped " @ %o.getBlendColour());
%o.setBlendColour("1 1");
%o.setBlendColour(1, 1);
// Script text reads "nan" as 0.
%o.setBlendColour("nan 1 1");
%o.setBlendAlpha(0.125);
echo("alpha " @ %o.getBlendAlpha() @ " / " @ %o.getBlendColour());

// Debug modes: bits 1 and 2 from one argument, 9 skipped; nine elements refused.
%o.setDebugOn("1 2 9");
%o.setDebugOn(5, 7, -1);
%o.setDebugOn("1 2 3 4 5 6 7 0 1");
%o.setDebugOff("2 5");
%o.setDebugOff("");
%o.setDebugOn("2147483648 -1e38");
%o.delete();
quit();
