#pragma once
// zypAnimationDatablock: an ordered list of frames of one image map played over a
// total time, once or cycling, with its start rule (start frame or random time).
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypBaseDatablock.h"

#include <vector>

class zypAnimationDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   zypAnimationDatablock();
   ~zypAnimationDatablock() override;

   /// Needs a valid image map and at least one valid frame; warns and fails otherwise.
   bool onAdd() override;

   /// Rebuilds the frame list from the fields: words naming frames the map lacks are
   /// skipped with a message; no valid frame leaves the datablock invalid.
   void calculateAnimation();
   /// Registered with at least one frame.
   bool isValid() const { return mRegistered; }

   // ---- Readers ----
   /// The image map; null once it was deleted.
   zypImageMapDatablock* getImageMap() const { return mImageMap; }
   /// Image map frame numbers in playing order.
   const std::vector<U32>& getFrames() const { return mFrames; }
   U32 getFrameCount() const { return U32(mFrames.size()); }
   F32 getAnimationTime() const { return mAnimationTime; }
   /// Takes effect at the next calculateAnimation (registration).
   void setAnimationTime(F32 seconds) { mAnimationTime = seconds; }
   F32 getFrameTime() const { return mFrameTime; }
   bool getAnimationCycle() const { return mAnimationCycle; }
   bool getRandomStart() const { return mRandomStart; }
   S32 getStartFrame() const { return mStartFrame; }
   void setStartFrame(S32 frame) { mStartFrame = frame; }

   static void initPersistFields();
   DECLARE_CONOBJECT(zypAnimationDatablock);

private:
   // Fields.
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationFrames;
   F32 mAnimationTime = 1.0f;
   bool mAnimationCycle = true;
   bool mRandomStart = false;
   S32 mStartFrame = 0;

   /// Cleared when the map is deleted; counts no user of its textures.
   zypImageMapDatablockPtr mImageMap;
   std::vector<U32> mFrames;
   F32 mFrameTime = 0.0f;

   const char* nameText() const;
};
