#pragma once
// The material list of a shape: the names and textures of MaterialList plus flags
// and auxiliary map indices per material, read by file version, and the frame
// materials that animated (".ifl") materials expand into.
#include "platform/tVector.h"
#include "platform/types.h"
#include "ygl/materialList.h"

class KQMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum Flags : U32
   {
      SWrap = 0x1,
      TWrap = 0x2,
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMapZeroBorder = 0x100,
      IflMaterial = 0x8000000,
      IflFrame = 0x10000000,
      /// Materials that translucency detection leaves out.
      AuxiliaryMap = 0xE0000000,
   };

   KQMaterialList();
   KQMaterialList(const KQMaterialList& other);
   ~KQMaterialList() override;

   /// Sets the texture type from the flags, then loads as the base list does.
   void loadMaterial(U32 index, const char* path = nullptr) override;
   /// Clears animated materials' names, empties the six arrays and the base list.
   void free() override;

   /// Reads the base list and the arrays the current shape file version holds;
   /// true when the stream is still OK.
   bool read(Stream& stream);
   /// Appends a frame material of an animated material.
   U32 push_back(const char* name);

   /// Shows material frame in slot: its texture (counted) and a copy of its name.
   void showFrame(U32 slot, U32 frame);

   U32 getFlags(U32 index) const { return index < flags.size() ? flags[index] : 0; }

   Vector<U32> flags;
   Vector<S32> reflectanceMaps;
   Vector<S32> bumpMaps;
   Vector<S32> detailMaps;
   Vector<F32> detailScales;
   Vector<F32> reflectionAmounts;

private:
   void clearArrays();
};
