#include "game/launch/start_error.hpp"

#include <fmt/format.h>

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
    return fmt::format("{} (os error {})", code.message(), code.value());
}

StartError StartError::from_os(const std::error_code& code) {
    return StartError{kind_of(code), os_error_text(code)};
}

}  // namespace kelvane_game::launch
