#pragma once
// Material lists: ordered material (texture) names with one texture handle
// each, read from a stream; and the material property map, the one script
// object "MaterialPropertyMap" that attaches detail textures, environment
// maps, sound types and colours to material names.
#include "console/objects/simBase.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"
#include "ygl/gTexManager.h"

class Stream;

class MaterialList : public ResourceInstance
{
public:
   MaterialList();
   /// Copies clamp and type, duplicates every name and takes a reference to
   /// every texture.
   MaterialList(const MaterialList& other);
   ~MaterialList() override;

   /// Loads the material at index (with path as its directory when given)
   /// unless its texture is already loaded.
   virtual void loadMaterial(U32 index, const char* path = nullptr);
   /// Deletes the names, releases the handles and empties both lists.
   virtual void free();

   /// Reads either stream form: version byte 1, a U32 count and that many
   /// stream strings; or text with one name per line ended by an empty line.
   bool read(Stream& stream);
   /// Reads the text form whose first character c was already taken.
   bool readOldFormat(U8 c, Stream& stream);

   /// Appends a copy of the name (null for none) and an empty handle.
   U32 push_back(const char* name);
   /// Loads every material; true when every one with a non-empty name has a texture.
   bool load(const char* path = nullptr);
   /// Loads name into handle; true when the handle holds a texture.
   bool loadTexture(bool clamp, TextureType type, const char* name, TextureHandle& handle);

   U32 size() const { return mMaterialNames.size(); }
   bool empty() const { return mMaterialNames.empty(); }
   const char* getMaterialName(U32 index) const { return index < size() ? mMaterialNames[index] : nullptr; }
   TextureHandle& getMaterial(U32 index) { return mMaterials[index]; }

   bool getClamp() const { return mClampToEdge; }
   void setClamp(bool clamp) { mClampToEdge = clamp; }
   S32 getTextureType() const { return mTextureType; }
   void setTextureType(TextureType type) { mTextureType = type; }

protected:
   Vector<char*> mMaterialNames;
   Vector<TextureHandle> mMaterials;
   bool mClampToEdge = false;
   S32 mTextureType = PlainTexture;

private:
   /// Appends the part of name after its last '/' or '\'.
   void pushFilePart(const char* name);
};

class MaterialPropertyMap : public SimObject
{
   typedef SimObject Parent;

public:
   struct MaterialMapping
   {
      InternedString name = nullptr;
      InternedString detailMapName = nullptr;
      InternedString environMapName = nullptr;
      U32 reserved0 = 0;
      U32 reserved1 = 0;
      F32 environmentFactor = 0.0f;
      S32 sound = -1;
      F32 color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      F32 secondColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   };

   MaterialPropertyMap();
   ~MaterialPropertyMap() override;

   /// argv[0] is the material name, the rest "detail:", "environment:",
   /// "color:" or "sound:" properties. Always true.
   bool addMapping(S32 argc, const char** argv);
   /// The mapping of a name (compared without case), or null.
   const MaterialMapping* getMapEntry(const char* name) const;
   MaterialMapping* getMapEntry(const char* name);
   U32 getMappingCount() const { return mMappings.size(); }

   DECLARE_CONOBJECT(MaterialPropertyMap);

private:
   Vector<MaterialMapping> mMappings;
};
