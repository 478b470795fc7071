#pragma once

#include <string>

namespace zxmaze {

// The user's message for a failed file operation, from the operating system's errno:
// "File access denied", "Invalid filename", "Too many open files", "Disk full", or the system's own
// text for any other error ("Broken pipe"), never a bare number.
std::string IoErrorMessage(int errnoValue);

}  // namespace zxmaze
