// Whole numbers keep every digit when they become text (up to 2^53): a counter
// and a sum kept in fields, sums, float variables and the float results of
// console functions. Others print as before.
function onExit() {}
%o = new ScriptObject();
%o.count = 999998;
for (%i = 0; %i < 5; %i++)
   %o.count++;
echo("field " @ %o.count);
%o.score = 999995;
for (%i = 0; %i < 10; %i++)
   %o.score = %o.score + 1;
echo("score " @ %o.score SPC %o.getFieldValue("score") SPC (%o.score | 0));
%o.delete();
echo("sum " @ (1000000 + 1) SPC 9007199254740992.0 * 1 SPC -2 * 4503599627370497.0 SPC 1e6);
%v = 12345678 * 1;
%w = 16777218 * 1;
echo("variables " @ %v SPC %w);
echo("functions " @ mPow(10, 7) SPC call("mPow", 2, 40));
echo("fractions " @ 1234567.5 * 1 SPC 0.1 * 3 SPC 1e20 * 1);
quit();
