// The process's start: find the classic archives, read the command line, build and run the application, and turn
// any start error into the fatal report.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "game/launch/start_error.hpp"

namespace kelvane_game::launch {

// Runs the game; returns the start error that ends the process, or nothing after a normal end. `arguments` are the
// process arguments with the program first.
std::optional<StartError> launch_game(std::span<const std::filesystem::path> arguments);

// Writes "could not start Kelvane: " and the error's text to standard error and ends the process with status 101.
[[noreturn]] void exit_with_run_error(const StartError& error);

}  // namespace kelvane_game::launch
