// The failure value of the archive library: an I/O error kind and the message that is its whole display text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kelvane_fpk::io {

enum class IoErrorKind : std::uint8_t {
    NotFound,
    PermissionDenied,
    InvalidInput,
    InvalidData,
    Other,
};

std::string_view io_error_kind_name(IoErrorKind kind);

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    // The error's whole display text.
    std::string message;
    // The operating-system error behind it, when there is one.
    std::error_code cause;

    const std::string& display() const { return message; }
};

// The kind of an operating-system error, as the archive library reports it.
IoErrorKind kind_of_system_error(std::error_code code);

// An error that is the system error itself: its kind and its message.
IoError system_io_error(std::error_code code);

}  // namespace kelvane_fpk::io
