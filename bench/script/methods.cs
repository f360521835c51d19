function Account::deposit(%this, %amount)
{
   %this.balance = %this.balance + %amount;
   %this.deposits = %this.deposits + 1;
}
function methods(%count)
{
   %a = new ScriptObject(Account) { balance = 0; deposits = 0; };
   for (%i = 0; %i < %count; %i++)
      %a.deposit(%i % 10 - 4.5);
   return %a.balance @ " " @ %a.deposits;
}
echo("methods " @ methods(1000000));
quit();
