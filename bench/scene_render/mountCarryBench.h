#pragma once
// The mount tool's carry timing for the editor run of the scene render benchmark.

class LevelBuilderSceneEdit;
class LevelBuilderSceneWindow;

/// Carries an object over the editor window's scene with the mount tool and prints
/// the mean milliseconds of one mouse move (the pick and the snap search).
void timeMountCarry(LevelBuilderSceneWindow* editor, LevelBuilderSceneEdit* sceneEdit);
