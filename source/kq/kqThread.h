#pragma once
// KQThread: plays one sequence of a shape on one KQShapeInstance: the position in
// the sequence, the keyframes around it, a cross-fade from a previous pose and the
// trigger range of the last advance. The instance owns and drives its threads.
#include "kq/kqShape.h"
#include "platform/types.h"

class KQShapeInstance;

class KQThread
{
public:
   S32 priority = 0;
   KQShapeInstance* owner = nullptr;
   /// Index into the shape's sequences: a later import may move the records.
   S32 sequenceIndex = 0;
   F32 position = 0.0f;
   F32 timeScale = 1.0f;
   S32 keyFrame1 = 0;
   S32 keyFrame2 = 0;
   F32 keyFraction = 0.0f;
   bool inTransition = false;
   F32 transitionDuration = 0.0f;
   F32 transitionPosition = 0.0f;
   F32 transitionDirection = 1.0f;
   F32 transitionTargetScale = 1.0f;
   KQIntegerSet transitionRotationNodes;
   KQIntegerSet transitionTranslationNodes;
   KQIntegerSet transitionScaleNodes;
   S32 previousSequenceIndex = 0;
   F32 previousPosition = 0.0f;
   F32 triggerStart = 0.0f;
   F32 triggerEnd = 0.0f;
   S32 triggerWraps = 0;
   bool tracksTriggers = false;

   explicit KQThread(KQShapeInstance* instance) : owner(instance) {}

   /// The record played.
   const KQShape::Sequence& getSequence() const;
   /// Recomputes the keyframes and fraction around the position.
   void computeKeyframes();
   /// Turns seconds into a position delta and advances by it.
   void advanceTime(F32 elapsed);
   /// Moves the position, wrapping or clamping, and passes the triggers on the way.
   void advancePosition(F32 delta);
   /// Acts on the triggers between triggerStart and triggerEnd.
   void processTriggers();

   /// Thread order: non-blending before blending, then higher priority first.
   static bool comesBefore(const KQThread* a, const KQThread* b);

private:
   void processTriggerRange(F32 from, F32 to);
};
