/*
 * Creates particle effects through the shared creation tool. The effect file is chosen beforehand
 * with setEffect and is read only when showObject makes the new object visible, so a change of
 * file affects the objects shown after it.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderParticleTool.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderParticleTool);

LevelBuilderParticleTool::LevelBuilderParticleTool() : mEffectFile(StringTable->insert(""))
{
   mToolName = StringTable->insert("Particle Effect Tool");
}

bool LevelBuilderParticleTool::setEffect(const char* fileName)
{
   if (!LevelBuilderCreateSupport::namesPlainFile(fileName))
   {
      Con::warnf("LevelBuilderParticleTool::setEffect - Invalid effect file: %s", fileName);
      return false;
   }
   // The second argument makes the string table respect letter case, so the name keeps its
   // spelling.
   mEffectFile = StringTable->insert(fileName, true);
   return true;
}

zypSceneObject* LevelBuilderParticleTool::constructObject()
{
   return LevelBuilderCreateSupport::construct<zypParticleEffect>("zypParticleEffect");
}

void LevelBuilderParticleTool::showObject()
{
   if (mObject.isNull())
      return;
   mObject->setVisible(true);
   zypParticleEffect* effect = dynamic_cast<zypParticleEffect*>(static_cast<zypSceneObject*>(mObject));
   if (!effect)
      return;
   // Size and position are read before loading and written back after playback starts, so whatever
   // the effect sets on itself does not replace them.
   const Point2F size = effect->getSize();
   const Point2F position = effect->getPosition();
   effect->loadEffect(mEffectFile);
   effect->playEffect(true);
   effect->setSize(size);
   effect->setPosition(position);
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderParticleTool, setEffect, void, 3, 3, "Sets the effect file for the created particle effects.")
{
   object->setEffect(argv[2]);
}
