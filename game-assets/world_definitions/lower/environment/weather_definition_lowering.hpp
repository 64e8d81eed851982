// Weather definitions: how long a spell of a weather lasts, how strong the wind blows, how it scales light and fog,
// which sound plays and how it changes animal welfare. They come from separate weather documents or are written
// inside an environment definition; both give the same record. An authored particle effect is refused: a weather
// effect must name both the effect asset and its emitter, which these documents cannot.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// A weather document (inheritance-aware properties) appended to the fragment's weather list.
tl::expected<void, WorldDefinitionLoweringError> lower_weather_definition(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment);

// A "weatherDefinition" element written inside an environment, from its own attributes; errors carry the
// placeholder path.
tl::expected<WeatherDefinition, WorldDefinitionLoweringError> lower_inline_weather_definition(
    const source_document::OrderedSourceElement& element, const DefinitionId& environment_id);

}  // namespace kelvane_game_assets::world_definitions::lower
