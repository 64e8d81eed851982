// A fresh folder for one test, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace kelvane_testing::files {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the relative path, creating folders on the way; returns the full path.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
    // Keeps the folder after the test (for inspecting outputs); the path is logged by the caller.
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace kelvane_testing::files
