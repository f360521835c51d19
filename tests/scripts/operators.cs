// Arithmetic is done in floats, the integer operators work on 64-bit integers
// and print their low 32 bits, and comparisons yield 1 or 0.
echo("float results: " @ 1 + 2 SPC 7 / 2 SPC 3 * 1.5 SPC 10 - 2 - 3 SPC 100 / 10 / 5 SPC 0.1 + 0.2);
echo("large: " @ 123456789 * 10 SPC 1000000 * 1000000 SPC 2147483647 + 1 SPC 1.5e+3 SPC 0.000012);
echo("division by zero: " @ (1 / 0 > 1000000) SPC (-1 / 0 < -1000000));
echo("precedence: " @ 1 + 2 * 3 SPC (1 + 2) * 3 SPC 2 + 3 @ "x" SPC "a" @ 1 + 1 SPC 1 << 2 + 1 SPC "x" @ 1 << 2);
echo("comparison binds tighter than bitwise: " @ (6 & 3 == 2) SPC (1 | 2 ^ 3) SPC (1 + 1 == 2));

// Modulo and the other integer operators.
echo("modulo: " @ 7 % 3 SPC -7 % 3 SPC 7 % -3 SPC -7 % -3 SPC 7.9 % 3);
echo("modulo by zero: " @ 7 % 0 SPC -7 % 0 SPC -9223372036854775808.0 % -1);
echo("bitwise: " @ (6 & 3) SPC (6 | 3) SPC (6 ^ 3) SPC ~0 SPC ~5 SPC (-1 & 0xFF));
echo("shifts: " @ 1 << 4 SPC 256 >> 4 SPC -16 >> 2 SPC -5 >> 1 SPC 1 << 31 SPC 1 << 32 SPC 1 << 64 SPC -8 >> 70);
echo("64-bit intermediates: " @ (1 << 32) / 2 SPC (0x7fffffff + 1 | 0) SPC (-7.9 | 0));
echo("hex and bool constants: " @ 0x10 SPC 0XfF SPC 0xFFFFFFFF SPC true + true SPC false);

// Comparisons are done in floats.
echo("compare: " @ (1 < 2) SPC (2 < 1) SPC (2 <= 2) SPC (3 >= 4) SPC (5 > 4) SPC (1 == 1.0) SPC (1 != 1) SPC (0.1 + 0.2 == 0.3));
echo("text as number: " @ "3" + "4" SPC "12abc" + 1 SPC "1e2" * 1 SPC ("10" == 10));

// && and || give the last operand evaluated, and stop early.
function noisy(%v)
{
   echo("  noisy(" @ %v @ ")");
   return %v;
}
echo("logical: " @ (1 && 5) SPC (0 || 0) SPC (7 || 0) SPC (0 && 1) SPC (0 || 3) SPC (0.5 && 1) SPC (2.5 && 1));
echo("short circuit and: " @ (0 && noisy(1)));
echo("short circuit or: " @ (1 || noisy(2)));
echo("evaluated: " @ (1 && noisy(3)));

// Unary operators.
$e = "";
$s = "abc";
$h = "0.5";
echo("unary: " @ -(3) SPC - -3 SPC !0 SPC !5 SPC !1.5 SPC !0.0 SPC !$e SPC !$s SPC !$h SPC -$h);

// Signed values keep their sign wherever they are loaded from.
$neg = -1;
%obj = new ScriptObject();
%obj.f = -1;
$i = ~0;
$t = "-7";
echo("signed: " @ ($neg | 0) / 2 SPC (%obj.f | 0) / 2 SPC $i + 0 SPC ($i < 0) SPC $t % 2 SPC "-7" % 2 SPC ~$t);
%obj.delete();

// ++ and -- add a float 1 and store a float.
$a = 5;
$a++;
$z = 0;
$z--;
$b = 1;
$c = $b++;
echo("increment: " @ $a SPC $z SPC $b SPC $c);

// Compound assignment: + - * / in floats, the rest in integers.
$x = 10;
$x += 5;
$log = $x;
$x -= 3;
$log = $log SPC $x;
$x *= 2;
$log = $log SPC $x;
$x /= 5;
$log = $log SPC $x;
$x %= 3;
$log = $log SPC $x;
$x |= 6;
$log = $log SPC $x;
$x &= 5;
$log = $log SPC $x;
$x ^= 1;
$log = $log SPC $x;
$x <<= 3;
$log = $log SPC $x;
$x >>= 2;
$log = $log SPC $x;
$x %= 0;
$log = $log SPC $x;
echo("compound: " @ $log);

$arr[1] = 4;
$arr[1] += 2;
$arr[1] *= $arr[1];
%o = new ScriptObject();
%o.count = 3;
%o.count += 4;
%o.count <<= 1;
%o.count++;
echo("compound on elements and fields: " @ $arr[1] SPC %o.count SPC (%o.count += 0.5));
%o.delete();

// An assignment has a value.
echo("assignment value: " @ ($p = 4) * 2 SPC $p SPC (1 + $q = 2) SPC $q);
quit();
