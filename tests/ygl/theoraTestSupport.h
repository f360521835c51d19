#pragma once
// Theora fixtures made at run time: Ogg files with one Theora stream of solid-colour
// frames (each frame an upper and a lower colour) and, when asked, a Vorbis tone of
// the same length, a clock the decode thread can read while a test moves it, and a
// bounded wait for what that thread does.
// Shared by the video texture tests, the GUI tests and the GUI benchmark; needs
// libtheora's encoder and vorbisenc.
#include "host/hostClock.h"
#include "platform/types.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace theoraTest {

struct Yuv
{
   U8 y, u, v;
};

// Solid colours given as Y'CbCr, with their RGB by the BT.601 formulas.
inline const Yuv kRed = {82, 90, 240};
inline const Yuv kGreen = {145, 54, 34};
inline const Yuv kBlue = {41, 240, 110};
inline const Yuv kGrey = {126, 128, 128};
inline const Yuv kYellow = {210, 16, 146};
inline const Yuv kWhite = {235, 128, 128};

inline std::array<S32, 3> rgbOf(const Yuv& c)
{
   F64 y = 1.164 * (c.y - 16), u = c.u - 128.0, v = c.v - 128.0;
   auto clamp = [](F64 x) { return S32(std::lround(std::min(255.0, std::max(0.0, x)))); };
   return {clamp(y + 1.596 * v), clamp(y - 0.392 * u - 0.813 * v), clamp(y + 2.017 * u)};
}

inline void appendPages(std::string& out, ogg_stream_state& os, bool flush)
{
   ogg_page page;
   while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page))
   {
      out.append(reinterpret_cast<char*>(page.header), page.header_len);
      out.append(reinterpret_cast<char*>(page.body), page.body_len);
   }
}

struct VideoClip
{
   U32 width = 32, height = 32;
   /// The picture inside the frame: its size (0: the frame's) and top offset.
   U32 pictureWidth = 0, pictureHeight = 0, pictureTop = 0;
   /// Colour of the frame's rows and columns outside the picture.
   Yuv padding = {16, 128, 128};
   U32 fps = 10;
   /// Colour of the upper and lower half of each frame.
   std::vector<std::pair<Yuv, Yuv>> frames;
   U32 soundChannels = 0;   ///< 0: no Vorbis track
   U32 soundRate = 22050;
   U32 soundCut = 0;   ///< samples the sound track is shorter than the video
};

/// An Ogg file with one Theora stream and, when asked, a Vorbis stream of the
/// same length (a quiet tone), pages interleaved frame by frame.
inline std::string encodeVideo(const VideoClip& desc)
{
   theora_info ti;
   theora_info_init(&ti);
   ti.width = desc.width;
   ti.frame_width = desc.pictureWidth ? desc.pictureWidth : desc.width;
   ti.height = desc.height;
   ti.frame_height = desc.pictureHeight ? desc.pictureHeight : desc.height;
   ti.offset_x = 0;
   ti.offset_y = desc.pictureTop;
   ti.fps_numerator = desc.fps;
   ti.fps_denominator = 1;
   ti.aspect_numerator = ti.aspect_denominator = 1;
   ti.colorspace = OC_CS_UNSPECIFIED;
   ti.pixelformat = OC_PF_420;
   ti.target_bitrate = 0;
   ti.quality = 63;
   ti.dropframes_p = 0;
   ti.quick_p = 1;
   ti.keyframe_auto_p = 1;
   ti.keyframe_frequency = 64;
   ti.keyframe_frequency_force = 64;
   ti.keyframe_data_target_bitrate = 0;
   ti.keyframe_auto_threshold = 80;
   ti.keyframe_mindistance = 8;
   ti.noise_sensitivity = 1;
   ti.sharpness = 0;
   theora_state ts;
   if (theora_encode_init(&ts, &ti) != 0)
      return std::string();
   bool ok = true;
   ogg_stream_state vos;
   ogg_stream_init(&vos, 0x1234);

   vorbis_info vi;
   vorbis_comment vc;
   vorbis_dsp_state vd;
   vorbis_block vb;
   ogg_stream_state aos;
   const bool sound = desc.soundChannels > 0;
   if (sound)
   {
      vorbis_info_init(&vi);
      ok = ok && vorbis_encode_init_vbr(&vi, long(desc.soundChannels), long(desc.soundRate), 0.3f) == 0;
      vorbis_comment_init(&vc);
      vorbis_analysis_init(&vd, &vi);
      vorbis_block_init(&vd, &vb);
      ogg_stream_init(&aos, 0x5678);
   }

   std::string out;
   ogg_packet op;
   // First pages: the first header of each stream alone.
   theora_encode_header(&ts, &op);
   ogg_stream_packetin(&vos, &op);
   appendPages(out, vos, true);
   if (sound)
   {
      ogg_packet h, hc, hcode;
      vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
      ogg_stream_packetin(&aos, &h);
      appendPages(out, aos, true);
      ogg_stream_packetin(&aos, &hc);
      ogg_stream_packetin(&aos, &hcode);
   }
   theora_comment tc;
   theora_comment_init(&tc);
   theora_encode_comment(&tc, &op);
   ogg_stream_packetin(&vos, &op);
   free(op.packet);   // the legacy call hands the packet to the caller
   theora_encode_tables(&ts, &op);
   ogg_stream_packetin(&vos, &op);
   appendPages(out, vos, true);
   if (sound)
      appendPages(out, aos, true);

   const U32 cw = desc.width / 2, ch = desc.height / 2;
   // Each frame's upper colour fills the picture's upper half, its lower colour the rest
   // of the picture; rows and columns outside the picture get the padding colour.
   const U32 pictureW = ti.frame_width, pictureH = ti.frame_height;
   const U32 split = desc.pictureTop + pictureH / 2;
   auto colourAt = [&](U32 x, U32 y, const Yuv& top, const Yuv& bottom) -> const Yuv& {
      if (x >= pictureW || y < desc.pictureTop || y >= desc.pictureTop + pictureH)
         return desc.padding;
      return y < split ? top : bottom;
   };
   std::vector<U8> yPlane(desc.width * desc.height), uPlane(cw * ch), vPlane(cw * ch);
   const U32 samplesPerFrame = desc.soundRate / desc.fps;
   U32 sampleIndex = 0;
   for (size_t f = 0; f < desc.frames.size(); f++)
   {
      const auto& [top, bottom] = desc.frames[f];
      for (U32 y = 0; y < desc.height; y++)
         for (U32 x = 0; x < desc.width; x++)
            yPlane[y * desc.width + x] = colourAt(x, y, top, bottom).y;
      for (U32 y = 0; y < ch; y++)
         for (U32 x = 0; x < cw; x++)
         {
            const Yuv& c = colourAt(2 * x, 2 * y, top, bottom);
            uPlane[y * cw + x] = c.u;
            vPlane[y * cw + x] = c.v;
         }
      yuv_buffer yuv;
      yuv.y_width = S32(desc.width);
      yuv.y_height = S32(desc.height);
      yuv.y_stride = S32(desc.width);
      yuv.uv_width = S32(cw);
      yuv.uv_height = S32(ch);
      yuv.uv_stride = S32(cw);
      yuv.y = yPlane.data();
      yuv.u = uPlane.data();
      yuv.v = vPlane.data();
      ok = ok && theora_encode_YUVin(&ts, &yuv) == 0;
      while (theora_encode_packetout(&ts, f + 1 == desc.frames.size(), &op) > 0)
         ogg_stream_packetin(&vos, &op);
      appendPages(out, vos, true);

      if (sound)
      {
         const bool last = f + 1 == desc.frames.size();
         const U32 count = last ? samplesPerFrame - std::min(desc.soundCut, samplesPerFrame) : samplesPerFrame;
         float** buffer = vorbis_analysis_buffer(&vd, int(samplesPerFrame));
         for (U32 i = 0; i < count; i++, sampleIndex++)
            for (U32 c = 0; c < desc.soundChannels; c++)
               buffer[c][i] = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * sampleIndex / desc.soundRate);
         vorbis_analysis_wrote(&vd, int(count));
         if (f + 1 == desc.frames.size())
            vorbis_analysis_wrote(&vd, 0);
         while (vorbis_analysis_blockout(&vd, &vb) == 1)
         {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op))
               ogg_stream_packetin(&aos, &op);
         }
         appendPages(out, aos, true);
      }
   }

   ogg_stream_clear(&vos);
   theora_comment_clear(&tc);
   theora_clear(&ts);
   theora_info_clear(&ti);
   if (sound)
   {
      ogg_stream_clear(&aos);
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
      vorbis_comment_clear(&vc);
      vorbis_info_clear(&vi);
   }
   return ok ? out : std::string();
}

inline VideoClip solidVideo(std::initializer_list<Yuv> colours, U32 soundChannels = 0)
{
   VideoClip desc;
   for (const Yuv& c : colours)
      desc.frames.push_back({c, c});
   desc.soundChannels = soundChannels;
   return desc;
}

/// A clock the test moves while the decode thread reads it.
class SharedClock : public Host::Clock
{
public:
   std::atomic<U64> now{0};
   U64 nowNanoseconds() override { return now.load(); }
   void advanceMilliseconds(F64 ms) { now += U64(ms * 1000000.0); }
};

/// Polls (bounded) until done() holds; the bound only guards against a hang.
inline bool eventually(const std::function<bool()>& done)
{
   for (int i = 0; i < 10000; i++)
   {
      if (done())
         return true;
      Host::sleepMilliseconds(2);
   }
   return done();
}

}  // namespace theoraTest
