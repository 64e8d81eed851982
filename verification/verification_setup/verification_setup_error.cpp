#include "verification/verification_setup/verification_setup_error.hpp"

#include <utility>

#include "fpk/io/io_error.hpp"

namespace kelvane_verification::verification_setup {

std::string_view verification_setup_error_kind_name(VerificationSetupErrorKind kind) {
    switch (kind) {
        case VerificationSetupErrorKind::InvalidInput:
            return "invalid input";
        case VerificationSetupErrorKind::InvalidData:
            return "invalid data";
        case VerificationSetupErrorKind::Filesystem:
            break;
    }
    return "file system";
}

VerificationSetupError invalid_input_error(std::string message) {
    return VerificationSetupError{VerificationSetupErrorKind::InvalidInput, std::move(message), {}};
}

VerificationSetupError invalid_data_error(std::string message) {
    return VerificationSetupError{VerificationSetupErrorKind::InvalidData, std::move(message), {}};
}

VerificationSetupError filesystem_error(std::error_code code) {
    return VerificationSetupError{VerificationSetupErrorKind::Filesystem, kelvane_fpk::io::os_error_text(code), code};
}

}  // namespace kelvane_verification::verification_setup
