$good = 1;
