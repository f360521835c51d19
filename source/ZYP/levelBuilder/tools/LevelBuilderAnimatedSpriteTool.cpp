/*
 * Creates animated sprites that play a chosen animation and reports the pixel size of the frame
 * shown. The tool keeps the animation's name rather than a pointer, so setAnimation checks that
 * name once and constructObject looks it up again.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderAnimatedSpriteTool.h"
#include "ZYP/content/zypAnimatedSprite.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderAnimatedSpriteTool);

LevelBuilderAnimatedSpriteTool::LevelBuilderAnimatedSpriteTool() : mAnimation(StringTable->insert(""))
{
   mToolName = StringTable->insert("Animated Sprite Tool");
}

bool LevelBuilderAnimatedSpriteTool::setAnimation(const char* name)
{
   // The cast also refuses an existing object of another class.
   if (!dynamic_cast<zypAnimationDatablock*>(Sim::findObject(name)))
   {
      Con::warnf("LevelBuilderAnimatedSpriteTool::setAnimation - Invalid animation: %s", name);
      return false;
   }
   mAnimation = StringTable->insert(name);
   return true;
}

zypSceneObject* LevelBuilderAnimatedSpriteTool::constructObject()
{
   zypAnimatedSprite* sprite = LevelBuilderCreateSupport::construct<zypAnimatedSprite>("zypAnimatedSprite");
   if (!sprite)
      return nullptr;
   sprite->playAnimation(mAnimation, false, -1, false);
   // The animation may be gone since setAnimation, or none chosen; the sprite is then returned
   // without a default configuration.
   zypAnimationDatablock* animation = dynamic_cast<zypAnimationDatablock*>(Sim::findObject(mAnimation));
   if (animation && animation->getDefaultConfig()[0])
      zypSceneObjectDatablock::configure(sprite, animation->getDefaultConfig());
   return sprite;
}

Point2I LevelBuilderAnimatedSpriteTool::getPixelSize()
{
   const Point2I fallback(128, 128);
   // The cast gives null when mObject is empty or no animated sprite, and the fallback size is
   // used.
   zypAnimatedSprite* sprite = dynamic_cast<zypAnimatedSprite*>(static_cast<zypSceneObject*>(mObject));
   if (!sprite || !sprite->getController().isPlayable())
      return fallback;
   // Frame and image map come from the running controller, so the size follows the frame now
   // playing.
   const zypAnimationController& controller = sprite->getController();
   return LevelBuilderCreateSupport::framePixelSize(controller.getImageMap(), S32(controller.getImageFrame()),
                                                    fallback);
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderAnimatedSpriteTool, setAnimation, void, 3, 3,
              "Sets the animation for the created animated sprites.")
{
   object->setAnimation(argv[2]);
}
