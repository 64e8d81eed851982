#include "verification/verification_options/verification_option_parsing.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"
#include "verification/verification_options/process_arguments.hpp"
#include "verification/verification_setup/decimal_numbers.hpp"
#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_options {

namespace {

using verification_setup::invalid_input_error;
using verification_setup::VerificationSetupError;

// What the option scan collects before the run is decided.
struct ScannedVerificationOptions {
    std::vector<std::filesystem::path> journey_paths;
    std::optional<std::filesystem::path> output_folder;
    // Present when a map load was requested: the last index given.
    std::optional<std::uint64_t> map_index;
    VerificationBudget budget = kDefaultVerificationBudget;
    bool windowed = false;
    VerificationCaptureMode capture_mode = VerificationCaptureMode::Full;
};

tl::expected<ScannedVerificationOptions, VerificationSetupError> scan_verification_options(
    std::span<const std::filesystem::path> arguments) {
    ScannedVerificationOptions scanned;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto option = verification_setup::os_string_to_text_lossy(arguments[i]);
        const bool takes_value = option == "--verify-journey" || option == "--verify-map-load" ||
                                 option == "--verification-output" || option == "--verification-capture-mode" ||
                                 option == "--verification-budget-seconds";
        if (option == "--verification-windowed") {
            scanned.windowed = true;
            continue;
        }
        if (!takes_value) {
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return tl::make_unexpected(invalid_input_error("missing command-line value"));
        }
        // The value is the next argument, whatever it looks like.
        const auto& value = arguments[++i];
        if (option == "--verify-journey") {
            scanned.journey_paths.push_back(value);
        } else if (option == "--verification-output") {
            scanned.output_folder = value;
        } else if (option == "--verify-map-load") {
            const auto index =
                verification_setup::parse_unsigned_decimal(verification_setup::os_string_to_text_lossy(value));
            if (!index) {
                return tl::make_unexpected(invalid_input_error("map index must be an unsigned integer"));
            }
            scanned.map_index = *index;
        } else if (option == "--verification-capture-mode") {
            const auto mode = verification_setup::os_string_to_text_lossy(value);
            if (mode == "full") {
                scanned.capture_mode = VerificationCaptureMode::Full;
            } else if (mode == "ready") {
                scanned.capture_mode = VerificationCaptureMode::Ready;
            } else {
                return tl::make_unexpected(invalid_input_error("capture mode must be full or ready"));
            }
        } else {
            const auto seconds =
                verification_setup::parse_unsigned_decimal(verification_setup::os_string_to_text_lossy(value));
            if (!seconds) {
                return tl::make_unexpected(invalid_input_error("budget must be a whole number of seconds"));
            }
            scanned.budget = VerificationBudget{*seconds};
        }
    }
    return scanned;
}

tl::expected<VerificationJourneyRun, VerificationSetupError> build_journey_run(ScannedVerificationOptions scanned) {
    VerificationJourneyRun run;
    run.output_folder = std::move(*scanned.output_folder);
    run.budget_seconds = scanned.budget;
    run.windowed = scanned.windowed;
    run.capture_mode = scanned.capture_mode;

    auto builtin_steps = verification_journey_script_parsing::parse_builtin_journey_steps();
    if (!builtin_steps) {
        return tl::make_unexpected(std::move(builtin_steps.error()));
    }
    run.builtin_steps = std::move(*builtin_steps);

    run.journeys.reserve(scanned.journey_paths.size());
    for (const auto& journey_path : scanned.journey_paths) {
        auto journey = verification_journey_loading::load_verification_journey(journey_path);
        if (!journey) {
            return tl::make_unexpected(std::move(journey.error()));
        }
        run.journeys.push_back(std::move(*journey));
    }

    // Journeys of the same name share one folder.
    for (const auto& journey : run.journeys) {
        std::error_code error;
        std::filesystem::create_directories(journey_output_folder(run.output_folder, journey.name), error);
        if (error) {
            return tl::make_unexpected(verification_setup::filesystem_error(error));
        }
    }
    return run;
}

}  // namespace

std::filesystem::path journey_output_folder(const std::filesystem::path& output_folder, std::string_view journey_name) {
    return output_folder / verification_setup::path_from_text(journey_name);
}

tl::expected<VerificationOptions, VerificationSetupError> parse_verification_options(
    std::span<const std::filesystem::path> arguments) {
    auto scanned = scan_verification_options(arguments);
    if (!scanned) {
        return tl::make_unexpected(std::move(scanned.error()));
    }
    const bool journeys_requested = !scanned->journey_paths.empty();
    if (journeys_requested && scanned->map_index) {
        return tl::make_unexpected(
            invalid_input_error("--verify-journey and --verify-map-load are mutually exclusive"));
    }
    if (journeys_requested && !scanned->output_folder) {
        return tl::make_unexpected(invalid_input_error("--verify-journey needs --verification-output"));
    }
    if (journeys_requested) {
        auto run = build_journey_run(std::move(*scanned));
        if (!run) {
            return tl::make_unexpected(std::move(run.error()));
        }
        return VerificationOptions{std::move(*run)};
    }
    if (scanned->map_index) {
        return VerificationOptions{VerificationMapLoadRun{*scanned->map_index}};
    }
    return VerificationOptions{VerificationNormalRun{}};
}

tl::expected<VerificationOptions, VerificationSetupError> parse_verification_options() {
    const auto arguments = process_arguments();
    return parse_verification_options(arguments);
}

}  // namespace kelvane_verification::verification_options
