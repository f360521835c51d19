// Spatial script methods of scene objects: argument forms, refused values, results.
function onExit() {}

%g = new zypSceneGraph();
%o = new zypSceneObject();
%o.removeFromScene();
echo("graph before " @ %o.getSceneGraph());
%o.addToScene(nosuchGraph);
%o.addToScene(%g);
echo("graph after " @ (%o.getSceneGraph() == %g));

// Point forms: one "x y" argument or two numbers; a mix is refused.
%o.setPosition("3 4");
echo("pos one " @ %o.getPosition());
%o.setPosition(-3, 7);
echo("pos two " @ %o.getPosition() SPC %o.getPositionX() SPC %o.getPositionY());
%o.setPosition("1 2", 5);
%o.setPosition("1 2 3");
echo("pos kept " @ %o.getPosition());
%o.setPositionX(8);
%o.setPositionY(9);
echo("pos xy " @ %o.getPosition());
// Decimal-only numbers: "nan" and hex read as 0; an overflow is refused.
%o.setPosition("nan", "0x10");
echo("pos words " @ %o.getPosition());
%o.setPosition("1e39 0");
%o.setPositionX("-1e39");
%o.setRotation("1e39");
echo("pos finite " @ %o.getPosition() SPC %o.getRotation());

// Size forms.
%o.setSize(5);
echo("size one " @ %o.getSize());
%o.setSize(5, 2);
echo("size two " @ %o.getSize() SPC %o.getWidth() SPC %o.getHeight());
%o.setSize("6 3");
echo("size pair " @ %o.getSize() SPC %o.getSizeX() SPC %o.getSizeY());
%o.setSize("5 2", 1);
%o.setSizeX(4);
%o.setHeight(1);
echo("size parts " @ %o.getSize());
%o.setWidth("1e39");

// Area in three forms, corners in any order; five arguments are refused.
%o.setRotation(30);
%o.setArea("4 6 0 2");
echo("area one " @ %o.getPosition() SPC %o.getSize() SPC %o.getRotation());
%o.setArea("0 0 1 1");
%o.setArea("4 6", "0 2");
echo("area two " @ %o.getPosition() SPC %o.getSize() SPC %o.getRotation());
%o.setArea("0 0 1 1");
%o.setArea(4, 6, 0, 2);
echo("area four " @ %o.getPosition() SPC %o.getSize() SPC %o.getRotation());
%o.setArea(4, 6, 0);
%o.setArea(4, 6, "0 2", 1);
%o.setArea("4 6 0");

// The world box of a 2 x 2 object at (1, 1).
%o.setSize(2);
%o.setPosition(1, 1);
echo("box " @ %o.getArea() @ " / " @ %o.getAreaMin() @ " / " @ %o.getAreaMax());

// Point conversion and containment.
%o.setRotation(90);
echo("world " @ %o.getWorldPoint("1 0") @ " local " @ %o.getLocalPoint(2, 3));
echo("inside " @ %o.getIsPointInObject(1, 1.5) SPC %o.getIsPointInObject("5 5"));
echo("bad [" @ %o.getWorldPoint("1", "2 3") @ "] [" @ %o.getLocalPoint(1) @ "] " @ %o.getIsPointInObject("1 1", 2));
%o.setRotation(0);

// Mount rotation keeps the sign of fmod.
%o.setMountRotation(-90);
echo("mount rot " @ %o.getMountRotation());
%o.setMountRotation(450);
echo("mount rot " @ %o.getMountRotation());

// Flips, flags and the sort point.
%o.setFlipX(true);
echo("flip " @ %o.getFlip() SPC %o.getFlipX() SPC %o.getFlipY());
%o.setFlip(false, "TRUE");
echo("flip " @ %o.getFlip());
%o.setEnabled(0);
%o.setVisible(false);
%o.setPaused(2);
echo("flags " @ %o.getEnabled() SPC %o.getVisible() SPC %o.getPaused() SPC %o.getIsChild());
%o.setEnabled(true);
%o.setSortPoint(0.5, -0.5);
echo("sort " @ %o.getSortPoint());
%o.setSortPointX(0.25);
%o.setSortPointY("0.75");
echo("sort " @ %o.getSortPoint() SPC %o.getSortPointX() SPC %o.getSortPointY());
%o.setSortPoint("1", "2 3");

// Automatic rotation and forward movement.
%o.setAutoRotation(45);
%o.setAutoMountRotation(-10);
echo("auto " @ %o.getAutoRotation() SPC %o.getAutoMountRotation());
%o.setForwardSpeed(5);
echo("forward off " @ %o.getForwardMovementOnly() SPC %o.getLinearVelocity());
%o.setForwardMovementOnly(true);
%o.setForwardSpeed(-1);
%o.setForwardSpeed(5);
echo("forward on " @ %o.getForwardMovementOnly() SPC %o.getLinearVelocity());

// Namespaces, paths and safe deletion.
%o.setClassNamespace(Ship);
%o.setSuperClassNamespace(Vehicle);
echo("names " @ %o.getClassNamespace() SPC %o.getSuperClassNamespace() SPC %o.getAttachedToPath());
%o.setClassNamespace();
echo("cleared [" @ %o.getClassNamespace() @ "]");

%o.removeFromScene();
echo("removed " @ %o.getSceneGraph());
%o.safeDelete();
echo("deleted " @ isObject(%o));
%g.delete();
quit();
