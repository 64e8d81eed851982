// Archive sets made of synthetic archives in a temporary folder, for the archive tests.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fpk/archive/archive_set.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

namespace fpk_test {

using kelvane_testing::archives::Compression;
using kelvane_testing::archives::ZipBuilder;
using kelvane_testing::archives::ZipEntrySpec;

// An archive folder: archives are written in the order they are added, which is their mount order.
class ArchiveFolder {
public:
    std::filesystem::path add(std::string_view file_name, const ZipBuilder& zip) {
        paths_.push_back(zip.write(dir_, file_name));
        return paths_.back();
    }
    // An archive of stored entries whose content is "<name>@<file_name>".
    std::filesystem::path add_files(std::string_view file_name, const std::vector<std::string>& names) {
        ZipBuilder zip;
        for (const auto& name : names)
            zip.add_stored(name, name + "@" + std::string(file_name));
        return add(file_name, zip);
    }

    // Mounts the folder's archives; a failure throws, which fails the test.
    kelvane_fpk::archive::ArchiveSet mount() const {
        auto set = kelvane_fpk::archive::mount_archives(paths_);
        if (!set)
            throw std::runtime_error("mount failed: " + set.error().message);
        return std::move(*set);
    }

    const std::vector<std::filesystem::path>& paths() const { return paths_; }
    const kelvane_testing::files::TempDir& dir() const { return dir_; }

private:
    kelvane_testing::files::TempDir dir_;
    std::vector<std::filesystem::path> paths_;
};

inline std::string as_text(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace fpk_test
