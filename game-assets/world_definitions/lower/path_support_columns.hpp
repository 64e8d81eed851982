// The support column a path names in an entity-data attribute ("s_supportTypes" for straight pieces,
// "s_curveSupportType" for curved ones): the support definition keyed by the value, lowered with its top piece
// "TopPiece1". Pure; any task.
#pragma once

#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// None when the attribute is absent or blank; "unresolved path support {value}" when no definition has that key.
tl::expected<std::optional<ExpandoColumn>, WorldDefinitionLoweringError> resolve_path_support_column(
    const SourceDefinition& definition, const ModelSceneTable& model_scene_table, std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
