#pragma once
// Reflected CRC-32 (polynomial 0xEDB88320) without a final inversion: callers
// start from InitialCrc and keep the raw register value.
#include "platform/types.h"

class Stream;

namespace Crc32 {

static const U32 InitialCrc = 0xFFFFFFFFu;

/// Continues crc over count bytes.
U32 compute(U32 crc, U32 count, const void* bytes);

/// CRC (from InitialCrc) of the whole stream, read from position 0 in blocks of
/// 4096 bytes; the stream is left at position 0. *success, when given, tells
/// whether every byte could be read.
U32 computeStream(Stream* stream, bool* success = nullptr);

}  // namespace Crc32
