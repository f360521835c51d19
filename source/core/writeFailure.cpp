/*
 * Picks the message for a failed open, preferring a refused path over the system error.
 */
#include "core/writeFailure.h"
#include "core/resManager.h"

#include <cerrno>
#include <cstring>

const char* writeFailureReason(const char* path, bool bareName)
{
   // Saved first, because the writeRefusal call may overwrite errno.
   const int error = errno;
   if (const char* refusal = ResourceManager::writeRefusal(path, bareName))
      return refusal;
   return error ? std::strerror(error) : "the file could not be opened";
}
