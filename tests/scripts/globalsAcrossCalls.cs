// Globals read again after calls that delete, re-create or export them, from
// the same code run over and over.
function readAll()
{
   return "[" @ $gA @ "," @ $gB @ "," @ $gC @ "]";
}
function dropB() { deleteVariables("$gB"); }
function dropAll() { deleteVariables("$g*"); }
function makeC(%v) { $gC = %v; }
$gA = 1;
$gB = 2;
%out = "";
for (%i = 0; %i < 3; %i++)
{
   %out = %out @ readAll();
   dropB();
   %out = %out @ readAll();
   $gB = %i * 10;
   makeC(%i);
   %out = %out @ readAll();
   dropAll();
   %out = %out @ readAll() @ " ";
   $gA = %i + 1;
}
echo("globals: " @ %out);
quit();
