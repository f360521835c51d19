#include "audio/audioStreamSource.h"

namespace {
AudioStreamSourceFactory sFactory = nullptr;
}

AudioStreamSource* createAudioStreamSource(const char* filename)
{
   if (!filename || !sFactory)
      return nullptr;
   return sFactory(filename);
}

void setAudioStreamSourceFactory(AudioStreamSourceFactory factory)
{
   sFactory = factory;
}
