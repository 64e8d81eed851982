#include "game-assets/world_definitions/demand_loaded_dependency_loading.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

const DemandLoadedPathTable* table_of(const WorldDefinitionAsset& document, WorldDefinitionRecordKind kind) {
    switch (kind) {
        case WorldDefinitionRecordKind::TexturePaths:
            return &document.texture_paths;
        case WorldDefinitionRecordKind::ModelPaths:
            return &document.model_paths;
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<std::string_view> find_demand_loaded_dependency_path(const BorrowedWorldDefinitions& view,
                                                                   WorldDefinitionRecordKind kind,
                                                                   const DefinitionId& id) {
    if (view.asset_server == nullptr)
        return std::nullopt;
    const auto entry = view.record_index->find(WorldDefinitionIndexKey{static_cast<std::uint8_t>(kind), id});
    if (entry == view.record_index->end())
        return std::nullopt;
    const WorldDefinitionAsset* document = view.documents->get(entry->second);
    const DemandLoadedPathTable* table = document ? table_of(*document, kind) : nullptr;
    if (table == nullptr)
        return std::nullopt;
    const auto found =
        std::lower_bound(table->begin(), table->end(), id,
                         [](const DemandLoadedPath& path, const DefinitionId& wanted) { return path.id < wanted; });
    if (found == table->end() || found->id != id)
        return std::nullopt;
    return std::string_view(found->path);
}

std::optional<engine::Handle<engine::Image>> load_demand_loaded_dependency_texture(const BorrowedWorldDefinitions& view,
                                                                                   const DefinitionId& id) {
    return load_demand_loaded_dependency<engine::Image>(view, WorldDefinitionRecordKind::TexturePaths, id);
}

}  // namespace kelvane_game_assets::world_definitions
