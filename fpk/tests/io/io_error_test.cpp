// The one display form of operating-system errors, and the kinds the archive library gives them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "fpk/io/io_error.hpp"

namespace {

using namespace kelvane_fpk::io;

TEST(IoError, OperatingSystemErrorsShowTheirDescriptionAndCode) {
    struct Case {
        std::error_code code;
        std::string text;
        IoErrorKind kind;
    };
    const Case cases[] = {
        {std::error_code(ENOENT, std::generic_category()), "No such file or directory (os error 2)",
         IoErrorKind::NotFound},
        {std::error_code(EACCES, std::system_category()), "Permission denied (os error 13)",
         IoErrorKind::PermissionDenied},
        {std::error_code(EISDIR, std::generic_category()), "Is a directory (os error 21)", IoErrorKind::Other},
        // Not an operating-system error: its text alone.
        {unexpected_end_of_file(), "unexpected end of file", IoErrorKind::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os_error_text(c.code), c.text);
        const IoError error = system_io_error(c.code);
        EXPECT_EQ(error.message, c.text);
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(error.cause, c.code);
    }
}

}  // namespace
