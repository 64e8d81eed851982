// The asset read statistics: totals by source, extension and path, the slowest reads, loader translation times,
// and the switch that starts and stops recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using game_assets_test::TestInstallation;

AssetReadDuration ms(std::uint64_t milliseconds) {
    return AssetReadDuration::from_chrono(std::chrono::milliseconds(milliseconds));
}

std::vector<std::string> slow_paths(const AssetReadStatistics& statistics) {
    std::vector<std::string> paths;
    for (const SlowAssetRead& read : statistics.slow_reads)
        paths.push_back(read.path);
    return paths;
}

TEST(AssetReadStatistics, ExtensionKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"textures/rock.DDS", "dds"},
        {"textures/rock.dds", "dds"},
        {"docs/readme", "<none>"},
        {"docs/.hidden", "<none>"},
        {"docs/notes.", ""},
        {"a/b.tar.gz", "gz"},
        {"..", "<none>"},
        {"", "<none>"},
        {"maps/zoo.xml/", "xml"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(asset_read_extension_key(path), key) << path;
}

TEST(AssetReadStatistics, ReadsAreTotalledBySourceExtensionAndPath) {
    AssetReadStatisticsStore store;
    record_asset_read(store, ms(3), "archive", 10, "textures/rock.dds");
    record_asset_read(store, ms(5), "memory-cache", 10, "textures/rock.dds");
    record_asset_read(store, ms(2), "loose", 4, "textures/sky.DDS");
    record_asset_read(store, ms(1), "something else", 1, "readme");

    const AssetReadStatistics& s = store.statistics;
    EXPECT_EQ(s.archive, (AssetReadTotals{1, 10, ms(3), ms(3)}));
    EXPECT_EQ(s.memory_cache, (AssetReadTotals{1, 10, ms(5), ms(5)}));
    EXPECT_EQ(s.loose, (AssetReadTotals{2, 5, ms(3), ms(2)}));
    EXPECT_EQ(s.by_extension.at("dds"), (AssetReadTotals{3, 24, ms(10), ms(5)}));
    EXPECT_EQ(s.by_extension.at("<none>").reads, 1u);
    EXPECT_EQ(s.by_path.at("textures/rock.dds"), (AssetReadTotals{2, 20, ms(8), ms(5)}));
}

TEST(AssetReadStatistics, TotalsSaturate) {
    AssetReadTotals totals{~std::uint64_t{0}, ~std::uint64_t{0} - 1, AssetReadDuration::max(), {}};
    totals.add(ms(1500), 5);
    EXPECT_EQ(totals.reads, ~std::uint64_t{0});
    EXPECT_EQ(totals.bytes, ~std::uint64_t{0});
    EXPECT_EQ(totals.summed_read_time, AssetReadDuration::max());
    EXPECT_EQ(totals.maximum_read_time, (AssetReadDuration{1, 500'000'000}));

    const AssetReadDuration carry = AssetReadDuration{1, 600'000'000}.saturating_add({2, 700'000'000});
    EXPECT_EQ(carry, (AssetReadDuration{4, 300'000'000}));
    EXPECT_EQ((AssetReadDuration{~std::uint64_t{0}, 600'000'000}.saturating_add({0, 400'000'000})),
              AssetReadDuration::max());
}

TEST(AssetReadStatistics, SlowReadsKeepTheTwentyLongestInOrder) {
    AssetReadStatisticsStore store;
    for (int i = 0; i < 21; ++i)
        record_asset_read(store, ms(100 - i), "archive", 1, "r" + std::to_string(i));
    ASSERT_EQ(store.statistics.slow_reads.size(), 20u);
    EXPECT_EQ(store.statistics.slow_reads.front().path, "r0");
    EXPECT_EQ(store.statistics.slow_reads.back().path, "r19");

    record_asset_read(store, ms(1), "archive", 1, "shorter than all");
    record_asset_read(store, ms(81), "archive", 1, "as long as the shortest");
    EXPECT_EQ(store.statistics.slow_reads.back().path, "r19");
    EXPECT_EQ(store.statistics.slow_reads.size(), 20u);

    AssetReadStatisticsStore ties;
    record_asset_read(ties, ms(5), "loose", 1, "first");
    record_asset_read(ties, ms(5), "loose", 1, "second");
    record_asset_read(ties, ms(7), "loose", 1, "longest");
    EXPECT_EQ(slow_paths(ties.statistics), (std::vector<std::string>{"longest", "first", "second"}));
    EXPECT_EQ(ties.statistics.slow_reads[1], (SlowAssetRead{"first", ms(5), "loose", 1}));
}

TEST(AssetReadStatistics, RecordingRunsBetweenBeginAndTake) {
    TestInstallation installation;
    installation.loose("a.xml", "abc");
    const InstallationAssetSource source = installation.source();

    ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
    { AssetLoaderTranslationTiming off(source, "species"); }
    begin_asset_read_statistics(source);
    EXPECT_EQ(source.read_statistics()->statistics, AssetReadStatistics{});

    ASSERT_TRUE(read_installation_source_bytes(source, "A.XML").has_value());
    std::optional<AssetLoaderTranslationTiming> started_while_on;
    started_while_on.emplace(source, "species");
    const AssetReadStatistics first = take_asset_read_statistics(source);
    EXPECT_EQ(first.loose.reads, 1u);
    EXPECT_EQ(first.by_path.count("a.xml"), 1u);
    EXPECT_TRUE(first.by_loader.empty());

    started_while_on.reset();
    ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
    const AssetReadStatistics second = take_asset_read_statistics(source);
    EXPECT_EQ(second.loose, first.loose);
    ASSERT_EQ(second.by_loader.count("species"), 1u);
    EXPECT_EQ(second.by_loader.at("species").reads, 1u);
    EXPECT_EQ(second.by_loader.at("species").bytes, 0u);
    EXPECT_EQ(take_asset_read_statistics(source), second);

    begin_asset_read_statistics(source);
    EXPECT_EQ(take_asset_read_statistics(source), AssetReadStatistics{});
}

}  // namespace
