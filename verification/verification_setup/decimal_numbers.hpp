// Whole numbers as the command line and journey scripts write them: ASCII decimal digits with at most one leading
// plus sign, nothing else, within 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvane_verification::verification_setup {

// None for an empty text, a lone "+", any minus sign, space or other character, and values above 2^64 - 1.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

}  // namespace kelvane_verification::verification_setup
