#pragma once
// The broken-down local time.
#include "platform/types.h"

struct LocalTime {
   U8 sec;        // 0-60
   U8 min;        // 0-59
   U8 hour;       // 0-23
   U8 month;      // 0-11
   U8 monthday;   // 1-31
   U8 weekday;    // 0 = Sunday
   U16 year;      // years since 1900
   U16 yearday;   // 0-365
   bool isdst;    // daylight saving in effect
};

namespace Platform {
/// Fills lt from the C library's local time of the current time.
void getLocalTime(LocalTime& lt);
}  // namespace Platform
