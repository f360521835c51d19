// Joining, comparing and escaping text, and how numbers turn into text.
echo("join: " @ "a" @ "b" SPC "c" TAB "d" @ 1 @ 2 + 3 SPC 1.5 @ "");
echo("lines:" NL "second" NL "third");
echo("echo joins its arguments: ", "a", "b", 3);
$empty = "";
echo("empty parts: [" @ $empty @ "] [" @ $empty SPC $empty @ "] [" @ "x" TAB $empty @ "]");

// $= and !$= compare text, ignoring case; == compares numbers.
echo("compare: " @ ("abc" $= "ABC") SPC ("abc" !$= "abd") SPC ("abc" !$= "aBc") SPC ("" $= "") SPC ($undefined $= "") SPC ("a b" $= "a  b"));
echo("text vs number: " @ (1 $= "1.0") SPC ("1" == "1.0") SPC (1.0 $= 1) SPC ("10" $= 10) SPC ("abc" @ 1 $= "ABC1"));

// Escapes in literals.
echo("escapes: [tab\there] [say \"hi\"] [it\'s] [back\\slash] [\x41\x62\x4a\x4A] [\q\X41]");
echo("escape lengths: " @ strlen("\n") SPC strlen("\r\n") SPC strlen("\x00x") SPC strlen("\c0abc") SPC strlen("a\c0") SPC strlen("\cr\cp\co"));
echo("escaped back: " @ expandEscape("\c0x") SPC expandEscape("a\c1\cr\cp\co\x08\r") SPC expandEscape("\x20\x1f"));
echo("bytes above 127: " @ "é ü" SPC strlen("é"));
echo("single quotes inside: " @ "'quoted'" SPC "\"");

// Numbers become text with %g (six significant digits), on the stacks and
// stored in a variable alike; whole numbers with all their digits.
echo("constants: " @ 1.0 SPC 2.50 SPC 100000 SPC 1000000.0 SPC 123456.7 SPC 0.00001 SPC 1e20 SPC 3.14159265 SPC 2147483647);
echo("unary minus is a float: " @ -5 SPC -2147483648 SPC -0 SPC -0.25);
echo("arithmetic: " @ 10 / 3 SPC 2 / 3 * 3 SPC 1e6 + 1 SPC 0.1 * 3 SPC 1 / 8);
$f = 3.14159265;
$third = 1 / 3;
$million = 1000000.0;
$big = 123456789.0;
$int = 123456789;
$small = 0.1;
echo("float variables: " @ $f SPC $third SPC $million SPC $big SPC $int SPC $small SPC $f + 0);
%o = new ScriptObject();
%o.third = 1 / 3;
%o.sum = 1;
%o.sum += 0.25;
%o.product = 3;
%o.product *= 1000000;
echo("fields: " @ %o.third SPC %o.sum SPC %o.product);
%o.delete();
echo("text to number: " @ "  12" + 1 SPC "007" + 0 SPC "1.5e3xyz" * 2 SPC "-.5" * 2);

// Long text built in a loop.
for (%i = 0; %i < 100; %i++)
   %long = %long @ "abcdefghij";
echo("long: " @ strlen(%long) SPC getSubStr(%long, 995, 5) SPC strlen(%long @ %long));
quit();
