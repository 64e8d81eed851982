// Reads the words of one journey script line into a step, and the place word of `start` and `restore`.
#pragma once

#include <span>
#include <string>

#include <tl/expected.hpp>

#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

// The first word is the keyword. The error is the bare message, without path or line.
tl::expected<VerificationJourneyStep, std::string> parse_journey_step(std::span<const std::string> words);

// The words after `start` or `restore`: exactly one place word.
tl::expected<VerificationStartPlace, std::string> parse_journey_start_place(std::span<const std::string> words);

}  // namespace kelvane_verification::verification_journey_script_parsing
