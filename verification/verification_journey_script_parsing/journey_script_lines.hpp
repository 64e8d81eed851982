// Turns the lines of a journey script into located steps, expanding `restore` and `return-to-menu`.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"
#include "verification/verification_setup/verification_setup_error.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

// One line of a script: its 1-based number and its text without the line break.
struct JourneyScriptLine {
    std::size_t number = 0;
    std::string_view text;
};

// Reads a text line by line: lines end at line feeds, one carriage return right before a line feed is dropped,
// a last line without a line feed counts, and a text ending in a line feed has no empty line after it.
class JourneyScriptLineReader {
public:
    explicit JourneyScriptLineReader(std::string_view text) : rest_(text) {}

    // The next line, or none after the last.
    std::optional<JourneyScriptLine> next();

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// The SOURCE of step locations: the final component of the path as text, empty when it has none.
std::string journey_location_source(const std::filesystem::path& source_path);

// "{}:{}: {}" of the source path as text, the line number and the message, as an invalid-data error.
verification_setup::VerificationSetupError journey_script_error(const std::filesystem::path& source_path,
                                                                std::size_t line, std::string_view message);

// Appends the steps of every line after the first `skip_lines` lines (which still count for line numbers) to
// `steps`. `source_path` is the journey path, or a built-in script's name standing for it. Stops at the first
// error; the steps appended before it stay in the list.
tl::expected<void, verification_setup::VerificationSetupError> parse_journey_script_lines(
    const std::filesystem::path& source_path, std::string_view text, std::size_t skip_lines,
    std::vector<VerificationScriptStep>& steps);

}  // namespace kelvane_verification::verification_journey_script_parsing
