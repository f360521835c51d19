/*
 * Keeps material names and their textures in two parallel vectors, and separately keeps
 * per-material properties set from script. A list is filled from a stream in binary or text form,
 * which stores names only; textures are fetched later, when a load is asked for. Clamp and texture
 * type must therefore be set before loading to have an effect. The property map is filled through
 * the console command at the end and searched by name, with no link to the lists.
 */
#include "ygl/materialList.h"
#include "console/numberText.h"
#include "platform/platformString.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/stream.h"
#include "platform/platformMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The result points into name, so it lives no longer than name does. For "a/b\c" the backslash is
// the later separator and the answer is "c"; a name ending in a separator gives an empty string.
const char* filePart(const char* name)
{
   const char* slash = std::strrchr(name, '/');
   const char* backslash = std::strrchr(name, '\\');
   const char* cut = slash > backslash ? slash : backslash;
   return cut ? cut + 1 : name;
}

const char* skipBlanks(const char* text)
{
   while (*text == ' ' || *text == '\t')
      text++;
   return text;
}

}  // namespace

// ---- MaterialList ----------------------------------------------------------------------------

MaterialList::MaterialList()
{
}

MaterialList::MaterialList(const MaterialList& other)
{
   mClampToEdge = other.mClampToEdge;
   mTextureType = other.mTextureType;
   mMaterialNames.reserve(other.mMaterialNames.size());
   mMaterials.reserve(other.mMaterials.size());
   // Null names are copied as null, so indices match those of the source list. Each name needs its
   // own duplicate because both lists free theirs.
   for (U32 i = 0; i < other.mMaterialNames.size(); i++)
   {
      const char* name = other.mMaterialNames[i];
      mMaterialNames.push_back(name ? strDuplicate(name) : nullptr);
      mMaterials.push_back(other.mMaterials[i]);
   }
}

MaterialList::~MaterialList()
{
   // Not through the virtual slot: a derived list is already gone.
   MaterialList::free();
}

// The vector holds bare pointers, so the strings must be freed before it is cleared. The list is
// empty but usable afterwards, which both readers rely on when they start.
void MaterialList::free()
{
   for (U32 i = 0; i < mMaterialNames.size(); i++)
      if (mMaterialNames[i])
         memoryFree(mMaterialNames[i]);
   mMaterialNames.clear();
   mMaterials.clear();
}

// Both vectors grow together, since one index addresses a name and its handle. The new index is
// returned: 0 for the first entry.
U32 MaterialList::push_back(const char* name)
{
   mMaterialNames.push_back(name ? strDuplicate(name) : nullptr);
   mMaterials.push_back(TextureHandle());
   return mMaterialNames.size() - 1;
}

void MaterialList::pushFilePart(const char* name)
{
   push_back(filePart(name));
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 version = 0;
   bool gotVersion = stream.read(&version);
   // Any first byte other than 1 is taken as the first character of the text form and handed on,
   // because it has already left the stream.
   if (gotVersion && version != 1)
      return readOldFormat(version, stream);

   U32 count = 0;
   if (gotVersion && stream.read(&count))
   {
      char name[StreamStringBufferSize];
      for (U32 i = 0; i < count; i++)
      {
         // A stream that runs out stops the loop whatever the count said.
         if (!stream.readString(name))
            break;
         // An empty name refuses the stream, but names appended before it stay in the list.
         if (!name[0])
            return false;
         pushFilePart(name);
      }
   }
   return stream.getStatus() == Stream::Ok;
}

// The taken character is put back in front of the rest of its line: 'b' followed by "rick" gives
// "brick". A zero or newline character leaves the line empty, and so the list too.
bool MaterialList::readOldFormat(U8 c, Stream& stream)
{
   free();
   char line[1025];
   line[0] = '\0';
   if (c != 0)
   {
      line[0] = char(c);
      line[1] = '\0';
      if (c != '\n')
         stream.readLine(reinterpret_cast<U8*>(line + 1), 1024);
      else
         line[0] = '\0';
   }
   // A CR as the first byte belongs to the line end.
   if (line[0] == '\r')
      std::memmove(line, line + 1, std::strlen(line));
   while (line[0])
   {
      pushFilePart(line);
      stream.readLine(reinterpret_cast<U8*>(line), 1025);
   }
   // End of stream counts as success here, unlike in the binary form, because text may stop
   // without a closing empty line.
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}

void MaterialList::loadMaterial(U32 index, const char* path)
{
   if (index >= mMaterialNames.size())
      return;
   TextureHandle& handle = mMaterials[index];
   // A texture object without a bitmap does not count as loaded and is requested again.
   if (handle.getObject() && handle.getBitmap())
      return;
   const char* name = mMaterialNames[index];
   if (!name || !name[0])
      return;

   char fileName[1024];
   if (path)
      std::snprintf(fileName, sizeof(fileName), "%s/%s", path, name);
   else
      std::snprintf(fileName, sizeof(fileName), "%s", name);
   TextureObject* object = TextureManager::loadTexture(fileName, TextureType(mTextureType), mClampToEdge);
   // Assigning only on a difference leaves the handle alone when the same object comes back. A
   // null result clears a handle that held something.
   if (object != handle.getObject())
      handle = object;
}

bool MaterialList::load(const char* path)
{
   // Loading and checking are separate passes, so one missing texture doesn't keep later ones from
   // being tried. The call is virtual, so a derived list's own loading is used.
   for (U32 i = 0; i < mMaterialNames.size(); i++)
      loadMaterial(i, path);
   for (U32 i = 0; i < mMaterialNames.size(); i++)
      if (mMaterialNames[i] && mMaterialNames[i][0] && !mMaterials[i].getObject())
         return false;
   return true;
}

// Uses the caller's clamp and type, not the list's, and adds nothing to the list. On failure the
// handle loses what it held.
bool MaterialList::loadTexture(bool clamp, TextureType type, const char* name, TextureHandle& handle)
{
   handle = TextureManager::loadTexture(name, type, clamp);
   return handle.getObject() != nullptr;
}

// ---- MaterialPropertyMap ---------------------------------------------------------------------

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

MaterialPropertyMap::MaterialPropertyMap()
{
}

MaterialPropertyMap::~MaterialPropertyMap()
{
}

// The pointer leads into the mappings vector, so adding another mapping may invalidate it.
const MaterialPropertyMap::MaterialMapping* MaterialPropertyMap::getMapEntry(const char* name) const
{
   if (!name)
      return nullptr;
   for (U32 i = 0; i < mMappings.size(); i++)
      if (mMappings[i].name && strcasecmp(mMappings[i].name, name) == 0)
         return &mMappings[i];
   return nullptr;
}

MaterialPropertyMap::MaterialMapping* MaterialPropertyMap::getMapEntry(const char* name)
{
   // The cast to const selects the other overload; without it this method would call itself
   // forever.
   return const_cast<MaterialMapping*>(static_cast<const MaterialPropertyMap*>(this)->getMapEntry(name));
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   if (argc < 1 || !argv[0])
      return true;
   // Entries keep bare string pointers, so text from the arguments is interned before it is
   // stored.
   InternedString name = StringTable->insert(argv[0]);
   MaterialMapping* entry = getMapEntry(name);
   if (entry)
      Con::warnf("Warning, overwriting material properties for: %s", name);
   else
   {
      mMappings.push_back(MaterialMapping());
      entry = &mMappings.last();
   }
   // Only these fields are reset. An overwritten entry keeps its factor, sound and colours unless
   // a parameter below sets them.
   entry->name = name;
   entry->detailMapName = nullptr;
   entry->environMapName = nullptr;
   entry->reserved0 = 0;
   entry->reserved1 = 0;

   for (S32 i = 1; i < argc; i++)
   {
      const char* param = argv[i];
      if (!param)
         continue;
      if (strncasecmp(param, "detail:", 7) == 0)
         entry->detailMapName = StringTable->insert(skipBlanks(param + 7));
      else if (strncasecmp(param, "environment:", 12) == 0)
      {
         // "environment: sky 0.5" has its space at offset 3, so the map name is "sky" and the
         // factor 0.5. Without a space the factor is left unchanged.
         const char* text = skipBlanks(param + 12);
         const char* space = std::strchr(text, ' ');
         if (space)
         {
            entry->environMapName = StringTable->insertn(text, S32(space - text));
            entry->environmentFactor = F32(std::atof(space + 1));
         }
         else
            entry->environMapName = StringTable->insert(text);
      }
      else if (strncasecmp(param, "color:", 6) == 0)
      {
         // The first three values go to both colours, the fourth and fifth are their separate last
         // components. "color: 1 0.5 0 0.8 0.2" gives (1, 0.5, 0, 0.8) and (1, 0.5, 0, 0.2);
         // values not given become 0.
         F32 values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
         const char* text = skipBlanks(param + 6);
         for (U32 k = 0; k < 5 && *text; k++)
         {
            char* end = nullptr;
            values[k] = F32(std::strtod(text, &end));
            // strtod leaves end at the start when it finds no number, so parsing stops and the
            // remaining values stay 0.
            if (end == text)
               break;
            text = end;
            while (*text == ' ')
               text++;
         }
         for (U32 k = 0; k < 3; k++)
            entry->color[k] = entry->secondColor[k] = values[k];
         entry->color[3] = values[3];
         entry->secondColor[3] = values[4];
      }
      else if (strncasecmp(param, "sound:", 6) == 0)
         entry->sound = scriptWholeNumber(skipBlanks(param + 6));
      else if (param[0])
         Con::warnf("Warning, misunderstood material parameter: %s in materialEntry %s", param, name);
   }
   return true;
}

ConsoleFunction(addMaterialMapping, bool, 1, 98,
                "(string matName, ...) Set up a material mapping. See MaterialPropertyMap for details.")
{
   // The cast gives null both when no object has that name and when it is of another class.
   MaterialPropertyMap* map = dynamic_cast<MaterialPropertyMap*>(Sim::findObject("MaterialPropertyMap"));
   if (!map)
   {
      Con::errorf("Error, cannot find the global material map object");
      return false;
   }
   // Without a material name there is nothing to map.
   if (argc < 2)
   {
      Con::errorf("addMaterialMapping: no material name given");
      return false;
   }
   // Skipping the command name makes argv[0] the material name, as addMapping expects.
   return map->addMapping(argc - 1, argv + 1);
}
