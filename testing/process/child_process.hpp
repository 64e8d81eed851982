// Runs a program for end-to-end tests: arguments and extra environment, standard error captured, and a bound on
// how long it may run (it is killed after that, and the result says so).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelvane_testing::process {

struct ProcessResult {
    int exit_status = -1;  // the exit status, or -1 when it did not exit normally
    bool timed_out = false;
    std::string standard_error;
};

struct ProcessOptions {
    std::vector<std::string> arguments;
    // Set (or, with an empty value and `unset` true, removed) in the child's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> unset;
    std::chrono::milliseconds timeout{60'000};
    // Called on the test's thread while the child runs, with its process id; the child is then waited for.
    std::function<void(int pid)> while_running;
};

ProcessResult run_process(const std::filesystem::path& program, const ProcessOptions& options);

}  // namespace kelvane_testing::process
