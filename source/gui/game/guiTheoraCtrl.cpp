// GuiTheoraCtrl: a video played in a control.
#include "gui/game/guiTheoraCtrl.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"

// Plays a video file inside a control by driving a video texture and drawing its current frame
// over the whole rectangle. Waking, applying edited fields and the script call all end in the same
// play step, which sets the done flag when the file cannot start. Rendering uploads new frames and
// also notices when playback has ended; until something plays, the background colour is drawn.
// Child controls are drawn last, over the video.
IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl()
   : mFilename(StringTable->insert("")), mStopOnSleep(false), mDone(false), mBackgroundColor(0, 0, 0, 255)
{
   mTheoraTexture.init();
}

GuiTheoraCtrl::~GuiTheoraCtrl()
{
   mTheoraTexture.destroyTexture();
}

void GuiTheoraCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Playback");
   addField("theoraFile", TypeFilename, FIELD_OFFSET(GuiTheoraCtrl, mFilename));
   addField("done", TypeBool, FIELD_OFFSET(GuiTheoraCtrl, mDone));
   addField("stopOnSleep", TypeBool, FIELD_OFFSET(GuiTheoraCtrl, mStopOnSleep));
   addField("backgroundColor", TypeColorI, FIELD_OFFSET(GuiTheoraCtrl, mBackgroundColor));
   endGroup("Playback");
}

void GuiTheoraCtrl::playFileField()
{
   if (mFilename && *mFilename)
      play(mFilename);
}

bool GuiTheoraCtrl::play(const char* fileName)
{
   // A video that cannot play has ended: a script waiting for "done" goes on.
   const bool playing = mTheoraTexture.setFile(fileName);
   if (!playing)
      mDone = true;
   return playing;
}

bool GuiTheoraCtrl::setFile(const char* fileName)
{
   // Cleared before play, which may set it again on failure. An empty name returns false with the
   // flag clear and leaves a running video alone.
   mDone = false;
   return fileName && *fileName && play(fileName);
}

void GuiTheoraCtrl::stop()
{
   mTheoraTexture.stop();
   mDone = true;
}

void GuiTheoraCtrl::inspectPostApply()
{
   // The texture is stopped directly and the flag cleared before playing, so that a failure in
   // playFileField can still leave the flag set.
   mTheoraTexture.stop();
   mDone = false;
   playFileField();
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A video that is still loaded keeps its state and its done flag across the wake.
   if (!mTheoraTexture.isOpen())
   {
      mDone = false;
      playFileField();
   }
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   if (mStopOnSleep)
      stop();
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   mTheoraTexture.reportDamage();
   TextureHandle* texture = mTheoraTexture.getTexture();
   if (mTheoraTexture.isOpen() && mTheoraTexture.isPlaying() && texture && texture->getBitmap())
   {
      // Uploads only when the decode thread has converted a new frame.
      mTheoraTexture.refresh();
      // Read after the refresh, so that the source rectangle has the size of the bitmap about to
      // be drawn.
      const GBitmap* frame = texture->getBitmap();
      setBitmapModulation(ColorI(255, 255, 255, 255));
      // Video frames have no alpha.
      drawOpaqueBitmapRegionScaled(*texture, RectI(offset, mBounds.extent),
                                   RectI(0, 0, S32(frame->getWidth()), S32(frame->getHeight())));
   }
   else
   {
      // The natural end of a video is noticed here, while drawing. With nothing open the flag
      // stays as it was.
      if (mTheoraTexture.isOpen())
         mDone = true;
      drawFilledRectFromCorners(offset, mBackgroundColor, offset + mBounds.extent);
   }
   renderChildControls(offset, updateRect);
}

// ---- Script methods ----

ConsoleMethod(GuiTheoraCtrl, setFile, bool, 3, 3, "(string filename) Set an Ogg Theora file to play.")
{
   return object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stop playback.")
{
   object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() Return the time elapsed in playback, in seconds.")
{
   return object->getCurrentTime();
}
