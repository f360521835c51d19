// Objects: creation with fields, names, dynamic fields, script classes,
// groups, datablocks and deletion.
function Sphere::onAdd(%this)
{
   echo("Sphere::onAdd " @ %this.getName() @ " radius " @ %this.radius);
}
function Sphere::onRemove(%this)
{
   echo("Sphere::onRemove " @ %this.getName());
}
function Sphere::bounce(%this)
{
   return "sphere bounces";
}
function Sphere::diameter(%this)
{
   return %this.radius * 2;
}
function Sphere::selfDestruct(%this)
{
   %this.delete();
   return "gone";
}
function Shape::describe(%this, %prefix)
{
   return %prefix @ %this.getName() @ " is a " @ %this.class @ " " @ %this.superClass;
}
function Ball::bounce(%this)
{
   return "Ball bounces, " @ Parent::bounce(%this);
}

%ball = new ScriptObject(Ball) {
   class = Sphere;
   superClass = Shape;
   radius = 2;
   colour = "red";
   tags[0] = "first";
   tags[1, 2] = "second";
};
echo("created: " @ isObject(Ball) SPC (nameToID(Ball) == %ball) SPC %ball.getName() SPC Ball.getClassName() SPC Ball.getGroup());
echo("fields: " @ Ball.radius SPC Ball.COLOUR SPC Ball.tags[0] SPC Ball.tags0 SPC Ball.tags1_2 SPC "[" @ Ball.missing @ "]");
echo("methods: " @ Ball.bounce() SPC "/" SPC Ball.diameter() SPC "/" SPC Ball.describe("the ") SPC "/" SPC "Ball".getName() SPC "/" SPC %ball.isMethod("describe") SPC Ball.isMethod("fly"));
Ball.fly();
NoSuchObject.fly();
echo("missing object fields: [" @ NoSuchObject.field @ "]");
NoSuchObject.field = 5;

// Dynamic fields come and go; setting one to the empty text removes it.
%count = Ball.getDynamicFieldCount();
Ball.speed = 4;
Ball.setFieldValue("weight", 7);
echo("dynamic: " @ Ball.getDynamicFieldCount() - %count SPC Ball.getFieldValue("speed") SPC Ball.weight SPC Ball.getFieldValue(class));
Ball.speed = "";
Ball.setFieldValue(weight, "");
echo("removed: " @ Ball.getDynamicFieldCount() - %count SPC "[" @ Ball.speed @ "]");

// Copying fields from another object; a missing source is reported.
%copy = new ScriptObject(Copy : Ball) {
   radius = 5;
};
echo("copy: " @ Copy.radius SPC Copy.colour SPC Copy.tags0 SPC Copy.class SPC Copy.diameter());
%orphan = new ScriptObject(Orphan : NoParent) {
   value = 1;
};
echo("orphan: " @ isObject(Orphan) SPC Orphan.value);
%bad = new NoSuchClass(Bad);
echo("bad class: " @ %bad SPC isObject(Bad));

// Names: the newest object of a name wins until it is deleted.
%first = new ScriptObject(Twin) { which = "first"; };
%second = new ScriptObject(Twin) { which = "second"; };
echo("twins: " @ Twin.which);
%second.delete();
echo("after delete: " @ Twin.which);
%first.setName("Single");
echo("renamed: " @ isObject(Twin) SPC Single.which SPC %first.getName());
%first.setName("");
echo("unnamed: " @ isObject(Single) SPC "[" @ %first.getName() @ "]");
%first.delete();

// Groups own their members; sets only refer to them.
function Unit::onAdd(%this)
{
   echo("Unit::onAdd " @ %this.health);
}
function Unit::onRemove(%this)
{
   echo("Unit::onRemove " @ %this.health);
}
function Team::onAdd(%this)
{
   echo("Team::onAdd with " @ %this.getCount() @ " members");
}
function Team::onRemove(%this)
{
   echo("Team::onRemove with " @ %this.getCount() @ " members");
}
new ScriptGroup(Scene) {
   class = Team;
   new ScriptObject(Player) { class = Unit; health = 100; };
   new SimGroup(Enemies) {
      new ScriptObject(Orc) { class = Unit; health = 30; };
      new ScriptObject() { class = Unit; health = 10; };
   };
};
echo("tree: " @ Scene.getCount() SPC Enemies.getCount() SPC Scene.getObject(0).getName() SPC Enemies.getObject(1).health SPC Scene.getGroup() SPC (Orc.getGroup() == Enemies.getId()));
echo("paths: " @ ("Scene/Enemies/Orc".getId() == Orc.getId()) SPC nameToID("/Scene/Player").health SPC nameToID("Scene/Nobody") SPC nameToID("Scene/Player/Deeper"));
new SimSet(Watch) {
   new ScriptObject(Watched);
};
Watch.add(Player);
Watch.add(Player);
Enemies.add(Player);
echo("sets: " @ Watch.getCount() SPC Watched.getGroup() SPC Scene.getCount() SPC Enemies.getCount() SPC (Player.getGroup() == Enemies.getId()));
Scene.delete();
echo("deleted tree: " @ isObject(Scene) SPC isObject(Orc) SPC isObject(Player) SPC Watch.getCount());
Watch.delete();
echo("set members stay: " @ isObject(Watched));
Watched.delete();

// Datablocks: a copy source, re-declaration and the datablock group.
datablock SimDataBlock(BaseData) {
   speed = 10;
   mass = 2;
};
datablock SimDataBlock(FastData : BaseData) {
   speed = 20;
};
%baseId = BaseData.getId();
echo("datablocks: " @ FastData.speed SPC FastData.mass SPC (FastData.getId() - %baseId) SPC (%baseId >= 3 && %baseId <= 1026) SPC DataBlockGroup.getCount() SPC (BaseData.getGroup() == DataBlockGroup.getId()));
datablock SimDataBlock(BaseData) {
   speed = 11;
};
echo("re-declared: " @ BaseData.speed SPC BaseData.mass SPC (BaseData.getId() == %baseId) SPC DataBlockGroup.getCount());
datablock AudioDescription(BaseData) {
   volume = 1;
};
datablock ScriptObject(NotData) {
   value = 1;
};
%plain = new SimDataBlock();
echo("plain new: " @ (%plain.getId() > 1026) SPC DataBlockGroup.getCount() SPC isObject(NotData));
%plain.delete();
deleteDataBlocks();
echo("datablocks deleted: " @ isObject(FastData) SPC DataBlockGroup.getCount());

// Deletion, also from inside the object's own method.
echo("self destruct: " @ Copy.selfDestruct() SPC isObject(Copy));
Ball.delete();
echo("ball deleted: " @ isObject(Ball) SPC isObject(%ball) SPC "[" @ Ball.getName() @ "]");
Orphan.delete();
quit();
