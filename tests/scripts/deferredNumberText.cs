// A function that ends in a bare "return;" hands back the text current at its
// end, which the interpreter may hold as a number not yet written out. Texts
// read from a file are never taken for such a number, whatever their bytes.
function onExit() {}
function bare(%x) { return; }
function twice(%x) { return %x * 2; }
function fileText() { return $fileText; }
// A longer text written first leaves bytes after the file's text.
function inside() { %pad = "0123456789abcdefghijklmnopqrstuvwxyz"; return bare(1) + fileText(); }
function afterNumber() { %n = twice(3) + 1; %t = fileText(); return bare(1) * 2 + %n; }

$f = new FileObject();
for (%i = 0; %i < 3; %i++)
{
   %text = getWord("MARK abcdefg 0", %i);
   if (%text $= "MARK")
      %text = "þýŽüû";
   $f.openForWrite("data/text.txt");
   $f.writeLine(%text);
   $f.close();
   $f.openForRead("data/text.txt");
   $fileText = $f.readLine();
   $f.close();
   %pad = "0123456789abcdefghijklmnopqrstuvwxyz";
   %top = bare(1) + fileText();
   echo(strlen($fileText) @ " bytes: top " @ %top @ ", in a function " @ inside()
        @ ", after a number " @ afterNumber() @ ", as an argument " @ (bare($fileText) + 0));
}
$f.delete();
quit();
