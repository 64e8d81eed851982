// The error value every start-up failure travels as, up to the process entry: a kind from the operating system's
// error categories and the text it displays.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "fpk/io/io_error.hpp"

namespace kelvane_game::launch {

enum class StartErrorKind : std::uint8_t { NotFound, PermissionDenied, InvalidInput, InvalidData, Other };

struct StartError {
    StartErrorKind kind = StartErrorKind::Other;
    std::string text;

    // An error the program makes itself: it displays exactly `text`.
    static StartError other(std::string text) { return StartError{StartErrorKind::Other, std::move(text)}; }
    // An operating-system error: the system's description, then " (os error N)".
    static StartError from_os(const std::error_code& code);

    friend bool operator==(const StartError&, const StartError&) = default;
};

StartErrorKind kind_of(const std::error_code& code);
// A failure of the archive library, with the same kind and text.
StartError start_error_from_io(const kelvane_fpk::io::IoError& error);
// "No such file or directory (os error 2)".
std::string os_error_text(const std::error_code& code);

}  // namespace kelvane_game::launch
