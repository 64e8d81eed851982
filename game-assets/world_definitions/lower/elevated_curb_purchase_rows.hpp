// The catalogue row of an elevated curb: a concrete typed binder declaring "elevatedcurb", placed through a toggle
// button with the elevated-curb placement template, offered in the paths tab. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends at most one row; other and abstract definitions add nothing. "elevated-curb purchase row has no default
// icon" or "elevated-curb purchase row uses unsupported template {template}" otherwise.
tl::expected<void, WorldDefinitionLoweringError> lower_elevated_curb_purchase_row(const SourceDefinition& definition,
                                                                                  LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
