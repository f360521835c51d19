$selfDepth++; exec("scripts/self.cs");
