// Archive mounting and reading: the bytes become an archive file mounted twice (so switches have a lower archive to
// fall back to), every winning entry is read, the overlay is switched off and on, and the tree is listed. The bytes
// are also a path whose lookup key must equal its full key.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_reading.hpp"
#include "fpk/archive/archive_set.hpp"

namespace {

using namespace kelvane_fpk::archive;

const std::filesystem::path& archive_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvane-archive-fuzz-" + std::to_string(::getpid()) + ".fpk");
    return path;
}

void read_winners(const ArchiveSet& set) {
    for (const ArchiveWinner& winner : set.snapshot_archive_winners().winners) {
        (void)read_archive_entry(set, winner.entry_path.native());
        (void)archive_entry_exists(set, winner.key.text());
        (void)set.is_archive_directory(winner.key.folder().text());
    }
}

// A lookup key is built word by word in place; it must equal the full key of the same path.
void check_lookup_key(std::string_view path) {
    const ArchiveLookupKey lookup(path);
    const ArchiveKey full = normalize_archive_entry_path(path);
    if (lookup.view().canonical != full.canonical() || lookup.view().hash != full.hash() ||
        lookup.view().component_count != full.component_count()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_lookup_key(std::string_view(reinterpret_cast<const char*>(data), size));
    {
        std::ofstream out(archive_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::filesystem::path> paths = {archive_path(), archive_path()};
    auto set = mount_archives(paths);
    std::filesystem::remove(archive_path());
    if (!set)
        return 0;
    read_winners(*set);
    (void)set->list_archive_directory("");
    for (const auto& [index, enabled] : {std::pair{1, false}, {0, false}, {1, true}, {0, true}}) {
        (void)set->rebuild_archive_overlay(index, enabled);
        (void)set->list_archive_directory("");
    }
    (void)find_texture_source(*set, "data/materials/a.xml", "skin");
    (void)find_archive_source_with_extensions(*set, "data/a.xml", "b", SOURCE_DOCUMENT_EXTENSIONS);
    return 0;
}
