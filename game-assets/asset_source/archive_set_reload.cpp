#include "game-assets/asset_source/archive_set_reload.hpp"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/asset_source/archive_asset_source_registration.hpp"

namespace kelvane_game_assets::asset_source {

namespace {

using kelvane_fpk::archive::ArchivePathChange;
using kelvane_fpk::archive::ArchivePathChangeKind;

std::string_view event_kind_name(engine::AssetSourceEventKind kind) {
    switch (kind) {
        case engine::AssetSourceEventKind::Added:
            return "added";
        case engine::AssetSourceEventKind::Modified:
            return "modified";
        case engine::AssetSourceEventKind::Removed:
            return "removed";
    }
    return "modified";
}

void forget_changed_paths(SharedSourceMemoryCache& shared, const std::vector<ArchivePathChange>& changes) {
    if (changes.empty())
        return;
    std::unique_lock lock(shared.mutex);
    SourceMemoryCache& cache = shared.cache;
    ++cache.drop_epoch;
    for (const ArchivePathChange& change : changes) {
        cache.seen_paths.erase(change.key);
        if (const auto block = cache.entries.find(change.key); block != cache.entries.end()) {
            const std::uint64_t length = block->second->size();
            cache.cached_bytes = cache.cached_bytes > length ? cache.cached_bytes - length : 0;
            cache.entries.erase(block);
        }
    }
}

// The events of one changed path: a removal is also reported as a modification so that its assets reload (and
// fail) instead of keeping stale values.
std::vector<engine::AssetSourceEvent> change_events(ArchivePathChangeKind kind, const std::string& path) {
    switch (kind) {
        case ArchivePathChangeKind::Added:
            return {{engine::AssetSourceEventKind::Added, path}};
        case ArchivePathChangeKind::Changed:
            return {{engine::AssetSourceEventKind::Modified, path}};
        case ArchivePathChangeKind::Removed:
            return {{engine::AssetSourceEventKind::Removed, path}, {engine::AssetSourceEventKind::Modified, path}};
    }
    return {};
}

}  // namespace

tl::expected<std::vector<std::string>, IoError> set_installation_archive_enabled(const InstallationAssetSource& source,
                                                                                 std::uint64_t archive_index,
                                                                                 bool enabled) {
    auto changes = source.archive_set().rebuild_archive_overlay(archive_index, enabled);
    if (!changes)
        return tl::unexpected(std::move(changes.error()));

    forget_changed_paths(source.memory_cache(), *changes);

    std::vector<std::string> affected;
    std::vector<std::pair<ArchivePathChangeKind, std::string>> notified;
    for (const ArchivePathChange& change : *changes) {
        affected.push_back(change.key.text());
        notified.emplace_back(change.kind, change.key.text());
        if (auto alias = asset_image_alias_for_archive_path(change.key.text())) {
            affected.push_back(*alias);
            notified.emplace_back(change.kind, std::move(*alias));
        }
    }

    std::optional<engine::AssetSourceEventSender> sender;
    {
        std::lock_guard lock(source.watcher_sender_slot()->mutex);
        sender = source.watcher_sender_slot()->sender;
    }
    if (sender) {
        for (const auto& [kind, path] : notified) {
            for (engine::AssetSourceEvent& event : change_events(kind, path)) {
                if (!sender->send(event))
                    return tl::unexpected(IoError{
                        IoErrorKind::Other,
                        fmt::format("could not send asset source event {} {}", event_kind_name(event.kind), event.path),
                        {}});
            }
        }
    }
    return affected;
}

}  // namespace kelvane_game_assets::asset_source
