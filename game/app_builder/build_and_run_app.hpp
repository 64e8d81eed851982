// Turns the outcome of archive discovery and of the command line into a running application: the normal game, a
// headless verification run or a windowed journey run; or, when a normal run cannot use the archives, the
// missing-content screen.
#pragma once

#include <optional>

#include "engine/app/app.hpp"
#include "game/launch/archive_discovery.hpp"
#include "game/launch/start_error.hpp"
#include "verification/verification_options/verification_options_types.hpp"

namespace kelvane_game::app_builder {

// Why the game application could not be built: the start error, and whether the archives were unusable (which a
// normal run shows on the missing-content screen before it reports the error).
struct BuildFailure {
    launch::StartError error;
    bool archives_unusable = false;
};

// Builds the game application, ready to run: the archive source, the user-data folder, the engine's plugins for
// this kind of run, the phase state, the clocks, the set chains, both plugin groups, the verification plugin and
// the executors.
tl::expected<engine::App, BuildFailure> build_game_app(
    launch::DiscoveryOutcome discovery, kelvane_verification::verification_options::VerificationOptions options);

// Builds and runs the application; returns the start error that ends the process, or nothing after a normal end.
std::optional<launch::StartError> build_and_run_app(
    launch::DiscoveryOutcome discovery, kelvane_verification::verification_options::VerificationOptions options);

}  // namespace kelvane_game::app_builder
