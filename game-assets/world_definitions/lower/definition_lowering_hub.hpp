// The lowering of one classic definition into the fragment of world-definition records it contributes: a fixed
// chain of feature steps (show manager, elevated curbs, staff, adoption slots, fences and gates, typed-binder paths,
// placement objects, vehicle seats, cloning centres, viewing areas), the classification into a kind and the
// dispatch to that kind's lowering, then the closing steps (developer definitions, catalogue provenance, object
// records). Pure: reads the documents and the index, writes only the fragment it returns; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The definition's fragment, or the first error of any step; nothing of a failed call survives.
tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_source_definition(
    const LoweringContext& context);

}  // namespace kelvane_game_assets::world_definitions::lower
