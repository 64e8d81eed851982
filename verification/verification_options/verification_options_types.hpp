// The run that the command line asks for: the ordinary game, a map-load run or a journey run with its journeys.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <variant>
#include <vector>

#include "verification/verification_journey_loading/verification_journey_loading.hpp"
#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"

namespace kelvane_verification::verification_options {

using verification_journey_loading::VerificationJourney;
using verification_journey_script_parsing::BuiltInJourneySteps;

enum class VerificationRunKind : std::uint8_t { Normal, MapLoad, Journey };

// How capture steps capture.
enum class VerificationCaptureMode : std::uint8_t { Full, Ready };

// Whole seconds, as many as 64 unsigned bits hold.
using VerificationBudget = std::chrono::duration<std::uint64_t>;

inline constexpr VerificationBudget kDefaultVerificationBudget{300};

struct VerificationNormalRun {};

struct VerificationMapLoadRun {
    // Index into the map catalogue.
    std::uint64_t map_index = 0;
};

struct VerificationJourneyRun {
    // Holds one folder per journey, named after the journey; the raw operating-system string.
    std::filesystem::path output_folder;
    // Wall-clock budget of the whole run.
    VerificationBudget budget_seconds = kDefaultVerificationBudget;
    // In command-line order; at least one.
    std::vector<VerificationJourney> journeys;
    BuiltInJourneySteps builtin_steps;
    bool windowed = false;
    VerificationCaptureMode capture_mode = VerificationCaptureMode::Full;
};

struct VerificationOptions {
    std::variant<VerificationNormalRun, VerificationMapLoadRun, VerificationJourneyRun> run;

    VerificationRunKind kind() const { return static_cast<VerificationRunKind>(run.index()); }
    const VerificationMapLoadRun* map_load() const { return std::get_if<VerificationMapLoadRun>(&run); }
    const VerificationJourneyRun* journey() const { return std::get_if<VerificationJourneyRun>(&run); }
};

}  // namespace kelvane_verification::verification_options
