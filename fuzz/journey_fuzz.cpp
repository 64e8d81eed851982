// Journey files: the loader reads the bytes from a file as a journey named on the command line would be, and the
// script parser takes them as a built-in script.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "verification/verification_journey_loading/verification_journey_loading.hpp"
#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvane-journey-fuzz-" + std::to_string(::getpid()) + ".journey");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)kelvane_verification::verification_journey_loading::load_verification_journey(path);
    std::filesystem::remove(path);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kelvane_verification::verification_journey_script_parsing::parse_builtin_journey_script("fuzz", text);
    return 0;
}
