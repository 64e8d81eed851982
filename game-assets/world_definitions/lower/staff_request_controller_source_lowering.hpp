// Staff request controllers of an object: the controllers inside its binders and those of its declared types, a
// derived binder hiding a base binder of the same name and a "suppressed" controller cutting off inherited ones.
#pragma once

#include <vector>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one record per controller, in collection order; errors blame the lowered definition.
tl::expected<void, WorldDefinitionLoweringError> lower_staff_request_controllers(
    const SourceDefinition& definition, std::vector<StaffRequestControllerDefinition>& controllers);

}  // namespace kelvane_game_assets::world_definitions::lower
