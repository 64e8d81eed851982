// A synthetic classic installation for the asset tests: archives and loose files in a temporary folder, mounted
// as an installation asset source.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

namespace game_assets_test {

using kelvane_testing::archives::ZipBuilder;

class TestInstallation {
public:
    // Archives are mounted in the order they are added: a later one wins.
    TestInstallation& archive(std::string_view file_name, const ZipBuilder& zip) {
        archives_.push_back(zip.write(dir_, file_name));
        return *this;
    }
    // An archive of stored entries, each (name, content).
    TestInstallation& archive(std::string_view file_name,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
        ZipBuilder zip;
        for (const auto& [name, content] : entries)
            zip.add_stored(name, content);
        return archive(file_name, zip);
    }
    TestInstallation& loose(std::string_view relative, std::string_view content) {
        dir_.write(relative, content);
        return *this;
    }

    // Mounts the archives (an installation needs at least one; an empty one is added when none was).
    kelvane_game_assets::asset_source::ArchiveAssetSourceRegistration registration() {
        if (archives_.empty())
            archive("empty.fpk", ZipBuilder());
        auto registered = kelvane_game_assets::asset_source::register_archive_asset_source(archives_);
        if (!registered)
            throw std::runtime_error("mount failed: " + registered.error().message);
        return std::move(*registered);
    }
    kelvane_game_assets::asset_source::InstallationAssetSource source() { return registration().source; }

    const std::filesystem::path& folder() const { return dir_.path(); }
    const kelvane_testing::files::TempDir& dir() const { return dir_; }

private:
    kelvane_testing::files::TempDir dir_;
    std::vector<std::filesystem::path> archives_;
};

inline std::string as_text(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace game_assets_test
