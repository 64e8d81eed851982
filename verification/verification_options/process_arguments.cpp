#include "verification/verification_options/process_arguments.hpp"

#include <cstddef>
#include <string>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs the declarations of windows.h.
#include <shellapi.h>
#else
#include <fstream>
#include <iterator>
#endif

namespace kelvane_verification::verification_options {

#ifdef _WIN32

std::vector<std::filesystem::path> process_arguments() {
    int count = 0;
    LPWSTR* const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::filesystem::path> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        result.emplace_back(std::wstring(arguments[i]));
    }
    LocalFree(arguments);
    return result;
}

#else

// Linux lists the arguments in /proc/self/cmdline, each ended by a NUL byte.
std::vector<std::filesystem::path> process_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) {
        return {};
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::filesystem::path> result;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\0', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        result.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

#endif

}  // namespace kelvane_verification::verification_options
