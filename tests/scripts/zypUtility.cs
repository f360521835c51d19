// The 2D script utilities: version, bit masks, minimum and maximum, vectors.
function onExit() {}

echo("version " @ getZYPVersion());
echo("bit " @ bit(3) SPC bit(32) SPC bit(-1) SPC bit(31) SPC bit("0x4"));
echo("bitInverse " @ bitInverse(0) SPC bitInverse(31));
echo("addBitToMask " @ addBitToMask("4294967295", 3) SPC addBitToMask(0, 35) SPC addBitToMask(-1, 0));
echo("removeBitFromMask " @ removeBitFromMask(15, 0) SPC removeBitFromMask("4294967295", 31));
echo("bits " @ bits("0 2") SPC bits("31 0") SPC bits(""));
echo("min max " @ zypGetMin(3, -2) SPC zypGetMax(3, -2) SPC zypGetMin("nan", 1));

echo("add " @ zypVectorAdd("1 2", "3 4.5"));
echo("sub " @ zypVectorSub("1 2", "3 4.5"));
echo("mult " @ zypVectorMult("1 2", "3 4.5"));
echo("scale " @ zypVectorScale("1 -2", 2.5));
echo("normalise " @ zypVectorNormalise("3 4") @ ", zero " @ zypVectorNormalise("0 0"));
echo("dot " @ zypVectorDot("1 2", "3 4"));
echo("compare " @ zypVectorCompare("0 0", "0.00005 0") SPC zypVectorCompare("0 0", "0.001 0")
     SPC zypVectorCompare("0 0", "0.001 0", 0.01));
echo("distance " @ zypVectorDistance("1 1", "4 5"));
echo("angle " @ zypAngleBetween("1 0", "0 1") SPC zypAngleBetween("2 0", "3 0") SPC zypAngleBetween("1 0", "-1 0")
     SPC zypAngleBetween("0 0", "1 0"));
echo("length " @ zypVectorLength("3 4"));
echo("rect " @ zypRectNormalise("10 0", "0 10"));

// Vector arguments need two words.
echo("'" @ zypVectorAdd("1", "2 3") @ "'");
echo("'" @ zypVectorDot("1 2", "") @ "'");
echo("'" @ zypVectorLength("7") @ "'");
echo("'" @ zypRectNormalise("1 2", "3") @ "'");

// Without a scene graph of that name the default scene is cleared.
zypBeginScene("NoSuchScene");
zypBeginScene();
zypEndScene();
quit();
