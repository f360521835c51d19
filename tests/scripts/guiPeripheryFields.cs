// Defaults and persistent fields of the chunked, AVI and fade-in bitmap controls.
new GuiAviBitmapCtrl(Avi);
echo("avi done " @ Avi.done);
Avi.done = false;
echo("avi done " @ Avi.done);

new GuiChunkedBitmapCtrl(Chunked) { bitmap = "art/background"; };
echo("chunked " @ Chunked.bitmap @ " " @ Chunked.useVariable @ " " @ Chunked.tile);
// Asleep, setBitmap only stores the name.
Chunked.setBitmap("art/other");
echo("chunked " @ Chunked.bitmap);

new GuiFadeinBitmapCtrl(Fade);
echo("fade " @ Fade.fadeinTime @ " " @ Fade.waitTime @ " " @ Fade.fadeoutTime @ " " @ Fade.done);
Fade.fadeinTime = -5;
echo("fade " @ Fade.fadeinTime);
echo("is bitmap " @ Fade.isMemberOfClass("GuiBitmapCtrl"));
new GuiVectorFieldCtrl(Field);
echo("field tick " @ Field.isMemberOfClass("GuiTickCtrl"));
Chunked.delete();
Fade.delete();
Field.delete();
Avi.delete();
echo("done");
quit();
