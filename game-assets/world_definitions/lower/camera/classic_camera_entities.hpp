// The classic camera entities: an overhead camera assembled from a camera component, an input component and a
// frustum; first-person cameras from a perspective camera component with optional driving input and ground fit.
// Values the classic data lacks are fixed. Components are searched in the definition's own element only; errors
// blame the definition's element.
#pragma once

#include <cstdint>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> lower_overhead_camera_entity(
    const SourceDefinition& definition);
tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> lower_first_person_camera_entity(
    const SourceDefinition& definition);

// A classic length in metres as centimetres: rounded half away from zero, clamped to 0..65535 (0 for no number).
std::uint16_t classic_metres_to_clamped_centimetres(float metres);

}  // namespace kelvane_game_assets::world_definitions::lower
