// Splits one journey script line into words: white space separates words, a double quote starts a quoted name
// that runs to the next double quote, and "#" outside a quoted name ends the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace kelvane_verification::verification_journey_script_parsing {

// The line comes without its line break. The error is "unterminated quoted name".
tl::expected<std::vector<std::string>, std::string> tokenize_journey_line(std::string_view line);

}  // namespace kelvane_verification::verification_journey_script_parsing
