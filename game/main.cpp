// The process entry: launch the game and end with status 0, or with the fatal report and status 101.
#include "engine/log/log.hpp"
#include "game/launch/launch_game.hpp"
#include "verification/verification_options/process_arguments.hpp"

int main() {
    engine::log::init_from_environment();
    auto arguments = kelvane_verification::verification_options::process_arguments();
    if (auto error = kelvane_game::launch::launch_game(arguments))
        kelvane_game::launch::exit_with_run_error(*error);
    return 0;
}
