// Switching archives on and off: the changed paths with their image aliases, the memory cache, and the events the
// engine's watcher receives.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/asset/asset_source.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using engine::AssetSourceEvent;
using engine::AssetSourceEventKind;
using game_assets_test::as_text;
using game_assets_test::TestInstallation;

}  // namespace

namespace engine {
void PrintTo(const AssetSourceEvent& event, std::ostream* out) {
    *out << static_cast<int>(event.kind) << ' ' << event.path;
}
}  // namespace engine

namespace {

struct WatchedInstallation {
    TestInstallation installation;
    std::shared_ptr<engine::detail::AssetSourceEventQueue> queue =
        std::make_shared<engine::detail::AssetSourceEventQueue>();
    std::unique_ptr<engine::AssetWatcher> watcher;

    InstallationAssetSource watch() {
        auto registration = installation.registration();
        watcher = registration.builder.watcher(engine::AssetSourceEventSender(engine::AssetSourceId(), queue));
        return registration.source;
    }
    std::vector<AssetSourceEvent> events() const {
        std::vector<AssetSourceEvent> out;
        for (const auto& [id, event] : queue->events)
            out.push_back(event);
        return out;
    }
};

TEST(ArchiveSetReload, SwitchingToTheCurrentStateChangesNothing) {
    WatchedInstallation watched;
    watched.installation.archive("a.fpk", {{"a.xml", "a"}});
    const InstallationAssetSource source = watched.watch();
    const auto result = set_installation_archive_enabled(source, 0, true);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->empty());
    EXPECT_TRUE(watched.events().empty());
    EXPECT_EQ(source.archive_set().archive_overlay_revision(), 0u);
}

TEST(ArchiveSetReload, ChangedPathsAreReportedWithTheirAliasesAndEvents) {
    WatchedInstallation watched;
    watched.installation.archive("base.fpk", {{"textures/shared.dds", "base"}})
        .archive("mod.fpk", {{"textures/shared.dds", "mod"}, {"textures/x.dds", "x"}});
    const InstallationAssetSource source = watched.watch();

    const auto off = set_installation_archive_enabled(source, 1, false);
    ASSERT_TRUE(off.has_value());
    // Bare file names reach unique files, so their resolution changes too.
    EXPECT_EQ(*off,
              (std::vector<std::string>{"shared.dds", "shared.fpdds", "textures/shared.dds", "textures/shared.fpdds",
                                        "textures/x.dds", "textures/x.fpdds", "x.dds", "x.fpdds"}));
    const std::vector<AssetSourceEvent> expected = {
        {AssetSourceEventKind::Modified, "shared.dds"},
        {AssetSourceEventKind::Modified, "shared.fpdds"},
        {AssetSourceEventKind::Modified, "textures/shared.dds"},
        {AssetSourceEventKind::Modified, "textures/shared.fpdds"},
        {AssetSourceEventKind::Removed, "textures/x.dds"},
        {AssetSourceEventKind::Modified, "textures/x.dds"},
        {AssetSourceEventKind::Removed, "textures/x.fpdds"},
        {AssetSourceEventKind::Modified, "textures/x.fpdds"},
        {AssetSourceEventKind::Removed, "x.dds"},
        {AssetSourceEventKind::Modified, "x.dds"},
        {AssetSourceEventKind::Removed, "x.fpdds"},
        {AssetSourceEventKind::Modified, "x.fpdds"},
    };
    EXPECT_EQ(watched.events(), expected);

    watched.queue->events.clear();
    ASSERT_TRUE(set_installation_archive_enabled(source, 1, true).has_value());
    EXPECT_EQ(watched.events().at(4), (AssetSourceEvent{AssetSourceEventKind::Added, "textures/x.dds"}));
}

TEST(ArchiveSetReload, ChangedPathsLeaveTheMemoryCache) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"a.xml", "base a"}, {"b.xml", "b"}}).archive("mod.fpk", {{"a.xml", "mod"}});
    const InstallationAssetSource source = installation.source();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
        ASSERT_TRUE(read_installation_source_bytes(source, "b.xml").has_value());
    }
    ASSERT_EQ(source.memory_cache().cache.entries.size(), 2u);
    // A budget that was lowered behind the cache's back must not wrap when blocks leave.
    source.memory_cache().cache.cached_bytes = 1;

    ASSERT_TRUE(set_installation_archive_enabled(source, 1, false).has_value());
    const auto& cache = source.memory_cache().cache;
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.cached_bytes, 0u);
    EXPECT_FALSE(cache.seen_paths.contains(kelvane_fpk::archive::normalize_archive_entry_path("a.xml")));
    EXPECT_EQ(as_text(*read_installation_source_bytes(source, "a.xml")), "base a");
}

// A read that fetched the old winner's bytes while the switch ran must not cache them, even when a read of the new
// winner has marked the path seen again in between.
TEST(ArchiveSetReload, BytesOfAReplacedWinnerNeverEnterTheCache) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"a.xml", "base a"}}).archive("mod.fpk", {{"a.xml", "mod"}});
    const InstallationAssetSource source = installation.source();
    const ArchiveKey key = kelvane_fpk::archive::normalize_archive_entry_path("a.xml");
    ASSERT_EQ(as_text(*read_installation_source_bytes(source, "a.xml")), "mod");
    const std::uint64_t epoch_of_slow_read = source.memory_cache().cache.drop_epoch;
    const auto stale = read_installation_source_bytes(source, "a.xml");

    ASSERT_TRUE(set_installation_archive_enabled(source, 1, false).has_value());
    ASSERT_EQ(as_text(*read_installation_source_bytes(source, "a.xml")), "base a");
    admit_into_memory_cache(source.memory_cache(), key, *stale, epoch_of_slow_read);
    EXPECT_FALSE(source.memory_cache().cache.entries.contains(key));
    EXPECT_EQ(as_text(*read_installation_source_bytes(source, "a.xml")), "base a");
    EXPECT_EQ(as_text(*read_installation_source_bytes(source, "a.xml")), "base a");

    // A switch that changes nothing drops nothing and leaves reads in flight free to cache.
    const std::uint64_t epoch = source.memory_cache().cache.drop_epoch;
    ASSERT_TRUE(set_installation_archive_enabled(source, 1, false).has_value());
    EXPECT_EQ(source.memory_cache().cache.drop_epoch, epoch);
}

TEST(ArchiveSetReload, RebuildErrorsAndFailedSendsAreReported) {
    WatchedInstallation watched;
    watched.installation.archive("x300_000.fpk", {{"a.xml", "a"}}).archive("mod.fpk", {{"b.xml", "b"}});
    const InstallationAssetSource source = watched.watch();

    EXPECT_EQ(set_installation_archive_enabled(source, 7, false).error().message, "unknown FPK archive");
    EXPECT_EQ(set_installation_archive_enabled(source, 0, false).error().message,
              "x300_000.fpk is a required FPK archive");

    watched.queue.reset();
    const auto failed = set_installation_archive_enabled(source, 1, false);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, IoErrorKind::Other);
    EXPECT_EQ(failed.error().message, "could not send asset source event removed b.xml");
    EXPECT_EQ(source.archive_set().archive_overlay_revision(), 1u);
}

}  // namespace
