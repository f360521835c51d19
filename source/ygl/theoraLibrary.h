#pragma once
// libtheora, opened on the first video: a run that plays none never maps it or the
// drawing and X libraries it pulls in, a large part of the cost of starting a script.
#include <theora/theora.h>

// The decoder functions the video texture calls, without their "theora_" prefix.
#define THEORA_LIBRARY_FUNCTIONS(X) \
   X(info_init) X(info_clear) X(comment_init) X(comment_clear) X(decode_header) \
   X(decode_init) X(decode_packetin) X(decode_YUVout) X(granule_time) X(clear)

struct TheoraLibrary
{
#define THEORA_LIBRARY_MEMBER(name) decltype(&::theora_##name) name = nullptr;
   THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_MEMBER)
#undef THEORA_LIBRARY_MEMBER

   /// The library's entry points, opened on the first call; null, with a console
   /// error on every call, when the library or one of its functions is missing.
   static const TheoraLibrary* get();
};
