// Loads one journey file named on the command line into a journey: its name, its start place and its steps.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"
#include "verification/verification_setup/verification_setup_error.hpp"

namespace kelvane_verification::verification_journey_loading {

using verification_journey_script_parsing::VerificationScriptStep;
using verification_journey_script_parsing::VerificationStartPlace;

struct VerificationJourney {
    // The file's stem, or "journey"; also the name of the journey's output folder and of its report.
    std::string name;
    VerificationStartPlace start = VerificationStartPlace::Boot;
    // The steps after the start line, in file order; may be empty.
    std::vector<VerificationScriptStep> steps;
};

// Journey files are small scripts; a larger file is refused before it is read whole.
inline constexpr std::size_t kMaximumJourneyFileBytes = 1024 * 1024;

// The journey name of a path: its final component cut before the last "." (unless that dot is the first
// character), as text. "journey" when the path has no final component, or when the cut leaves "." or "..",
// which as a folder name would point at the output folder itself or outside it.
std::string verification_journey_name(const std::filesystem::path& journey_path);

// Reads and parses the journey file. A read failure, bytes that are not UTF-8 included, is the file system's error
// without the path; a file above the size limit is refused before it is read whole; script errors are
// invalid-data errors "PATH:LINE: MESSAGE".
tl::expected<VerificationJourney, verification_setup::VerificationSetupError> load_verification_journey(
    const std::filesystem::path& journey_path);

}  // namespace kelvane_verification::verification_journey_loading
