// The world-definition assembly: one definition set and the path asked for become one checked world definition.
// The set is indexed once; the definitions of the requested document are lowered by the hub into fragments, which
// are merged in key order with the set-wide records (tranquilliser mode, viewing-area slots, show-platform upgrades,
// initial locations, terrain detail placement, show intervals, help entries) and the request's compiled tricks and
// fossil placement; then unbound definitions, duplicate ids and the singletons resolved outside the fragments are
// settled. All or nothing. Pure; any task.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The nested definition types indexed under their "name" alone.
inline constexpr std::array<std::string_view, 3> kNestedDefinitionTypes = {"FAFirstPersonMode", "FAPhotoMode",
                                                                           "FASuperStaffMode"};

// `requested_path` is the lower-case lookup key of the document asked for; `model_scenes` resolves model and actor
// references for every lowering below; `catalogue_source` goes into every catalogue row. The first error of any
// step is the result: among the assembly's own, "duplicate resolved TerrDeformationUI tank edit policy",
// "show platform must define both purchasecanopy and purchaseTV transactions" (any of the four prices missing) and
// "{count} source roots/facts have no typed world-definition binding: {descriptions}" (type names in key order, each
// followed by the lowering's own message in parentheses when it is not the plain unbound one). The definitions
// that the simulation timing, cleanliness policy, ground viewing and zoo admission come from may repeat them: the
// last in key order wins.
tl::expected<WorldDefinitionAsset, WorldDefinitionLoweringError> lower_world_definition_tables(
    std::span<const source_document::OrderedSourceDocument* const> documents, std::string_view requested_path,
    const BehaviorAuxiliaryDefinitions& auxiliary, const ModelSceneTable& model_scenes,
    std::array<std::uint64_t, 2> catalogue_source);

}  // namespace kelvane_game_assets::world_definitions::lower
