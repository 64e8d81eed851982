// Where the asset side of a profiled world load spends its time: reads by source kind, extension and path, the
// slowest single reads, and each loader's translation time. Recording is off until the profiler switches it on,
// so normal play pays one atomic load per read.
#pragma once

#include <atomic>
#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane_game_assets::asset_source {

class InstallationAssetSource;

// A duration as whole seconds and the nanoseconds below one second; sums saturate at the largest value.
struct AssetReadDuration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    static AssetReadDuration from_chrono(std::chrono::nanoseconds elapsed);
    static AssetReadDuration max();
    // The sum, or `max()` when it would not fit.
    AssetReadDuration saturating_add(AssetReadDuration other) const;

    friend bool operator==(const AssetReadDuration&, const AssetReadDuration&) = default;
    friend auto operator<=>(const AssetReadDuration&, const AssetReadDuration&) = default;
};

struct AssetReadTotals {
    // In `by_loader`: the number of loads.
    std::uint64_t reads = 0;
    // Always 0 in `by_loader`.
    std::uint64_t bytes = 0;
    AssetReadDuration summed_read_time;
    AssetReadDuration maximum_read_time;

    // One more read of `length` bytes taking `elapsed`; counts saturate.
    void add(AssetReadDuration elapsed, std::uint64_t length);

    friend bool operator==(const AssetReadTotals&, const AssetReadTotals&) = default;
};

struct SlowAssetRead {
    std::string path;
    AssetReadDuration elapsed;
    // "archive", "loose" or "memory-cache".
    std::string source;
    std::uint64_t bytes = 0;

    friend bool operator==(const SlowAssetRead&, const SlowAssetRead&) = default;
};

inline constexpr std::size_t kSlowAssetReadLimit = 20;

struct AssetReadStatistics {
    // At most `kSlowAssetReadLimit` reads, longest first; equal durations keep their recording order.
    std::vector<SlowAssetRead> slow_reads;
    AssetReadTotals archive;
    AssetReadTotals loose;
    AssetReadTotals memory_cache;
    std::map<std::string, AssetReadTotals> by_extension;
    std::map<std::string, AssetReadTotals> by_path;
    std::map<std::string, AssetReadTotals> by_loader;

    friend bool operator==(const AssetReadStatistics&, const AssetReadStatistics&) = default;
};

// The statistics behind their mutex, and the switch read without it. Shared by every copy of a source.
struct AssetReadStatisticsStore {
    std::mutex mutex;
    AssetReadStatistics statistics;
    std::atomic<bool> recording{false};
};

// The key a path is counted under in `by_extension`: the final component's text after its last '.', ASCII
// lower-cased; "<none>" without a final name, for ".." and for names without a '.' other than a leading one; the
// empty key for a name ending in '.'.
std::string asset_read_extension_key(std::string_view path);

// Adds one successful read (`label` "memory-cache", "archive", anything else counting as loose). Any thread.
void record_asset_read(AssetReadStatisticsStore& store, AssetReadDuration elapsed, std::string_view label,
                       std::uint64_t length, std::string_view path);

// Empties the statistics and switches recording on. Any thread.
void begin_asset_read_statistics(const InstallationAssetSource& source);
// Switches recording off and returns a copy of the statistics, which stay until the next begin. Any thread.
AssetReadStatistics take_asset_read_statistics(const InstallationAssetSource& source);

// A loader's translation timing, taken when its load starts: when recording is on it keeps the statistics and the
// start time, and adds the elapsed time under the loader's name when it goes (at the end of the load, whatever
// its outcome). A load that started while recording was on is recorded even if recording stopped meanwhile.
class AssetLoaderTranslationTiming {
public:
    AssetLoaderTranslationTiming(const InstallationAssetSource& source, std::string_view loader_name);
    ~AssetLoaderTranslationTiming();
    AssetLoaderTranslationTiming(const AssetLoaderTranslationTiming&) = delete;
    AssetLoaderTranslationTiming& operator=(const AssetLoaderTranslationTiming&) = delete;

private:
    // Null when recording was off at the start.
    std::shared_ptr<AssetReadStatisticsStore> store_;
    std::string loader_name_;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace kelvane_game_assets::asset_source
