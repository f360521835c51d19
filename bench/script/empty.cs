quit();
