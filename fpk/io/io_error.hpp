// The failure value of the archive library: an I/O error kind and the message that is its whole display text, and
// the one display form of an operating-system error that every part of the program shows.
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

// An operating-system error as shown to the player: the system's description, a blank and "(os error N)", for
// example "No such file or directory (os error 2)". Errors of other categories show their message alone.
std::string os_error_text(std::error_code code);

// A file that ended before the bytes a read needed: not an operating-system error, so it shows as its text alone.
std::error_code unexpected_end_of_file();

// The kind of an operating-system error, as the archive library reports it.
IoErrorKind kind_of_system_error(std::error_code code);

// An error that is the system error itself: its kind and its display text.
IoError system_io_error(std::error_code code);

}  // namespace kelvane_fpk::io
