// Counts and pixel offsets from script far outside what the engine can hold: counts are
// refused with a message, offsets and margins kept in range; nothing is allocated or
// summed past 32 bits.
function onExit() {}

// A regular polygon's vertex count ("-2147483649" reads as 2147483647); a custom
// polygon's expected word count is printed in full.
$g = new zypSceneGraph();
$v = new zypShapeVector() { scenegraph = $g; Size = "20 10"; };
%counts = "2147483647 -2147483649 65537";
for (%i = 0; %i < getWordCount(%counts); %i++)
   $v.setPolyPrimitive(getWord(%counts, %i));
$v.setPolyPrimitive(65536);
$v.setPolyCustom(2147483647, "0 0");
$g.delete();

// A text edit's history ring.
%sizes = "2147483647 4097 4096 3";
for (%i = 0; %i < getWordCount(%sizes); %i++)
{
   %size = getWord(%sizes, %i);
   %edit = new GuiTextEditCtrl() { historySize = %size; };
   echo("historySize " @ %size @ ": control " @ isObject(%edit));
   %edit.delete();
}

// Margins, offsets and widths of controls are coordinates, kept in a control's range.
%frames = new GuiFrameSetCtrl() { columns = "0 -2147483649 4294967296"; rows = "0 100 1e30"; borderWidth = 2147483647; };
echo("frame set: columns " @ %frames.columns @ ", rows " @ %frames.rows @ ", border " @ %frames.borderWidth);
%frames.fudgeFactor = -2147483648;
echo("frame set: fudge " @ %frames.fudgeFactor);
%frames.columns = "0 120";
echo("frame set: columns " @ %frames.columns);
%frames.delete();
%rollout = new GuiRolloutCtrl() { Margin = "2147483647 -2147483648"; DefaultHeight = 2147483647; };
echo("rollout: margin " @ %rollout.Margin @ ", height " @ %rollout.DefaultHeight);
%rollout.delete();
%line = new GuiSeparatorCtrl() { BorderMargin = 2147483647; LeftMargin = -2147483648; };
echo("separator: margins " @ %line.BorderMargin @ " " @ %line.LeftMargin);
%line.delete();
%scroll = new GuiScrollCtrl() { childMargin = "2147483647 3"; };
echo("scroll: child margin " @ %scroll.childMargin);
%scroll.delete();
%profile = new GuiControlProfile() { textOffset = "2147483647 -2147483648"; borderThickness = 4294967295; };
echo("profile: text offset " @ %profile.textOffset @ ", border thickness " @ %profile.borderThickness);
%profile.delete();
quit();
