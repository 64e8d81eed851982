// Turning a dependency id of a world-definition record into a loading asset: the id is looked up in the path table
// of the document the active set indexes it under, and the path is handed to the asset server only when a system
// first asks for it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/handle.hpp"
#include "engine/render/image.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

// The path the indexed document's table of `kind` (TexturePaths or ModelPaths) lists for the id; nothing when the
// view has no asset server, the index holds no (kind, id), the document is not loaded or its table lacks the id.
// Binary search; no allocation. Main thread, from systems.
std::optional<std::string_view> find_demand_loaded_dependency_path(const BorrowedWorldDefinitions& view,
                                                                   WorldDefinitionRecordKind kind,
                                                                   const DefinitionId& id);

// Starts loading the dependency as a `T` and returns its handle, which the caller keeps while it needs the asset.
// Nothing on any miss, or when the stored path is not a valid asset path. Load failures arrive later as the
// engine's asset events.
template <class T>
std::optional<engine::Handle<T>> load_demand_loaded_dependency(const BorrowedWorldDefinitions& view,
                                                               WorldDefinitionRecordKind kind, const DefinitionId& id) {
    const auto path = find_demand_loaded_dependency_path(view, kind, id);
    if (!path)
        return std::nullopt;
    auto asset_path = engine::AssetPath::parse(std::string(*path));
    if (!asset_path)
        return std::nullopt;
    return view.asset_server->load<T>(*asset_path);
}

// A texture named by a record (dependency kind 51), as the engine's image.
std::optional<engine::Handle<engine::Image>> load_demand_loaded_dependency_texture(const BorrowedWorldDefinitions& view,
                                                                                   const DefinitionId& id);

}  // namespace kelvane_game_assets::world_definitions
