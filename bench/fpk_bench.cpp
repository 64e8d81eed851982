// The archive library's hot paths, each beside its baseline in the same run: mounting a set of 20,000 entries
// beside the ZIP reader alone doing the same archives' reading work (central directory and every local header),
// mounting names 32,767 folders deep, and every form of a path lookup. Lookups count their heap allocations,
// which must be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/archive/zip_reader.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace kelvane_fpk::archive;

constexpr int kArchives = 4;
constexpr int kEntriesPerArchive = 5000;

// The id of entry e of archive a.
int entry_id(int a, int e) {
    return (a % 2 == 1 && e % 2 == 0) ? e : a * kEntriesPerArchive + e;
}

std::string entry_name(int id) {
    return "Data/Folder" + std::to_string(id % 40) + "/Sub" + std::to_string(id % 7) + "/Entry_" + std::to_string(id) +
           ".XML";
}

// Four archives of 5,000 entries each; every other archive repeats half of the previous one's paths, so the
// overlay has real conflicts to settle. Beside them, one archive of eight names 32,767 folders deep.
struct Installation {
    kelvane_testing::files::TempDir dir;
    std::vector<std::filesystem::path> paths;
    std::vector<std::filesystem::path> deep;

    Installation() {
        for (int a = 0; a < kArchives; ++a) {
            kelvane_testing::archives::ZipBuilder zip;
            for (int e = 0; e < kEntriesPerArchive; ++e) {
                zip.add_stored(entry_name(entry_id(a, e)), "<e/>");
            }
            paths.push_back(zip.write(dir, "x30" + std::to_string(a) + "_000.fpk"));
        }
        std::string folders;
        for (int level = 0; level < 32'766; ++level)
            folders += "a/";
        kelvane_testing::archives::ZipBuilder zip;
        for (char last : std::string("bcdefghi"))
            zip.add_stored(folders + last + "/f", std::string(1, last));
        deep.push_back(zip.write(dir, "deep.fpk"));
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

// The reading work of a mount without its tables: each archive opened and parsed, every entry opened.
std::size_t read_with_zip_reader_alone(const std::vector<std::filesystem::path>& paths) {
    std::size_t names = 0;
    for (const auto& path : paths) {
        auto zip = ZipArchive::open(ArchiveFile::open(path).value()).value();
        for (std::size_t e = 0; e < zip.entry_count(); ++e)
            names += zip.open_entry(e).value().name.size();
    }
    return names;
}

void BM_ZipReaderAlone(benchmark::State& state) {
    const auto& paths = installation().paths;
    for (auto _ : state)
        benchmark::DoNotOptimize(read_with_zip_reader_alone(paths));
    state.SetItemsProcessed(state.iterations() * kArchives * kEntriesPerArchive);
}
BENCHMARK(BM_ZipReaderAlone)->Unit(benchmark::kMillisecond);

void BM_MountArchives(benchmark::State& state) {
    const auto& paths = installation().paths;
    for (auto _ : state) {
        auto set = mount_archives(paths);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * kArchives * kEntriesPerArchive);
}
BENCHMARK(BM_MountArchives)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so that a machine whose load changes during the run still gives a fair ratio.
void mount_over_reader(benchmark::State& state, const std::vector<std::filesystem::path>& paths) {
    using Clock = std::chrono::steady_clock;
    Clock::duration reader{};
    Clock::duration mount{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(read_with_zip_reader_alone(paths));
        const auto read = Clock::now();
        auto set = mount_archives(paths);
        benchmark::DoNotOptimize(set);
        mount += Clock::now() - read;
        reader += read - start;
    }
    state.counters["reader_ms"] =
        std::chrono::duration<double, std::milli>(reader).count() / static_cast<double>(state.iterations());
    state.counters["mount_ms"] =
        std::chrono::duration<double, std::milli>(mount).count() / static_cast<double>(state.iterations());
    state.counters["mount_over_reader"] =
        std::chrono::duration<double>(mount).count() / std::chrono::duration<double>(reader).count();
}

void BM_MountOverReader(benchmark::State& state) {
    mount_over_reader(state, installation().paths);
}
BENCHMARK(BM_MountOverReader)->Unit(benchmark::kMillisecond);

void BM_MountOverReaderDeepNames(benchmark::State& state) {
    mount_over_reader(state, installation().deep);
}
BENCHMARK(BM_MountOverReaderDeepNames)->Unit(benchmark::kMillisecond);

void BM_ZipReaderAloneDeepNames(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(read_with_zip_reader_alone(installation().deep));
}
BENCHMARK(BM_ZipReaderAloneDeepNames)->Unit(benchmark::kMillisecond);

void BM_MountDeepNames(benchmark::State& state) {
    for (auto _ : state) {
        auto set = mount_archives(installation().deep);
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_MountDeepNames)->Unit(benchmark::kMillisecond);

void BM_RebuildArchiveOverlay(benchmark::State& state) {
    auto set = mount_archives(installation().paths).value();
    bool enabled = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.rebuild_archive_overlay(3, enabled));
        enabled = !enabled;
    }
}
BENCHMARK(BM_RebuildArchiveOverlay)->Unit(benchmark::kMillisecond);

// The forms a path arrives in; each list cycles through 2,000 paths of stored entries (the missing form adds a
// suffix, the directory form takes their folders).
enum class LookupForm { AsStored, Key, Backslashes, BareFileName, Missing, Directory };

std::vector<std::string> lookup_paths(LookupForm form) {
    std::vector<std::string> paths;
    for (int n = 0; n < kArchives * kEntriesPerArchive; n += 10) {
        const int id = entry_id(n / kEntriesPerArchive, n % kEntriesPerArchive + 1);
        std::string path = entry_name(id);
        switch (form) {
            case LookupForm::AsStored:
                break;
            case LookupForm::Key:
                path = normalize_archive_entry_path(path).text();
                break;
            case LookupForm::Backslashes:
                for (char& c : path)
                    c = c == '/' ? '\\' : c;
                break;
            case LookupForm::BareFileName:
                path = "Entry_" + std::to_string(id) + ".xml";
                break;
            case LookupForm::Missing:
                path += ".missing";
                break;
            case LookupForm::Directory:
                path = path.substr(0, path.rfind('/'));
                break;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

void BM_Lookup(benchmark::State& state, LookupForm form) {
    const ArchiveSet& set = mounted();
    const auto paths = lookup_paths(form);
    const bool directory = form == LookupForm::Directory;
    std::size_t i = 0;
    std::size_t found = 0;
    const std::uint64_t allocations_before = allocations.load();
    for (auto _ : state) {
        const std::string& path = paths[i];
        found += directory ? set.is_archive_directory(path) : archive_entry_exists(set, path);
        i = i + 1 == paths.size() ? 0 : i + 1;
    }
    state.counters["allocations_per_lookup"] =
        static_cast<double>(allocations.load() - allocations_before) / static_cast<double>(state.iterations());
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Lookup, as_stored, LookupForm::AsStored);
BENCHMARK_CAPTURE(BM_Lookup, key, LookupForm::Key);
BENCHMARK_CAPTURE(BM_Lookup, backslashes, LookupForm::Backslashes);
BENCHMARK_CAPTURE(BM_Lookup, bare_file_name, LookupForm::BareFileName);
BENCHMARK_CAPTURE(BM_Lookup, missing, LookupForm::Missing);
BENCHMARK_CAPTURE(BM_Lookup, directory, LookupForm::Directory);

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
