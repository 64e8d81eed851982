// The failure value of the verification set-up (command line, journey files, built-in scripts, output folders):
// an I/O-style error kind and the text that start-up shows after "could not start Kelvane: ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kelvane_verification::verification_setup {

enum class VerificationSetupErrorKind : std::uint8_t {
    // A command-line option or its value.
    InvalidInput,
    // A journey script or a journey file's content.
    InvalidData,
    // The file system's own error (reading a journey file, creating an output folder), passed on unchanged.
    Filesystem,
};

// "invalid input", "invalid data" or "file system".
std::string_view verification_setup_error_kind_name(VerificationSetupErrorKind kind);

struct VerificationSetupError {
    VerificationSetupErrorKind kind = VerificationSetupErrorKind::InvalidInput;
    // The error's whole display text.
    std::string message;
    // The operating-system error behind a Filesystem error.
    std::error_code cause;

    const std::string& display() const { return message; }
};

VerificationSetupError invalid_input_error(std::string message);
VerificationSetupError invalid_data_error(std::string message);
// The system error itself, shown as every operating-system error is ("<description> (os error N)"), without any
// path.
VerificationSetupError filesystem_error(std::error_code code);

}  // namespace kelvane_verification::verification_setup
