// The archive library's hot paths: mounting a set of 20,000 entries beside a raw scan of the same central
// directories (the floor any mount pays), and path lookups through the normalised key.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_set.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

using namespace kelvane_fpk::archive;

constexpr int kArchives = 4;
constexpr int kEntriesPerArchive = 5000;

// Four archives of 5,000 entries each; every other archive repeats half of the previous one's paths, so the
// overlay has real conflicts to settle.
struct Installation {
    kelvane_testing::files::TempDir dir;
    std::vector<std::filesystem::path> paths;
    std::vector<std::string> lookups;

    Installation() {
        for (int a = 0; a < kArchives; ++a) {
            kelvane_testing::archives::ZipBuilder zip;
            for (int e = 0; e < kEntriesPerArchive; ++e) {
                const int id = (a % 2 == 1 && e % 2 == 0) ? e : a * kEntriesPerArchive + e;
                const std::string name = "Data/Folder" + std::to_string(id % 40) + "/Sub" + std::to_string(id % 7) +
                                         "/Entry_" + std::to_string(id) + ".XML";
                zip.add_stored(name, "<e/>");
                if (e % 10 == 0)
                    lookups.push_back(name);
            }
            paths.push_back(zip.write(dir, "x30" + std::to_string(a) + "_000.fpk"));
        }
    }
};

const Installation& installation() {
    static const Installation* instance = new Installation;
    return *instance;
}

const ArchiveSet& mounted() {
    static const ArchiveSet* set = new ArchiveSet(std::move(mount_archives(installation().paths).value()));
    return *set;
}

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads each archive's end record and central directory and walks its entries' names: no local headers, no keys.
std::size_t scan_central_directories(const std::vector<std::filesystem::path>& paths) {
    std::size_t names = 0;
    std::vector<unsigned char> directory;
    for (const auto& path : paths) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, -22, SEEK_END);
        unsigned char end[22];
        if (std::fread(end, 1, sizeof end, file) != sizeof end)
            std::abort();
        const std::uint16_t count = le16(end + 10);
        directory.resize(le32(end + 12));
        std::fseek(file, static_cast<long>(le32(end + 16)), SEEK_SET);
        if (std::fread(directory.data(), 1, directory.size(), file) != directory.size())
            std::abort();
        std::fclose(file);
        std::size_t at = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t name_length = le16(&directory[at + 28]);
            names += name_length;
            at += 46 + name_length + le16(&directory[at + 30]) + le16(&directory[at + 32]);
        }
    }
    return names;
}

void BM_RawCentralDirectoryScan(benchmark::State& state) {
    const auto& paths = installation().paths;
    for (auto _ : state)
        benchmark::DoNotOptimize(scan_central_directories(paths));
    state.SetItemsProcessed(state.iterations() * kArchives * kEntriesPerArchive);
}
BENCHMARK(BM_RawCentralDirectoryScan)->Unit(benchmark::kMillisecond);

void BM_MountArchives(benchmark::State& state) {
    const auto& paths = installation().paths;
    for (auto _ : state) {
        auto set = mount_archives(paths);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * kArchives * kEntriesPerArchive);
}
BENCHMARK(BM_MountArchives)->Unit(benchmark::kMillisecond);

void BM_RebuildArchiveOverlay(benchmark::State& state) {
    auto set = mount_archives(installation().paths).value();
    bool enabled = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.rebuild_archive_overlay(3, enabled));
        enabled = !enabled;
    }
}
BENCHMARK(BM_RebuildArchiveOverlay)->Unit(benchmark::kMillisecond);

void BM_ArchiveEntryExists(benchmark::State& state) {
    const ArchiveSet& set = mounted();
    const auto& lookups = installation().lookups;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive_entry_exists(set, lookups[i]));
        i = (i + 1) % lookups.size();
    }
}
BENCHMARK(BM_ArchiveEntryExists);

void BM_FindSourceWithExtensions(benchmark::State& state) {
    const ArchiveSet& set = mounted();
    for (auto _ : state) {
        // Misses the root and the referrer's folder, then tries the extension list.
        benchmark::DoNotOptimize(find_archive_source_with_extensions(set, "data/folder3/sub3/doc.xml", "entry_3",
                                                                     SOURCE_DOCUMENT_EXTENSIONS));
    }
}
BENCHMARK(BM_FindSourceWithExtensions);

void BM_FindTextureSourceMiss(benchmark::State& state) {
    const ArchiveSet& set = mounted();
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_texture_source(set, "data/folder1/sub2/lion.tqmat", "Lion_Body"));
    }
}
BENCHMARK(BM_FindTextureSourceMiss);

}  // namespace
