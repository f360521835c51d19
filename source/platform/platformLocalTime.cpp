/*
 * Takes the current time, breaks it down with localtime_r and narrows the fields into the caller's
 * LocalTime.
 */
#include "platform/platformLocalTime.h"
#include <ctime>

namespace Platform {

void getLocalTime(LocalTime& lt)
{
   std::time_t now = std::time(nullptr);
   std::tm t = {};
   localtime_r(&now, &t);
   lt.sec = U8(t.tm_sec);
   lt.min = U8(t.tm_min);
   lt.hour = U8(t.tm_hour);
   lt.month = U8(t.tm_mon);
   lt.monthday = U8(t.tm_mday);
   lt.weekday = U8(t.tm_wday);
   lt.year = U16(t.tm_year);
   lt.yearday = U16(t.tm_yday);
   // A negative tm_isdst means unknown and becomes false.
   lt.isdst = t.tm_isdst > 0;
}

}  // namespace Platform
