#pragma once
// What the physics record asks of its owning scene object: flips, script callbacks,
// deletion and the custom collision hooks. A null owner answers no / does nothing.
#include "platform/types.h"

class zypSceneObject;
struct zypCollisionStatus;

bool zypOwnerFlipX(const zypSceneObject* owner);
bool zypOwnerFlipY(const zypSceneObject* owner);
/// Calls the owner's script method (no arguments) when its namespaces define it.
void zypOwnerCallback(zypSceneObject* owner, const char* method);
/// Queues the owner for deletion.
void zypOwnerSafeDelete(zypSceneObject* owner);
void zypOwnerCustomCollisionResponse(zypSceneObject* owner, zypCollisionStatus& status);
bool zypOwnerCustomCollisionDetection(zypSceneObject* owner, F32 elapsed, zypCollisionStatus& status);
