/*
 * Maps groups of related errno values to one of four fixed messages, so EROFS and EACCES, for
 * example, show the same text; any other value falls back to the standard library's description.
 */
#include "io/io_error.hpp"

#include <cerrno>
#include <system_error>

namespace zxmaze {

std::string IoErrorMessage(int errnoValue) {
    switch (errnoValue) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return "File access denied";
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return "Invalid filename";
        case EMFILE:
        case ENFILE: return "Too many open files";
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "Disk full";
        default: return std::generic_category().message(errnoValue);
    }
}

}  // namespace zxmaze
