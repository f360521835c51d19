// Script methods of zypSceneObject that report its blending and collision masks.
#include "ZYP/core/zypSceneObject.h"

#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

ConsoleMethod(zypSceneObject, getBlending, const char*, 2, 2, "Gets the Rendering Blend Options.")
{
   char* buffer = Con::getReturnBuffer(64);
   // Script gets a single string of three space-separated parts, the enabled flag as a number
   // first.
   strFormat(buffer, 64, "%d %s %s", S32(object->getBlendingEnabled()),
             zypSceneObject::getSrcBlendFactorDescription(object->getSrcBlendFactor()),
             zypSceneObject::getDstBlendFactorDescription(object->getDstBlendFactor()));
   return buffer;
}

ConsoleMethod(zypSceneObject, getCollisionMasks, const char*, 2, 2, "() - Gets the collision group and layer masks.")
{
   char* buffer = Con::getReturnBuffer(32);
   // A signed 32-bit decimal takes at most 11 characters, so two of them with the space and the
   // terminator need 24 of the 32 bytes.
   strFormat(buffer, 32, "%d %d", S32(object->getCollisionGroups()), S32(object->getCollisionLayers()));
   return buffer;
}
