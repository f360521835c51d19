// Shape vectors, chunked sprites and text objects without a window: the setters'
// refusals and their messages, the text object's fields (UTF-8 text, labels, the
// font-size rules without a font) and scene files holding all three.
function onExit() {}

$g = new zypSceneGraph(ShapeScene);

// ---- Shape vector ----
$v = new zypShapeVector(Shape) { scenegraph = $g; Size = "20 10"; };
$v.setPolyPrimitive(0);
$v.setPolyPrimitive(4);
$v.setPolyCustom(3, "0 0 1 1 0");
$v.setPolyCustom(0, "");
$v.setPolyCustom(2, "0 0 2 0");
$v.setPolyCustom(3, "-1 -1 1 0 0 1");
$v.setPolyScale("1.5");
$v.setPolyScale("0.5 0");
$v.setPolyScale("");
$v.setPolyScale("0.5");
$v.setLineColour("1 0");
$v.setFillColor("1");
$v.setLineColor("1 0 0");
$v.setFillColour("0 0 1 0.5");
$v.setLineAlpha(0.5);
$v.setFillAlpha(1);
$v.setFillMode(true);

// ---- Chunked sprite ----
$c = new zypChunkedSprite(Chunked) { scenegraph = $g; Size = "60 30"; };
echo("set image '' " @ $c.setChunkedImage(""));
echo("set image Nothing " @ $c.setChunkedImage(Nothing));
new zypChunkedImageDatablock(MissingPicture) { imageName = "missing.png"; };
echo("datablock exists " @ isObject(MissingPicture));
$c.setRepeat("2 3");
$c.setRepeat(2);
$c.setRepeat(0, 2);
$c.setRepeat("5000 1");

// ---- Text object ----
$t = new zypTextObject(Text) { scenegraph = $g; Size = "40 10"; };
echo("defaults: align " @ $t.textAlign @ ", lineHeight " @ $t.lineHeight @ ", aspect " @ $t.aspectRatio @
     ", wrap " @ $t.wordWrap @ ", hide " @ $t.hideOverflow @ ", autoSize " @ $t.autoSize @ ", sizes '" @
     $t.fontSizes @ "', font '" @ $t.font @ "'");
$t.text = "Hello, world";
echo("text '" @ $t.text @ "'");
$t.text = "hello, World";
echo("text '" @ $t.text @ "'");
$t.textAlign = "justify";
echo("align " @ $t.textAlign);
$t.textAlign = "sideways";
echo("align " @ $t.textAlign);
echo("add 12 " @ $t.addFontSize(12));
$t.fontSizes = "12 24";
echo("sizes '" @ $t.fontSizes @ "'");
$t.removeFontSize(12);
echo("auto " @ $t.addAutoFontSize(600, 0, 4));
$t.lineHeight = "1e39";
echo("lineHeight " @ $t.lineHeight);
$t.textColor = "1 0 0";
echo("textColor " @ $t.textColor @ ", blend " @ $t.BlendColor);

// ---- Scene files ----
echo("save " @ $g.saveScene("out/shapes.scn"));
echo("load " @ $g.loadScene("out/shapes.scn") @ ", objects " @ $g.getSceneObjectCount());
for (%i = 0; %i < $g.getSceneObjectCount(); %i++)
   echo("  " @ $g.getSceneObject(%i).getClassName());
quit();
