mix();
