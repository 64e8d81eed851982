#include "game/launch/start_error.hpp"

namespace kelvane_game::launch {

StartErrorKind kind_of(const std::error_code& code) {
    if (code == std::errc::no_such_file_or_directory)
        return StartErrorKind::NotFound;
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        return StartErrorKind::PermissionDenied;
    if (code == std::errc::invalid_argument)
        return StartErrorKind::InvalidInput;
    return StartErrorKind::Other;
}

std::string os_error_text(const std::error_code& code) {
    return kelvane_fpk::io::os_error_text(code);
}

StartError start_error_from_io(const kelvane_fpk::io::IoError& error) {
    using kelvane_fpk::io::IoErrorKind;
    switch (error.kind) {
        case IoErrorKind::NotFound:
            return StartError{StartErrorKind::NotFound, error.message};
        case IoErrorKind::PermissionDenied:
            return StartError{StartErrorKind::PermissionDenied, error.message};
        case IoErrorKind::InvalidInput:
            return StartError{StartErrorKind::InvalidInput, error.message};
        case IoErrorKind::InvalidData:
            return StartError{StartErrorKind::InvalidData, error.message};
        case IoErrorKind::Other:
            break;
    }
    return StartError{StartErrorKind::Other, error.message};
}

StartError StartError::from_os(const std::error_code& code) {
    return StartError{kind_of(code), os_error_text(code)};
}

}  // namespace kelvane_game::launch
