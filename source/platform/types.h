/*
 * Gives the engine short names for sized numeric and character types, their common limits, and a
 * macro that lets the compiler check printf-style arguments.
 */
#pragma once
// Fixed-width types used throughout the engine.
#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;
typedef char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;
typedef std::size_t dsize_t;

static const S32 S32_MAX = 0x7FFFFFFF;
// Written as a subtraction because 2147483648 does not fit a 32-bit int.
static const S32 S32_MIN = -S32_MAX - 1;
static const U32 U32_MAX = 0xFFFFFFFFu;
static const U16 U16_MAX = 0xFFFF;
static const U8 U8_MAX = 0xFF;

#define ENGINE_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
