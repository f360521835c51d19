// Text functions as scripts use them: word, field and record lists, search,
// trimming, tokens and escapes.
$list = "alpha beta  gamma";
echo("words: " @ getWordCount($list) @ " [" @ getWord($list, 2) @ "] [" @ getWord($list, 3) @ "]");
echo("range: [" @ getWords("a b c d", 1, 2) @ "] [" @ getWords("a b c d", 2) @ "] [" @ getWords("a b c d", 3, 1) @ "]");
echo("set: [" @ setWord("a b", 3, "x") @ "] remove: [" @ removeWord("a b c", 2) @ "] [" @ removeWord("a b c", 0) @ "] [" @ removeWord("a b c", 5) @ "]");

$row = "name" TAB "two words" NL "next";
echo("fields: " @ getFieldCount($row) @ " [" @ getField($row, 1) @ "] records: " @ getRecordCount($row) @ " [" @ getRecord($row, 1) @ "]");
echo("first/rest: [" @ firstWord("one two three") @ "] [" @ restWords("one two three") @ "]");

echo("search: " @ strstr("abcabc", "ca") @ " " @ strpos("abcabc", "c", 3) @ " " @ strpos("abcabc", "c", -1) @ " " @ strcmp("a", "b") @ " " @ stricmp("ABC", "abc"));
echo("trim: [" @ trim("  padded \t") @ "] [" @ ltrim("  l ") @ "] [" @ rtrim(" r  ") @ "]");
echo("case: " @ strupr("MiXed") @ " " @ strlwr("MiXed"));
echo("replace: " @ strreplace("a.b.c", ".", "::") @ " sub: " @ getSubStr("hello", 1, 3) @ " [" @ getSubStr("hello", 9, 2) @ "]");
echo("strip: [" @ stripChars("a-b-c", "-") @ "] [" @ stripTrailingSpaces("name__ ") @ "] [" @ strchr("path/to", "/") @ "]");

function tokens(%text)
{
   while (%text !$= "")
   {
      %text = nextToken(%text, "tok", " ,");
      %out = %out @ "<" @ %tok @ ">";
   }
   return %out;
}
echo("tokens: " @ tokens("  x,y  z"));
echo("global token: [" @ nextToken("first second", "gtok", " ") @ "] " @ $gtok);

echo("escape: " @ expandEscape("tab\there \"quoted\""));
echo("collapse: [" @ collapseEscape("a\\tb") @ "]");
echo("sub error: [" @ getSubStr("hello", -1, 2) @ "]");
quit();
