// The command-line arguments of the running process as the operating system reports them.
#pragma once

#include <filesystem>
#include <vector>

namespace kelvane_verification::verification_options {

// The program first; each argument as its raw operating-system string. Empty where the platform cannot tell.
std::vector<std::filesystem::path> process_arguments();

}  // namespace kelvane_verification::verification_options
