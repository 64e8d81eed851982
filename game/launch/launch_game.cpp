#include "game/launch/launch_game.hpp"

#include <cstdio>
#include <cstdlib>

#include "game/app_builder/build_and_run_app.hpp"
#include "game/launch/archive_discovery.hpp"
#include "verification/verification_options/verification_option_parsing.hpp"

namespace kelvane_game::launch {

namespace {
StartErrorKind start_error_kind(const kelvane_verification::verification_setup::VerificationSetupError& error) {
    using Kind = kelvane_verification::verification_setup::VerificationSetupErrorKind;
    switch (error.kind) {
        case Kind::InvalidInput:
            return StartErrorKind::InvalidInput;
        case Kind::InvalidData:
            return StartErrorKind::InvalidData;
        case Kind::Filesystem:
            return error.cause ? kind_of(error.cause) : StartErrorKind::Other;
    }
    return StartErrorKind::Other;
}
}  // namespace

std::optional<StartError> launch_game(std::span<const std::filesystem::path> arguments) {
    // Discovery failures travel on to the builder; only a command-line error ends start-up here.
    DiscoveryOutcome discovery = archive_folder().and_then(discover_archives);
    auto options = kelvane_verification::verification_options::parse_verification_options(arguments);
    if (!options)
        return StartError{start_error_kind(options.error()), options.error().message};
    return app_builder::build_and_run_app(std::move(discovery), std::move(*options));
}

void exit_with_run_error(const StartError& error) {
    std::fprintf(stderr, "could not start Kelvane: %s\n", error.text.c_str());
    std::fflush(stderr);
    std::exit(101);
}

}  // namespace kelvane_game::launch
