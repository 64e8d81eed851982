#include "fpk/io/io_error.hpp"

#include <cerrno>

#include <fmt/format.h>

namespace kelvane_fpk::io {

namespace {

class EndOfFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "end of file"; }
    std::string message(int) const override { return "unexpected end of file"; }
};

bool is_os_category(const std::error_category& category) {
    return category == std::generic_category() || category == std::system_category();
}

}  // namespace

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

std::string os_error_text(std::error_code code) {
    if (!is_os_category(code.category()))
        return code.message();
    return fmt::format("{} (os error {})", code.message(), code.value());
}

std::error_code unexpected_end_of_file() {
    static const EndOfFileCategory category;
    return std::error_code(1, category);
}

IoErrorKind kind_of_system_error(std::error_code code) {
    if (!is_os_category(code.category()))
        return IoErrorKind::Other;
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
    return IoError{kind_of_system_error(code), os_error_text(code), code};
}

}  // namespace kelvane_fpk::io
