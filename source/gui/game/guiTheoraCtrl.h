#pragma once
// GuiTheoraCtrl: plays an Ogg Theora video (with its sound) stretched over the
// control. The video texture decodes on its own thread; the control starts and
// stops it, uploads each new frame before drawing it, shows a background colour
// when nothing plays, and raises "done" once a video has ended, was stopped or
// could not be played.
#include "gui/core/guiControl.h"
#include "math/mathColor.h"
#include "ygl/videoTexture.h"

class GuiTheoraCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiTheoraCtrl();
   /// Stops the decode thread and closes the video.
   ~GuiTheoraCtrl() override;
   static void initPersistFields();

   /// Plays "theoraFile" again from its start ("done" cleared).
   void inspectPostApply() override;
   /// Starts "theoraFile" unless a video is loaded already (playing or not).
   bool onWake() override;
   /// With "stopOnSleep" the video stops and "done" is set.
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Clears "done" and, for a non-empty name, plays that file. False when
   /// nothing plays; a file that cannot play sets "done".
   bool setFile(const char* fileName);
   /// Stops the video (the file stays loaded) and sets "done".
   void stop();
   /// Seconds of play.
   F32 getCurrentTime() { return mTheoraTexture.getTheoraTime(); }

   bool isDone() const { return mDone; }
   TheoraTexture& getVideo() { return mTheoraTexture; }

   DECLARE_CONOBJECT(GuiTheoraCtrl);

private:
   StringTableEntry mFilename;
   TheoraTexture mTheoraTexture;
   bool mStopOnSleep;
   bool mDone;
   ColorI mBackgroundColor;

   /// Plays "theoraFile" when it is set.
   void playFileField();
   /// Plays a file; when it cannot play (console error), "done" is set and false answered.
   bool play(const char* fileName);
};
