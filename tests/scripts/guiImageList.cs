// Ids of the image list: given in insertion order, not reused after a removal, restarted
// by clear; empty, missing and malformed images are refused.
new GuiImageList(Images);
echo("first " @ Images.insert("icon.png") @ ", second " @ Images.insert("other.png"));
echo("remove 1: " @ Images.remove(1) @ ", again: " @ Images.remove(1) @ ", unknown: " @ Images.remove(42));
echo("image 1 \"" @ Images.getImage(1) @ "\", image 2 \"" @ Images.getImage(2) @ "\"");
echo("next " @ Images.insert("icon.png") @ ", count " @ Images.count());
echo("index of OTHER.PNG " @ Images.getIndex("OTHER.PNG") @ ", of nothing " @ Images.getIndex("none.png"));
echo("same path twice: " @ Images.insert("other.png") @ ", first found " @ Images.getIndex("other.png"));
echo("empty " @ Images.insert("") @ ", missing " @ Images.insert("none.png") @ ", malformed " @
     Images.insert("broken.png") @ ", count " @ Images.count());
echo("clear " @ Images.clear() @ ", count " @ Images.count() @ ", next " @ Images.insert("other.png"));
Images.delete();
quit();
