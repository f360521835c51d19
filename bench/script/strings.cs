function strings(%count)
{
   %s = "";
   %total = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %s = %s @ "ab" @ %i % 10;
      if (strlen(%s) > 1000)
      {
         %total += strlen(%s);
         %s = "";
      }
   }
   return %total;
}
echo("strings " @ strings(1200000));
quit();
