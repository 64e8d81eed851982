// The catalogue row of a buildable fence in the fence tab: named and pictured by its placement button. Never fails.
// Pure; any task.
#pragma once

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one row offering `subject`, with the name key of the button's "UIHelpInfo" "ids" and the icon of its
// "default" "image" (all-zero when missing); buildable only.
void lower_fence_catalogue_entry(const SourceDefinition& definition,
                                 const source_document::OrderedSourceElement& button,
                                 const kelvane_game_data::stable_id::StableId& subject,
                                 LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
