// A text object's text, however long, set as a field, saved with its scene and
// executed back: every text reads back as it read before the save. Bytes that are
// not UTF-8 read as U+FFFD (three bytes each) before and after alike.
function onExit() {}
function rep(%s, %n) { %r = ""; for (%i = 0; %i < %n; %i++) %r = %r @ %s; return %r; }
function row(%label, %s)
{
   if (isObject(RoundTripScene))
      RoundTripScene.delete();
   %g = new zypSceneGraph(RoundTripScene);
   %o = new zypTextObject(RoundTripText) { scenegraph = %g; };
   %o.text = %s;
   %before = %o.text;
   %g.save("levels/roundTrip.cs");
   %g.delete();
   exec("levels/roundTrip.cs");
   %after = RoundTripText.text;
   echo(%label @ ": set " @ strlen(%s) @ " bytes, reads " @ strlen(%before) @ ", after save + exec " @
        strlen(%after) @ (strcmp(%before, %after) == 0 ? " same" : " DIFFERENT"));
}
row("UTF-8 e-acute x 1000", rep("\xc3\xa9", 1000));
row("UTF-8 e-acute x 1500", rep("\xc3\xa9", 1500));
row("Latin-1 e9 x 1000", rep("\xe9", 1000));
row("Latin-1 'cafe ' x 400", rep("caf\xe9 ", 400));
row("quotes, backslashes, tabs, newlines x 600", rep("\"\\\t\n", 600));
row("ASCII x 40000", rep("abcdefghij", 4000));
RoundTripScene.delete();
quit();
