#include "fpk/io/io_error.hpp"

#include <cerrno>

namespace kelvane_fpk::io {

std::string_view io_error_kind_name(IoErrorKind kind) {
    switch (kind) {
        case IoErrorKind::NotFound:
            return "not found";
        case IoErrorKind::PermissionDenied:
            return "permission denied";
        case IoErrorKind::InvalidInput:
            return "invalid input";
        case IoErrorKind::InvalidData:
            return "invalid data";
        case IoErrorKind::Other:
            break;
    }
    return "other";
}

IoErrorKind kind_of_system_error(std::error_code code) {
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return IoErrorKind::Other;
    }
    switch (code.value()) {
        case ENOENT:
            return IoErrorKind::NotFound;
        case EACCES:
        case EPERM:
            return IoErrorKind::PermissionDenied;
        case EINVAL:
            return IoErrorKind::InvalidInput;
        default:
            return IoErrorKind::Other;
    }
}

IoError system_io_error(std::error_code code) {
    return IoError{kind_of_system_error(code), code.message(), code};
}

}  // namespace kelvane_fpk::io
