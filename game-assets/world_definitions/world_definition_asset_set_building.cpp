#include "game-assets/world_definitions/world_definition_asset_set_building.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "engine/log/log.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

constexpr std::string_view kLogTarget =
    "kelvane_game_assets::world_definitions::world_definition_asset_set_refresh_and_indexing";

using DocumentIds = std::unordered_set<engine::AssetId<WorldDefinitionAsset>>;

std::optional<engine::LoadStateKind> load_state_of(const engine::AssetServer& server,
                                                   const WorldDefinitionHandle& handle) {
    const std::optional<engine::LoadStates> states = server.load_states(handle.id().untyped());
    if (!states)
        return std::nullopt;
    return states->load.kind;
}

bool is_finished(std::optional<engine::LoadStateKind> state) {
    return state == engine::LoadStateKind::Loaded || state == engine::LoadStateKind::Failed;
}

template <std::uint8_t Kind>
void index_list(const WorldDefinitionAsset& document, const WorldDefinitionHandle& handle,
                WorldDefinitionRecordIndex& records) {
    using List = WorldDefinitionRecordList<Kind>;
    for (const auto& record : List::of(document)) {
        if constexpr (Kind == static_cast<std::uint8_t>(WorldDefinitionRecordKind::FameThresholds))
            records.insert_or_assign(WorldDefinitionIndexKey{Kind, fame_threshold_index_id(record.level_half_stars)},
                                     handle);
        else
            records.insert_or_assign(WorldDefinitionIndexKey{Kind, List::key_of(record)}, handle);
    }
}

template <std::uint8_t Key>
void index_singleton(const WorldDefinitionAsset& document, const WorldDefinitionHandle& handle,
                     WorldDefinitionSingletonIndex& singletons) {
    if (WorldDefinitionSingleton<Key>::of(document))
        singletons.insert_or_assign(Key, handle);
}

template <std::uint8_t... Kinds>
void index_lists(std::integer_sequence<std::uint8_t, Kinds...>, const WorldDefinitionAsset& document,
                 const WorldDefinitionHandle& handle, WorldDefinitionRecordIndex& records) {
    (index_list<Kinds>(document, handle, records), ...);
}

template <std::uint8_t... Keys>
void index_singletons(std::integer_sequence<std::uint8_t, Keys...>, const WorldDefinitionAsset& document,
                      const WorldDefinitionHandle& handle, WorldDefinitionSingletonIndex& singletons) {
    (index_singleton<Keys + 1>(document, handle, singletons), ...);
}

void index_demand_loaded_paths(const DemandLoadedPathTable& table, WorldDefinitionRecordKind kind,
                               const WorldDefinitionHandle& handle, WorldDefinitionRecordIndex& records) {
    for (const DemandLoadedPath& entry : table)
        records.insert_or_assign(WorldDefinitionIndexKey{static_cast<std::uint8_t>(kind), entry.id}, handle);
}

// The half-open range of index entries of one kind.
std::pair<WorldDefinitionRecordIndex::const_iterator, WorldDefinitionRecordIndex::const_iterator> kind_range(
    const WorldDefinitionRecordIndex& records, WorldDefinitionRecordKind kind) {
    const auto k = static_cast<std::uint8_t>(kind);
    return {records.lower_bound(WorldDefinitionIndexKey{k, {}}),
            records.lower_bound(WorldDefinitionIndexKey{static_cast<std::uint8_t>(k + 1), {}})};
}

WorldDefinitionUnlockTargetIndex build_unlock_target_index(const engine::Assets<WorldDefinitionAsset>& documents,
                                                           const WorldDefinitionRecordIndex& records) {
    WorldDefinitionUnlockTargetIndex targets;
    auto [entry, end] = kind_range(records, WorldDefinitionRecordKind::Unlocks);
    for (; entry != end; ++entry) {
        const WorldDefinitionAsset* document = documents.get(entry->second);
        if (document == nullptr)
            continue;
        const auto record =
            std::find_if(document->unlocks.begin(), document->unlocks.end(),
                         [&, &key = entry->first](const UnlockDefinition& unlock) { return unlock.id == key.id; });
        if (record != document->unlocks.end())
            targets[record->target].push_back(entry->first.id);
    }
    return targets;
}

struct CatalogueItem {
    std::uint64_t position = 0;
    const CatalogueEntry* record = nullptr;
};

std::vector<CatalogueOrderEntry> build_catalogue_order(const engine::Assets<WorldDefinitionAsset>& documents,
                                                       const WorldDefinitionRecordIndex& records) {
    std::vector<CatalogueItem> items;
    std::uint64_t position = 0;
    auto [entry, end] = kind_range(records, WorldDefinitionRecordKind::Catalogue);
    for (; entry != end; ++entry, ++position) {
        const WorldDefinitionAsset* document = documents.get(entry->second);
        if (document == nullptr)
            continue;
        const auto record =
            std::find_if(document->catalogue.begin(), document->catalogue.end(),
                         [&, &key = entry->first](const CatalogueEntry& item) { return item.id == key.id; });
        if (record != document->catalogue.end())
            items.push_back(CatalogueItem{position, &*record});
    }
    // Items without a UI sort text first, by type name; then by UI sort text; ties by the ordering numbers.
    std::stable_sort(items.begin(), items.end(), [](const CatalogueItem& a, const CatalogueItem& b) {
        const bool a_sorted = !a.record->ui_sort.empty();
        const bool b_sorted = !b.record->ui_sort.empty();
        const std::string& a_text = a_sorted ? a.record->ui_sort : a.record->type_name;
        const std::string& b_text = b_sorted ? b.record->ui_sort : b.record->type_name;
        return std::tie(a_sorted, a_text, a.record->ordering) < std::tie(b_sorted, b_text, b.record->ordering);
    });
    std::vector<CatalogueOrderEntry> order;
    order.reserve(items.size());
    for (const CatalogueItem& item : items)
        order.push_back(CatalogueOrderEntry{item.position, item.record->id});
    return order;
}

}  // namespace

void index_world_definition_document(const WorldDefinitionAsset& document, const WorldDefinitionHandle& handle,
                                     WorldDefinitionRecordIndex& records, WorldDefinitionSingletonIndex& singletons) {
    index_lists(std::make_integer_sequence<std::uint8_t, kWorldDefinitionRecordListCount>{}, document, handle, records);
    index_list<static_cast<std::uint8_t>(WorldDefinitionRecordKind::MaintenanceDefinitionsBySecondaryId)>(
        document, handle, records);
    index_list<static_cast<std::uint8_t>(WorldDefinitionRecordKind::FacilitiesBySecondaryId)>(document, handle,
                                                                                              records);
    index_list<static_cast<std::uint8_t>(WorldDefinitionRecordKind::StaffBySecondaryId)>(document, handle, records);
    // Keys 1 to 21, then key 0.
    index_singletons(std::make_integer_sequence<std::uint8_t, kWorldDefinitionSingletonCount - 1>{}, document, handle,
                     singletons);
    index_singleton<0>(document, handle, singletons);
}

bool world_definition_load_failure_counts(const engine::Assets<WorldDefinitionAsset>& documents,
                                          engine::AssetId<WorldDefinitionAsset> id) {
    const WorldDefinitionAsset* document = documents.get(id);
    return document != nullptr && document->archive_revision.has_value();
}

void rebuild_world_definition_indexes(const engine::AssetServer& server,
                                      const engine::Assets<WorldDefinitionAsset>& documents, WorldDefinitions& set) {
    // Records and singletons: for each key the last listed document that holds it wins.
    WorldDefinitionRecordIndex records;
    WorldDefinitionSingletonIndex singletons;
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        const WorldDefinitionAsset* document = documents.get(handle);
        if (document == nullptr)
            continue;
        if (document->archive_revision && load_state_of(server, handle) == engine::LoadStateKind::Failed)
            continue;
        index_world_definition_document(*document, handle, records, singletons);
    }

    DocumentIds contributing;
    for (const auto& [key, handle] : records)
        contributing.insert(handle.id());
    for (const auto& [key, handle] : singletons)
        contributing.insert(handle.id());

    // Demand-loaded dependencies, of contributing documents only.
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        const WorldDefinitionAsset* document = documents.get(handle);
        if (document == nullptr || !contributing.contains(handle.id()))
            continue;
        index_demand_loaded_paths(document->texture_paths, WorldDefinitionRecordKind::TexturePaths, handle, records);
        index_demand_loaded_paths(document->model_paths, WorldDefinitionRecordKind::ModelPaths, handle, records);
        index_demand_loaded_paths(document->particle_effect_paths, WorldDefinitionRecordKind::ParticleEffectPaths,
                                  handle, records);
        index_demand_loaded_paths(document->scene_paths, WorldDefinitionRecordKind::ScenePaths, handle, records);
    }

    WorldDefinitionUnlockTargetIndex unlock_targets = build_unlock_target_index(documents, records);
    std::vector<CatalogueOrderEntry> catalogue_order = build_catalogue_order(documents, records);

    // Every present listed document counts, contributing or not.
    std::optional<std::uint16_t> path_width_step_cm;
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        const WorldDefinitionAsset* document = documents.get(handle);
        if (document == nullptr)
            continue;
        for (const PathDefinition& path : document->paths) {
            const auto half = static_cast<std::uint16_t>(path.width_cm / 2);
            path_width_step_cm = std::min(path_width_step_cm.value_or(half), half);
        }
    }

    // Keep what contributes, and what may still contribute once loaded.
    std::erase_if(set.document_handles, [&](const WorldDefinitionHandle& handle) {
        return !contributing.contains(handle.id()) && is_finished(load_state_of(server, handle));
    });

    if (catalogue_order != set.catalogue_order || unlock_targets != set.unlock_target_index)
        ++set.catalogue_revision;

    set.record_index = std::move(records);
    set.singleton_index = std::move(singletons);
    set.unlock_target_index = std::move(unlock_targets);
    set.catalogue_order = std::move(catalogue_order);
    set.path_width_step_cm = path_width_step_cm.value_or(0);
    set.documents_incomplete = std::any_of(set.document_handles.begin(), set.document_handles.end(),
                                           [&](const WorldDefinitionHandle& handle) { return !documents.get(handle); });
    set.load_in_flight = false;
    set.set_ready = true;
}

bool build_world_definition_set(const engine::AssetServer& server,
                                const engine::Assets<WorldDefinitionAsset>& documents, bool documents_changed,
                                bool failure_counted, WorldDefinitions& set) {
    if (!set.load_in_flight) {
        if (!documents_changed && !failure_counted)
            return false;
        rebuild_world_definition_indexes(server, documents, set);
        return true;
    }

    if (set.load_task) {
        std::optional<std::vector<WorldDefinitionHandle>> handles = set.load_task->poll();
        if (!handles)
            return true;
        set.document_handles = std::move(*handles);
        set.load_task.reset();
    }
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        if (!is_finished(load_state_of(server, handle)))
            return true;
    }
    // A document whose reload failed keeps its earlier contents and revision and will not catch up before the next
    // refresh; it is not waited for, so that one broken document cannot hold the whole set back.
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        const WorldDefinitionAsset* document = documents.get(handle);
        if (document == nullptr || !document->archive_revision || document->archive_revision == set.loaded_revision)
            continue;
        if (load_state_of(server, handle) != engine::LoadStateKind::Failed)
            return true;
    }
    for (const WorldDefinitionHandle& handle : set.document_handles) {
        const WorldDefinitionAsset* document = documents.get(handle);
        if (document == nullptr || !document->archive_revision ||
            load_state_of(server, handle) != engine::LoadStateKind::Failed)
            continue;
        const engine::LoadState state = server.load_state(handle.id().untyped());
        const engine::AssetPath* path = handle.path();
        engine::log::warn(kLogTarget, "world-definition document failed to reload; the set is built without it",
                          {{"path", path ? path->to_string() : std::string()},
                           {"error", state.error ? state.error->message() : std::string()}});
    }
    rebuild_world_definition_indexes(server, documents, set);
    return true;
}

}  // namespace kelvane_game_assets::world_definitions
