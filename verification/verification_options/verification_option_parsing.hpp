// Reads the verification options of the command line and prepares a journey run: its journeys, the built-in
// navigation scripts and one output folder per journey, so that every set-up error surfaces before the engine starts.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "verification/verification_options/verification_options_types.hpp"
#include "verification/verification_setup/verification_setup_error.hpp"

namespace kelvane_verification::verification_options {

// `arguments` are the raw operating-system strings of the command line, the program first (skipped). Options
// match whole arguments exactly; anything else is ignored. Scan errors are invalid-input errors; journey loading
// gives its own errors; a folder that cannot be created gives the file system's error.
tl::expected<VerificationOptions, verification_setup::VerificationSetupError> parse_verification_options(
    std::span<const std::filesystem::path> arguments);

// The same over the arguments of the running process.
tl::expected<VerificationOptions, verification_setup::VerificationSetupError> parse_verification_options();

// The folder of a journey's report and captures: the journey's name inside the output folder.
std::filesystem::path journey_output_folder(const std::filesystem::path& output_folder, std::string_view journey_name);

}  // namespace kelvane_verification::verification_options
