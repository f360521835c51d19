#pragma once
// Image map tests over the fake GL (its glGetIntegerv answers the texture size
// limit): a scratch working folder with a resource manager, PNG fixtures drawn
// by the tests, and maps built from field texts.
#include "ZYP/content/zypImageMapDatablock.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/fakeGL.h"
#include "platform/platformFile.h"
#include "platform/fileStream.h"
#include "ygl/gBitmap.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

typedef std::vector<std::pair<const char*, std::string>> MapFields;
typedef std::function<ColorI(S32 x, S32 y)> PixelFunction;

/// Writes a PNG of width x height pixels coloured by colour (RGBA).
inline void writeTestPng(const char* file, U32 width, U32 height, const PixelFunction& colour)
{
   GBitmap bitmap(width, height, false, GBitmap::RGBA);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         const ColorI c = colour(S32(x), S32(y));
         U8* p = bitmap.getAddress(S32(x), S32(y));
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
         p[3] = c.alpha;
      }
   FileStream out;
   ASSERT_TRUE(out.open(file, File::Write));
   ASSERT_TRUE(GBitmap::writePNGDefault(out, bitmap));
   out.close();
}

/// A fresh working folder with a resource manager that reads images; leave()
/// restores the old folder and removes it.
struct ImageMapFolder
{
   std::filesystem::path dir;
   std::string oldCwd;

   void enter(const char* stem)
   {
      dir = std::filesystem::temp_directory_path() / (stem + std::to_string(::getpid()));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      oldCwd = std::filesystem::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      GBitmap::registerResourceTypes();
   }
   void leave()
   {
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      std::filesystem::remove_all(dir);
   }
};

class ImageMapTest : public SimTest
{
protected:
   ImageMapFolder folder;
   std::filesystem::path& dir = folder.dir;
   FakeGL::Resolver resolver;

   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      folder.enter("zypImageMap");
      GLLoader::unload();
      GLLoader::setResolver(&resolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      setLimit(256);
      for (const char* name : prefs())
         Con::setVariable(name, "");
   }

   void TearDown() override
   {
      for (const char* name : prefs())
         Con::setVariable(name, "");
      SimTest::TearDown();
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      FakeGL::gRecord = FakeGL::Record();
      folder.leave();
   }

   static std::vector<const char*> prefs()
   {
      return {"$pref::ZYP::imageMapPreloadDefault",      "$pref::ZYP::imageMapAllowUnloadDefault",
              "$pref::ZYP::imageMapEchoErrors",          "$pref::ZYP::imageMapShowPacking",
              "$pref::ZYP::imageMapFixedMaxTextureSize", "$pref::ZYP::imageMapFixedMaxTextureError",
              "$pref::ZYP::imageMapDumpTextures"};
   }

   /// The texture size limit GL reports.
   static void setLimit(S32 limit) { FakeGL::gRecord.textureUnits = limit; }

   static void writePng(const char* file, U32 width, U32 height, const PixelFunction& colour)
   {
      writeTestPng(file, width, height, colour);
   }

   /// Every pixel a colour of its own: red = x, green = y.
   static ColorI gradient(S32 x, S32 y) { return ColorI(U8(x), U8(y), 0, 255); }

   static void writeGradient(const char* file, U32 width, U32 height) { writePng(file, width, height, gradient); }

   /// A map with the field texts, registered (filed in the root group) or, when
   /// its registration fails, deleted: null then.
   static zypImageMapDatablock* build(const char* name, const MapFields& fields)
   {
      zypImageMapDatablock* map = new zypImageMapDatablock;
      if (name)
         map->assignName(name);
      for (const auto& field : fields)
         map->setDataField(StringTable->insert(field.first), nullptr, field.second.c_str());
      if (!map->registerObject())
      {
         delete map;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(map);
      return map;
   }

   /// CELL fields of w x h cells over the file, padding off unless asked.
   static MapFields cells(const char* file, S32 w, S32 h, bool pad = false)
   {
      return {{"imageName", file},
              {"imageMode", "CELL"},
              {"cellWidth", std::to_string(w)},
              {"cellHeight", std::to_string(h)},
              {"filterPad", pad ? "1" : "0"}};
   }

   static MapFields with(MapFields fields, const MapFields& more)
   {
      fields.insert(fields.end(), more.begin(), more.end());
      return fields;
   }

   static std::string field(SimObject* object, const char* name)
   {
      return object->getDataField(StringTable->insert(name), nullptr);
   }
};
