// Keeps the Vulkan drivers and layers loaded for the whole test run. The loader unloads them when an instance is
// destroyed, and LeakSanitizer cannot name a module that is gone, so their process-wide allocations could not be
// matched by the suppression file (lsan.supp). Only the tests do this.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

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

[[maybe_unused]] const bool kResident = [] {
    for (const char* folder : {"/usr/share/vulkan/icd.d", "/usr/share/vulkan/explicit_layer.d",
                               "/usr/share/vulkan/implicit_layer.d", "/etc/vulkan/icd.d"})
        keep_libraries_named_in(folder);
    return true;
}();

}  // namespace
