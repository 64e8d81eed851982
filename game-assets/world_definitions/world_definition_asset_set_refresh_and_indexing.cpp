#include "game-assets/world_definitions/world_definition_asset_set_refresh_and_indexing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_building.hpp"
#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"
#include "game-assets/world_definitions/world_definition_load_queue.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

constexpr std::string_view kLogTarget =
    "kelvane_game_assets::world_definitions::world_definition_asset_set_refresh_and_indexing";

using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::normalize_archive_entry_path;

// A listed document whose load is still under way began it under an older archive revision: it would end with that
// revision on it, which the set waits out for good, or fail because the revision moved under it and be left out.
// Its load is begun again, under the current archives.
void restart_loads_under_way(const engine::AssetServer& server, const std::vector<std::string>& document_list) {
    for (const std::string& document : document_list) {
        const auto path = engine::AssetPath::parse(document);
        if (!path)
            continue;
        const std::optional<WorldDefinitionHandle> handle = server.get_handle<WorldDefinitionAsset>(*path);
        if (handle && server.load_state(handle->id().untyped()).kind == engine::LoadStateKind::Loading)
            server.reload(*path);
    }
}

// Asks for a reload of every loaded document of an older revision whose path is still a document, and lists its
// handle once. Documents stored under a fixed identifier are never reloaded.
void reload_stale_documents(const engine::AssetServer& server, const engine::Assets<WorldDefinitionAsset>& documents,
                            const std::vector<std::string>& document_list, std::uint64_t revision,
                            WorldDefinitions& set) {
    std::vector<ArchiveKey> document_keys;
    document_keys.reserve(document_list.size());
    for (const std::string& path : document_list)
        document_keys.push_back(normalize_archive_entry_path(path));

    for (const engine::AssetId<WorldDefinitionAsset> id : documents.ids()) {
        if (id.index() == nullptr)
            continue;
        const WorldDefinitionAsset* document = documents.get(id);
        if (!document->archive_revision || *document->archive_revision == revision)
            continue;
        if (!server.load_state(id.untyped()).is_loaded())
            continue;
        const std::optional<engine::UntypedHandle> untyped = server.get_id_handle(id.untyped());
        if (!untyped || !untyped->is_strong() || untyped->path() == nullptr)
            continue;
        const engine::AssetPath& path = *untyped->path();
        const ArchiveKey key = normalize_archive_entry_path(path.path());
        if (std::find(document_keys.begin(), document_keys.end(), key) == document_keys.end())
            continue;
        server.reload(path);
        const bool listed = std::any_of(set.document_handles.begin(), set.document_handles.end(),
                                        [&](const WorldDefinitionHandle& h) { return h.is_strong() && h.id() == id; });
        if (!listed)
            set.document_handles.push_back(*untyped->typed<WorldDefinitionAsset>());
    }
}

}  // namespace

void refresh_world_definition_asset_set(engine::Res<asset_source::InstallationAssetSource> installation,
                                        engine::Res<engine::AssetServer> server,
                                        engine::Res<engine::Assets<WorldDefinitionAsset>> documents,
                                        engine::ResMut<WorldDefinitions> set) {
    if (!set->asset_server)
        set.write().asset_server.emplace(*server);
    const std::uint64_t revision = installation->archive_set().archive_overlay_revision();
    if (set->loaded_revision == revision)
        return;

    BinderDirectorySet binder_directories;
    if (auto read = read_game_context_binder_directories(*installation))
        binder_directories = std::move(*read);
    else
        engine::log::warn(kLogTarget, "could not read game context binder directories",
                          {{"error", read.error().display()}});

    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(*installation);
    std::vector<std::string> document_list = build_world_definition_document_list(*listing.paths, binder_directories);

    WorldDefinitions& state = set.write();
    restart_loads_under_way(*server, document_list);
    reload_stale_documents(*server, *documents, document_list, revision, state);
    start_world_definition_load_queue(state, std::move(document_list), *server, revision);
}

void index_world_definition_asset_set(
    engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<WorldDefinitionAsset>> documents,
    engine::MessageReader<engine::AssetLoadFailedEvent<WorldDefinitionAsset>> failures,
    engine::ResMut<WorldDefinitions> set) {
    bool failure_counted = false;
    for (const auto& failure : failures.read())
        failure_counted = world_definition_load_failure_counts(*documents, failure.id) || failure_counted;
    if (build_world_definition_set(*server, *documents, documents.is_changed(), failure_counted,
                                   set.bypass_change_detection()))
        set.write();
}

}  // namespace kelvane_game_assets::world_definitions
