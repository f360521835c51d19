// Point, line, rectangle and radius picks answer ids front-most first.
function onExit() {}

function obj(%g, %pos, %size, %layer)
{
   %o = new zypSceneObject() { Position = %pos; Size = %size; Layer = %layer; };
   %g.addToScene(%o);
   return %o;
}

// Names the hits of a pick answer by the objects' names.
function names(%answer)
{
   %text = "";
   for (%i = 0; %i < getWordCount(%answer); %i++)
      %text = %text @ getWord(%answer, %i).getName() @ " ";
   return "[" @ %text @ "]";
}

%g = new zypSceneGraph();

// Two overlapping boxes: the layer-0 one first, whatever the adding order.
%back = obj(%g, "5 5", "10 10", 2);
%back.setName("Back");
%front = obj(%g, "7 7", "10 10", 0);
%front.setName("Front");
echo("point " @ names(%g.pickPoint(6, 6)));
echo("point pair " @ names(%g.pickPoint("6 6")));
echo("point miss '" @ %g.pickPoint(100, 100) @ "'");
echo("layer mask " @ names(%g.pickPoint(6, 6, -1, 4)));
echo("exclude " @ names(%g.pickPoint(6, 6, -1, -1, false, %front)));
%g.pickPoint(6, 6, -1, -1, false, "NoSuchObject");
%g.pickPoint(6);
%g.pickPoint("6 6", 1, 2, 3, 4, 5);

// Invisible objects only with showInvisible.
%front.setVisible(false);
echo("invisible " @ names(%g.pickPoint(6, 6)) @ " " @ names(%g.pickPoint(6, 6, -1, -1, true)));
%front.setVisible(true);
%back.delete();
%front.delete();

// Three objects on one layer come last added first; FRONT moves the first ahead.
%a = obj(%g, "0 0", "10 10", 1);
%a.setName("A");
%b = obj(%g, "0 0", "10 10", 1);
%b.setName("B");
%c = obj(%g, "0 0", "10 10", 1);
%c.setName("C");
echo("keys " @ names(%g.pickPoint(1, 1)));
%g.setLayerDrawOrder(%a, "FRONT");
echo("front " @ names(%g.pickPoint(1, 1)));
%g.clearScene(true);

// The line answers nearest first; the rectangle takes its corners in either order.
%l1 = obj(%g, "50 100", "10 10", 0);
%l1.setName("Far");
%l2 = obj(%g, "30 100", "10 10", 0);
%l2.setName("Near");
echo("line " @ names(%g.pickLine("0 100 100 100")));
echo("line back " @ names(%g.pickLine("100 100", "0 100")));
echo("line split " @ names(%g.pickLine(0, 100, 100, 100)));
%g.pickLine(0, 100, 100);
echo("rect " @ names(%g.pickRect("20 90 40 110")) @ " " @ names(%g.pickRect(40, 110, 20, 90)));
echo("rect both " @ names(%g.pickRect("0 0", "100 200")));
%g.clearScene(true);

// The radius reaches a box edge but not past a corner; 0 and -1 are refused.
%r = obj(%g, "50 0", "10 10", 0);
%r.setName("Box");
echo("radius " @ names(%g.pickRadius("40 0", 6)) @ " corner '" @ %g.pickRadius("40 10", 6) @ "'");
echo("radius split " @ names(%g.pickRadius(40, 0, 6)));
echo("radius small " @ names(%g.pickRadius(50, 0, 0.001)));
echo("zero '" @ %g.pickRadius("40 0", 0) @ "' negative '" @ %g.pickRadius(40, 0, -1) @ "'");
%g.clearScene(true);

// An answer longer than 4095 characters stops with a warning.
for (%i = 0; %i < 1000; %i++)
   obj(%g, "0 0", "4 4", 0);
%answer = %g.pickPoint(0, 0);
echo("too many " @ (strlen(%answer) > 4095) @ " " @ (strlen(%answer) < 4200) @ " " @ (getWordCount(%answer) < 1000));
%g.clearScene(true);

// An object that leaves for another scene and comes back is found again.
%h = new zypSceneGraph();
%m = obj(%g, "0 0", "10 10", 0);
%m.setName("Mover");
%h.addToScene(%m);
%g.addToScene(%m);
echo("back again " @ names(%g.pickPoint(1, 1)));
%m.delete();
%h.delete();
%g.delete();
quit();
