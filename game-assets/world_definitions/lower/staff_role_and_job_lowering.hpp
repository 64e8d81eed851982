// Authored staff roles (the kind of staff member, its wage, walking speed, steering radius, the jobs it may take and
// its name pool) and staff jobs (the job kind, its duration, radius, priority and the work it does).
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends the role's staff record, or returns the first error and appends nothing. Job bits above bit 12 are
// "staff role contains unknown job capability bits".
tl::expected<void, WorldDefinitionLoweringError> lower_staff_role(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment);

// Appends the job's record, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_staff_job(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
