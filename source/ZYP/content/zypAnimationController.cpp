/*
 * Turns elapsed seconds into a frame of an image map. playAnimation checks the datablock, copies
 * its timing, picks a start time and runs a zero-length update, so a frame is ready to draw at
 * once. Each update adds time, derives the frame index and lets selectFrame cache the texture and
 * coordinates. A non-cycling animation that runs out goes to finishAnimation, which may call
 * playAnimation again for the replaced one. Saving stores names and flags but no time, so a loaded
 * animation begins by its datablock's start rule.
 */
#include "ZYP/content/zypAnimationController.h"

#include "ZYP/core/zypStreamBlock.h"
#include "console/console.h"
#include "math/mathRandom.h"
#include "math/mathTrunc.h"
#include "platform/stream.h"

#include <cmath>

zypAnimationController::zypAnimationController()
   : mAnimationName(StringTable->insert("")), mRestoreName(StringTable->insert("")),
     mTag(zypStreamTag('2', 'D', 'A', 'C'))
{
}

zypAnimationController::~zypAnimationController()
{
   mTexture = nullptr;
   // Goes through assignImageMapRef because the map counts its users and knows the address of this
   // slot; plainly nulling the pointer would leave both behind.
   zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
   mAnimation = nullptr;
}

// ---- Playing ----

bool zypAnimationController::playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime)
{
   // Silent on purpose of finishAnimation, which passes an empty restore name when nothing was
   // replaced.
   if (!name || !*name)
      return false;
   zypAnimationDatablock* animation = dynamic_cast<zypAnimationDatablock*>(Sim::findObject(name));
   if (!animation || !animation->isValid())
   {
      Con::warnf("zypAnimationController::playAnimation() - Invalid zypAnimationDatablock datablock (%s)", name);
      return false;
   }
   if (animation->getFrameCount() == 0)
   {
      Con::warnf("zypAnimationController::playAnimation() - Cannot play zypAnimationDatablock datablock (%s) - "
                 "Animation has no frames!",
                 name);
      return false;
   }
   // The last check before the first change of state: a failed start leaves the current animation
   // playing.
   zypImageMapDatablock* map = animation->getImageMap();
   if (!map || !map->isValid())
   {
      Con::warnf("zypAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
                 name);
      return false;
   }

   // Stays at -1 when there is nothing to merge with. Otherwise it is the played share: 0.5 of 2
   // seconds gives 0.25, and a new 4 second animation then starts at 1 second.
   F32 mergeFraction = -1.0f;
   if (mAnimation && mAnimation->isValid())
   {
      if (mergeTime)
         mergeFraction = mTime / mTotalTime;
      // The name argument may be this very member, passed by finishAnimation. It still points to
      // the old string table entry after this assignment.
      mRestoreName = mAnimationName;
      zypImageMapDatablock::assignImageMapRef(nullptr, &mImageMap);
   }

   // The caller's text may be a local buffer, as in loadStream, so the string table's entry is
   // kept instead.
   mAnimationName = StringTable->insert(name);
   mAnimation = animation;
   zypImageMapDatablock::assignImageMapRef(map, &mImageMap);
   mLastFrameIndex = S32(animation->getFrameCount()) - 1;
   mFrameTime = animation->getAnimationTime() / F32(animation->getFrameCount());
   mTotalTime = animation->getAnimationTime();

   // The start is chosen in this order: merged share, given frame, random time, the datablock's
   // start frame. The factor 0.999 keeps a random time short of the total, where a non-cycling
   // animation would end at once.
   if (mergeTime && mergeFraction >= -0.0001f)
      mTime = animation->getAnimationTime() * (mergeFraction < 0.0f ? 0.0f : mergeFraction);
   else if (startFrame != -1)
   {
      if (startFrame < 0 || startFrame > mLastFrameIndex)
      {
         Con::warnf("zypAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in %s)",
                    startFrame, mLastFrameIndex, mAnimationName);
         startFrame = 0;
      }
      mTime = F32(startFrame) * mFrameTime;
   }
   else if (animation->getRandomStart())
      mTime = Math::scriptRandom.randF() * (animation->getAnimationTime() * 0.999f);
   else
   {
      if (animation->getStartFrame() < 0 || animation->getStartFrame() > mLastFrameIndex)
      {
         Con::warnf("zypAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at frame#0! "
                    "(frame#%d of %d in %s)",
                    animation->getStartFrame(), mLastFrameIndex, mAnimationName);
         // Changes the shared datablock, so later starts of it by other controllers begin at frame
         // 0 too, without the warning.
         animation->setStartFrame(0);
      }
      mTime = F32(animation->getStartFrame()) * mFrameTime;
   }

   mLastInvalidFrame = 0;
   // No frame equals -1, so the update below counts as a change. Its result is dropped, and the
   // first frame raises no frame callback.
   mLastFrame = -1;
   mAutoRestore = autoRestore;
   // Must be cleared before the update, which does nothing for a finished animation.
   mFinished = false;
   updateAnimation(0.0f);
   return true;
}

bool zypAnimationController::updateAnimation(F32 dt)
{
   if (mFinished || !isPlayable())
      return false;
   mTime += dt;
   if (!mAnimation->getAnimationCycle())
   {
      if (mTime >= mTotalTime)
         finishAnimation();
   }
   else if (mTime >= CycleTimeLimit && mTotalTime > 0.0f)
   {
      // F32 time stops advancing after long play: keep the cycle position instead.
      mTime = std::fmod(mTime, mTotalTime);
   }

   // With 8 frames over 2 seconds a frame lasts 0.25; time 5.3 gives cycle time 1.3, and 1.3 /
   // 0.25 = 5.2 selects frame 5. After an auto restore these members already belong to the
   // restored animation.
   mCycleTime = std::fmod(mTime, mTotalTime);
   const S32 frame = truncToS32(F64(mCycleTime / mFrameTime));
   if (frame < 0 || frame > mLastFrameIndex)
   {
      // Warns once while the same bad index repeats; the frame selected before stays on show.
      if (frame != mLastInvalidFrame)
      {
         Con::warnf("zypAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)", frame,
                    mAnimationName);
         mLastInvalidFrame = frame;
      }
      return false;
   }
   // Runs even when the index is unchanged, so the cached texture and coordinates follow the map's
   // current records.
   selectFrame(frame);
   const bool changed = frame != mLastFrame;
   mLastFrame = frame;
   return changed;
}

void zypAnimationController::restartAnimation()
{
   if (!isPlayable())
      return;
   mTime = 0.0f;
   mFinished = false;
   updateAnimation(0.0f);
}

void zypAnimationController::finishAnimation()
{
   mFinished = true;
   if (mAutoRestore)
   {
      // Restores without auto restore, otherwise two non-cycling animations would replace each
      // other forever. Success clears mFinished again.
      if (playAnimation(mRestoreName, false, -1, false))
         return;
      // Nothing to restore: end as without auto restore.
   }
   // Half a frame before the end lands inside the last frame: 2 - 0.125 = 1.875, and 1.875 / 0.25
   // = 7.5 gives frame 7 of 0 to 7. The full total would wrap to frame 0.
   mTime = mTotalTime - mFrameTime * 0.5f;
}

void zypAnimationController::selectFrame(S32 frame)
{
   mCurrentFrame = frame;
   const std::vector<U32>& frames = mAnimation->getFrames();
   const U32 mapFrames = mImageMap->getFrameCount();
   if (frames.empty() || mapFrames == 0)
      return;
   // The datablock's list may have been rebuilt shorter since the start, so the index is held to
   // its last entry, and the result to the map's last frame.
   U32 imageFrame = frames[U32(frame) < frames.size() ? U32(frame) : U32(frames.size() - 1)];
   if (imageFrame >= mapFrames)
      imageFrame = mapFrames - 1;
   mImageFrame = imageFrame;
   const zypImageMapDatablock::cFrameRecord& record = mImageMap->getFrame(imageFrame);
   if (mTexture.getObject() != mImageMap->getPageTexture(record.texturePage))
      mTexture = mImageMap->getPageTexture(record.texturePage);
   mTexCoords = record.texCoords;
   mUWidth = record.uWidth;
   mVHeight = record.vHeight;
   mPageX = record.pageX;
   mPageY = record.pageY;
   mPageWidth = record.pageWidth;
   mPageHeight = record.pageHeight;
}

void zypAnimationController::setAnimationFrame(U32 frame)
{
   if (mFinished || !isPlayable())
   {
      Con::warnf("zypAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is invalid!");
      return;
   }
   if (frame > U32(mLastFrameIndex))
   {
      Con::warnf("zypAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in %s)",
                 S32(frame), mLastFrameIndex, mAnimationName);
      return;
   }
   mTime = mFrameTime * F32(frame);
   // Selects the frame now and records it as the last one, so the jump itself is not reported as a
   // change by the next update.
   updateAnimation(0.0f);
}

// ---- Stream block ----

namespace {

const char* const Who = "zypAnimationController";
const U32 ControllerVersion = 1;

}  // namespace

bool zypAnimationController::loadStream(Stream& stream)
{
   U32 version;
   if (!zypStreamBlock::readHeader(stream, Who, mTag, version))
      return false;
   if (version != ControllerVersion)
   {
      zypStreamBlock::warnNoHandler(Who, "loadStream", version);
      return false;
   }
   zypBlockReader in(stream, Who);
   U8 finished;
   if (!in.read(finished))
      return false;
   // A finished block ends here, so the animation name and the restore name keep their present
   // values.
   if (finished)
   {
      mFinished = true;
      return true;
   }
   U8 autoRestore;
   char restoreName[256] = {};
   char name[256];
   // A block cut short changes nothing.
   if (!in.read(autoRestore) || (autoRestore && !in.readString(restoreName)) || !in.readString(name))
      return false;
   mFinished = false;
   // The result is ignored: the block has been read in full, so an animation that can't be played
   // does not fail the rest of the load.
   playAnimation(name, autoRestore != 0, -1, false);
   // After playing, which takes the replaced animation's name as the restore name.
   if (autoRestore)
      mRestoreName = StringTable->insert(restoreName);
   return true;
}

bool zypAnimationController::saveStream(Stream& stream, U32 saveKey)
{
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   if (!zypStreamBlock::writeHeader(stream, Who, mTag, ControllerVersion))
      return false;
   if (!stream.write(U8(mFinished ? 1 : 0)))
      return false;
   // loadStream stops after this flag too; writing more here would shift whatever follows in the
   // stream.
   if (mFinished)
      return true;
   if (!stream.write(U8(mAutoRestore ? 1 : 0)))
      return false;
   if (mAutoRestore && !stream.writeString(mRestoreName))
      return false;
   return stream.writeString(mAnimationName);
}
