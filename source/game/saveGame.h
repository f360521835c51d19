#pragma once
// The save-game object: one text that the scripts compose, written to a file
// as that text and CR LF. Loading is not part of this game; LoadGame reports
// that the file cannot be opened.
#include "console/objects/simBase.h"

class LoadSaveGame : public SimObject
{
   typedef SimObject Parent;

public:
   LoadSaveGame();

   /// The text is kept in the letter case it was given in.
   void setGameData(const char* text);
   const char* getGameData() const { return mSaveGameString; }
   /// Writes the text and CR LF to the file (a script path); false, with an
   /// error, when the file cannot be written.
   bool saveGame(const char* fileName);

   static void initPersistFields();
   DECLARE_CONOBJECT(LoadSaveGame);

private:
   StringTableEntry mSaveGameString;
};
