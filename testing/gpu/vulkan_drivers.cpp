#include "testing/gpu/vulkan_drivers.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>

namespace kelvane_testing::gpu {

namespace {
void keep_libraries_named_in(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string json = text.str();
        std::smatch match;
        if (std::regex_search(json, match, std::regex("\"library_path\"\\s*:\\s*\"([^\"]+)\""))) {
            std::filesystem::path library = match[1].str();
            if (library.is_relative() && library.has_parent_path())
                library = entry.path().parent_path() / library;
            dlopen(library.c_str(), RTLD_LAZY | RTLD_NODELETE);
        }
    }
}
}  // namespace

void keep_vulkan_drivers_resident() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* folder : {"/usr/share/vulkan/icd.d", "/usr/share/vulkan/explicit_layer.d",
                                   "/usr/share/vulkan/implicit_layer.d", "/etc/vulkan/icd.d"})
            keep_libraries_named_in(folder);
    });
}

}  // namespace kelvane_testing::gpu
