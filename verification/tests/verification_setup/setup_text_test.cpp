// Lossy text of operating-system strings, final path components and the whole-number rule of options and scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "verification/verification_setup/decimal_numbers.hpp"
#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_setup {
namespace {

TEST(SetupTextTest, LossyTextReplacesEachInvalidSequenceOnce) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        // A truncated three-byte sequence is one replacement, then the next character.
        {"\xE2\x82z", "\xEF\xBF\xBDz"},
        // Surrogates and overlong forms are not text.
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(lossy_utf8(bytes), text) << bytes;
        EXPECT_EQ(is_valid_utf8(bytes), bytes == text) << bytes;
    }
}

TEST(SetupTextTest, FinalPathComponentSkipsDotsAndTrailingSeparators) {
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"a/b/smoke.txt", "smoke.txt"},
        {"smoke.txt", "smoke.txt"},
        {"a/b/", "b"},
        {"a/.", "a"},
        {"a/..", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
        {".journey", ".journey"},
    };
    for (const auto& [path, expected] : cases) {
        const auto component = final_path_component(std::filesystem::path(path));
        ASSERT_EQ(component.has_value(), expected.has_value()) << path;
        if (expected) {
            EXPECT_EQ(component->string(), *expected) << path;
        }
    }
}

TEST(SetupTextTest, UnsignedDecimalAllowsOnePlusAndDigitsWithin64Bits) {
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"0", 0},
        {"+5", 5},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-5", std::nullopt},
        {"++5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5.0", std::nullopt},
        {"0x1", std::nullopt},
        {"1e3", std::nullopt},
        {"\xEF\xBC\x95", std::nullopt},  // a full-width digit
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parse_unsigned_decimal(text), expected) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace kelvane_verification::verification_setup
