// The backslash escapes in a language file's values.
#pragma once

#include "platform/com/Errors.h"

namespace plindo {

class EJclError : public Exception {
 public:
  using Exception::Exception;
};

// Works on bytes, not characters: stored files rely on a second byte 0x5C counting as a backslash.
// Raises EJclError for an octal escape above 255.
std::string DecodeEscapes(std::string_view value);

}  // namespace plindo
