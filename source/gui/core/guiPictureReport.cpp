/*
 * Turns the outcome of a picture load into at most one report per run of failures: a failed name
 * is kept in mSaid and stays silent until a successful load takes it out again.
 */
#include "gui/core/guiPictureReport.h"

#include "console/console.h"
#include "gui/core/guiControl.h"
#include "ygl/gTexManager.h"

#include <algorithm>
#include <cstdio>

void GuiPictureReport::noteLoad(const GuiControl* control, const char* name, bool loaded)
{
   if (!name || !name[0])
      return;
   const StringTableEntry entry = StringTable->insert(name);
   // Entries come from the string table, so std::find compares pointers, not characters.
   const auto said = std::find(mSaid.begin(), mSaid.end(), entry);
   if (loaded)
   {
      if (said != mSaid.end())
         mSaid.erase(said);
      return;
   }
   if (said != mSaid.end())
      return;
   mSaid.push_back(entry);
   char owner[300];
   if (control->getName())
      std::snprintf(owner, sizeof(owner), "%s %s", control->getClassName(), control->getName());
   else
      std::snprintf(owner, sizeof(owner), "%s (id %d)", control->getClassName(), S32(control->getId()));
   // Without a texture manager nothing loads: only a file that is not there is news.
   if (!TextureManager::reportIfMissing(owner, name) && TextureManager::isCreated())
      Con::errorf("%s: file '%s' could not be loaded as a picture.", owner, name);
}
