// A variable's integer modulo a constant, as loops use it.
function show(%label, %v)
{
   echo(%label @ ": " @ %v);
}
function moduloTable()
{
   %values = "0 1 7 -7 13 2147483647 -2147483648 7.9 -7.9 1e3";
   for (%k = 0; %k < getWordCount(%values); %k++)
   {
      %x = getWord(%values, %k);
      show(%x @ " % 3", %x % 3);
      show(%x @ " % -3", %x % -3);
      show(%x @ " % 1", %x % 1);
      show(%x @ " % 0", %x % 0);
      show(%x @ " % -1", %x % -1);
   }
   %text = "12abc";
   show("text % 5", %text % 5);
   show("unset % 4", %unset % 4);
   $g = 17;
   show("global % 5", $g % 5);
   // In a loop, summed: the same instruction run many times.
   %sum = 0;
   for (%i = 0; %i < 50; %i++)
      %sum += %i % 7;
   show("sum", %sum);
   // The variable changes type between runs of the same instruction.
   for (%i = 0; %i < 4; %i++)
   {
      if (%i == 2)
         %v = "9";
      else if (%i == 3)
         %v = 10.5;
      else
         %v = %i + 20;
      show("v " @ %v, %v % 6);
   }
   // Modulo inside a wider expression and as a call argument.
   show("expr", (%sum % 10) * 2 + 1 % 1);
   show("arg", getWord("a b c d", %sum % 4));
}
moduloTable();
quit();
