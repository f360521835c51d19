/*
 * Gives a scene object one animation controller and draws the frame that controller selects. The
 * field and the script methods start animations through playAnimation, which re-arms the end
 * signal before handing over to the controller. Each scene step then either advances the
 * controller or, once it has finished, raises the end callback a single time. The saved data is
 * nested: the parent's block first, then the end flag, then the controller's own block, and
 * loading has to read in that same order.
 */
#include "ZYP/content/zypAnimatedSprite.h"

#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/glEntryPoints.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(zypAnimatedSprite);

zypAnimatedSprite::zypAnimatedSprite()
   : mAnimationField(StringTable->insert("")), mSpriteTag(zypStreamTag('2', 'D', 'A', 'S'))
{
}

zypAnimatedSprite::~zypAnimatedSprite() = default;

// ---- Fields ----

struct zypAnimatedSpriteFields
{
   /// Nothing is stored directly: playing decides.
   static bool setAnimation(ConsoleObject* obj, const char* data)
   {
      static_cast<zypAnimatedSprite*>(obj)->playAnimation(data, false, -1, false);
      return false;
   }
   // Asks the controller rather than the field's storage, so the name is also right after an auto
   // restore has switched animations.
   static const char* getAnimation(ConsoleObject* obj, const char*)
   {
      return static_cast<zypAnimatedSprite*>(obj)->mController.getAnimationName();
   }
};

void zypAnimatedSprite::initPersistFields()
{
   addProtectedField("animationName", TypeString, FIELD_OFFSET(zypAnimatedSprite, mAnimationField),
                     &zypAnimatedSpriteFields::setAnimation, &zypAnimatedSpriteFields::getAnimation);
   Parent::initPersistFields();
}

// ---- Animation ----

bool zypAnimatedSprite::playAnimation(const char* name, bool autoRestore, S32 frame, bool mergeTime)
{
   // Has to be cleared before the start callback runs, because the sprite may be gone after it.
   mEndSignalled = false;
   if (!mController.playAnimation(name, autoRestore, frame, mergeTime))
      return false;
   // The callback may delete the sprite: nothing of it is used afterwards.
   if (isMethod("onAnimationStart"))
      Con::executef(this, 1, "onAnimationStart");
   return true;
}

// ---- Step ----

void zypAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   // A callback may delete the sprite (the scene step defers it); each is the last use.
   if (mController.isFinished())
   {
      // The flag is set before the call because the callback may start another animation, which
      // clears it again. Setting it afterwards would swallow that animation's end signal.
      if (!mEndSignalled)
      {
         mEndSignalled = true;
         Con::executef(this, 1, "onAnimationEnd");
      }
      return;
   }
   if (!mController.isPlayable())
      return;
   // The update stands first in the condition because it must run on each step. Behind the
   // callback flag, a sprite without frame callbacks would never advance.
   if (mController.updateAnimation(elapsed) && mFrameChangeCallback && isMethod("onFrameChange"))
   {
      // Room for the longest S32: "-2147483648" takes 11 characters and the terminator.
      char frame[16];
      std::snprintf(frame, sizeof(frame), "%d", mController.getCurrentFrame());
      Con::executef(this, 2, "onFrameChange", frame);
   }
}

// ---- Drawing ----

void zypAnimatedSprite::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   zypImageMapDatablock* map = mController.getImageMap();
   if (!mController.getAnimationDatablock() || !map || map->getFrameCount() == 0)
      return;
   // This path returns without the parent's drawing, so drawsBatched must refuse a sprite that
   // still needs something from it.
   if (zypStaticSprite::drawsBatched(*this))
   {
      // The static sprites' batch, so that sprites of both classes keep their order.
      zypStaticSprite::getBatch().addQuad(getWorldCorners(), map, mController.getImageFrame());
      return;
   }
   // Quads queued earlier have to reach the screen first, otherwise they would be drawn later and
   // cover this sprite.
   zypQuadBatch::flushAll();
   drawQuad();
   Parent::renderObject(render, visible);
}

void zypAnimatedSprite::drawQuad()
{
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(mController.getTexture().getObject()));
   // GL_MODULATE multiplies the texture by the current colour, so the object's colour tints the
   // frame.
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();
   zypStaticSprite::drawCornerQuad(getWorldCorners(), mController.getTexCoords());
   glDisable(GL_TEXTURE_2D);
}

// ---- Stream block ----

struct zypAnimatedSpriteStream
{
   // Restarts the animation through the controller, not through the sprite's playAnimation.
   // Loading therefore raises no "onAnimationStart" and keeps the end flag just read.
   static bool load(zypAnimatedSprite& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypAnimatedSprite");
      U8 endSignalled;
      if (!in.read(endSignalled))
         return false;
      s.mEndSignalled = endSignalled != 0;
      return s.mController.loadStream(stream);
   }
   static bool save(zypAnimatedSprite& s, Stream& stream, U32 saveKey, U32)
   {
      return stream.write(U8(s.mEndSignalled ? 1 : 0)) && s.mController.saveStream(stream, saveKey);
   }
};

namespace {

const char* const Who = "zypAnimatedSprite";
const U32 SpriteVersion = 4;
// Pairs a block version with its load and save functions. SpriteVersion, the version written,
// needs a row here.
const zypStreamVersionEntry<zypAnimatedSprite> SpriteVersions[] = {
   {4, false, &zypAnimatedSpriteStream::load, &zypAnimatedSpriteStream::save},
};

}  // namespace

bool zypAnimatedSprite::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   if (saveKey == mSpriteLastSaveKey)
      return true;
   // Recorded before anything is written, so a second call in the same pass returns at once, even
   // if the first one failed.
   mSpriteLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mSpriteTag, SpriteVersions, SpriteVersion, saveKey, serial);
}

bool zypAnimatedSprite::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                                   bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mSpriteTag, SpriteVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

ConsoleMethod(zypAnimatedSprite, playAnimation, bool, 3, 6,
              "(animationName$, [autoRestore?], [frameIndex], [mergeTime?]) - Plays an animation.")
{
   // The script arguments start at argv[2]. Left-out ones mean no restore, the datablock's own
   // start rule (-1) and no merging.
   const bool autoRestore = argc > 3 && zypReadBool(argv[3]);
   const S32 frame = argc > 4 ? zypReadInt(argv[4]) : -1;
   const bool mergeTime = argc > 5 && zypReadBool(argv[5]);
   return object->playAnimation(argv[2], autoRestore, frame, mergeTime);
}

ConsoleMethod(zypAnimatedSprite, setAnimation, void, 3, 3, "(animationName)")
{
   object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(zypAnimatedSprite, setAnimationFrame, void, 3, 3, "(frame) - Sets the current animation frame.")
{
   // A negative frame turns into a huge unsigned one, which the controller refuses with a warning:
   // -1 becomes 4294967295.
   object->getController().setAnimationFrame(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypAnimatedSprite, setFrameChangeCallback, void, 3, 3,
              "(status?) - Sets the frame-change callback status.")
{
   object->setFrameChangeCallback(zypReadBool(argv[2]));
}

ConsoleMethod(zypAnimatedSprite, getIsAnimationFinished, bool, 2, 2, "Checks animation status.")
{
   return object->getController().isFinished();
}

ConsoleMethod(zypAnimatedSprite, getAnimationName, const char*, 2, 2, "Gets current animation name.")
{
   return object->getController().getAnimationName();
}

ConsoleMethod(zypAnimatedSprite, getAnimation, const char*, 2, 2, "Gets current animation name.")
{
   return object->getController().getAnimationName();
}

ConsoleMethod(zypAnimatedSprite, getAnimationFrame, S32, 2, 2, "Gets current animation frame.")
{
   // Gives the position in the animation's list, not the image map frame: with frames "4 5 6" the
   // second one reads 1, not 5.
   return object->getController().getCurrentFrame();
}

// A cycling animation's time runs on past its total: 5 seconds into a 2 second cycle this gives 5,
// not 1.
ConsoleMethod(zypAnimatedSprite, getAnimationTime, F32, 2, 2, "Gets current animation time.")
{
   return object->getController().getTime();
}
