#include "game-assets/asset_source/asset_read_statistics.hpp"

#include <limits>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

namespace {

constexpr std::uint32_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > kMaxU64 - b ? kMaxU64 : a + b;
}

AssetReadTotals& totals_for_label(AssetReadStatistics& statistics, std::string_view label) {
    if (label == kMemoryCacheSourceLabel)
        return statistics.memory_cache;
    if (label == kArchiveSourceLabel)
        return statistics.archive;
    return statistics.loose;
}

}  // namespace

AssetReadDuration AssetReadDuration::from_chrono(std::chrono::nanoseconds elapsed) {
    if (elapsed.count() <= 0)
        return {};
    const auto count = static_cast<std::uint64_t>(elapsed.count());
    return {count / kNanosecondsPerSecond, static_cast<std::uint32_t>(count % kNanosecondsPerSecond)};
}

AssetReadDuration AssetReadDuration::max() {
    return {kMaxU64, kNanosecondsPerSecond - 1};
}

AssetReadDuration AssetReadDuration::saturating_add(AssetReadDuration other) const {
    std::uint32_t nanos = nanoseconds + other.nanoseconds;
    std::uint64_t carry = 0;
    if (nanos >= kNanosecondsPerSecond) {
        nanos -= kNanosecondsPerSecond;
        carry = 1;
    }
    if (seconds > kMaxU64 - other.seconds || seconds + other.seconds > kMaxU64 - carry)
        return max();
    return {seconds + other.seconds + carry, nanos};
}

void AssetReadTotals::add(AssetReadDuration elapsed, std::uint64_t length) {
    reads = saturating_add(reads, 1);
    bytes = saturating_add(bytes, length);
    summed_read_time = summed_read_time.saturating_add(elapsed);
    if (elapsed >= maximum_read_time)
        maximum_read_time = elapsed;
}

std::string asset_read_extension_key(std::string_view path) {
    constexpr std::string_view kNone = "<none>";
    const auto name = kelvane_fpk::archive::archive_path_file_name(path);
    if (!name)
        return std::string(kNone);
    const auto extension = kelvane_fpk::archive::file_name_extension(*name);
    if (!extension || kelvane_fpk::text::find_utf8_error(*extension))
        return std::string(kNone);
    std::string key(*extension);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void record_asset_read(AssetReadStatisticsStore& store, AssetReadDuration elapsed, std::string_view label,
                       std::uint64_t length, std::string_view path) {
    std::lock_guard lock(store.mutex);
    AssetReadStatistics& statistics = store.statistics;
    totals_for_label(statistics, label).add(elapsed, length);
    statistics.by_extension[asset_read_extension_key(path)].add(elapsed, length);
    statistics.by_path[std::string(path)].add(elapsed, length);

    auto& slow = statistics.slow_reads;
    auto position = slow.begin();
    while (position != slow.end() && position->elapsed >= elapsed)
        ++position;
    slow.insert(position, SlowAssetRead{std::string(path), elapsed, std::string(label), length});
    if (slow.size() > kSlowAssetReadLimit)
        slow.pop_back();
}

void begin_asset_read_statistics(const InstallationAssetSource& source) {
    AssetReadStatisticsStore& store = *source.read_statistics();
    std::lock_guard lock(store.mutex);
    store.statistics = AssetReadStatistics{};
    store.recording.store(true);
}

AssetReadStatistics take_asset_read_statistics(const InstallationAssetSource& source) {
    AssetReadStatisticsStore& store = *source.read_statistics();
    store.recording.store(false);
    std::lock_guard lock(store.mutex);
    return store.statistics;
}

AssetLoaderTranslationTiming::AssetLoaderTranslationTiming(const InstallationAssetSource& source,
                                                           std::string_view loader_name) {
    if (!source.read_statistics()->recording.load(std::memory_order_relaxed))
        return;
    store_ = source.read_statistics();
    loader_name_ = std::string(loader_name);
    start_ = std::chrono::steady_clock::now();
}

AssetLoaderTranslationTiming::~AssetLoaderTranslationTiming() {
    if (!store_)
        return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
    AssetReadStatisticsStore& store = *store_;
    std::lock_guard lock(store.mutex);
    store.statistics.by_loader[loader_name_].add(AssetReadDuration::from_chrono(elapsed), 0);
}

}  // namespace kelvane_game_assets::asset_source
