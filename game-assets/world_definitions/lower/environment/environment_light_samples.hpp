// The light of an environment over the day, from separate lights documents, added to the environment entry of the
// document's light-rig key. The legacy form lists, per owner (terrain, objects, water), references to light
// definitions keyed by a time table; the direct form gives, per owner, time-of-day samples (ambient colour and
// shadow) and per light (sun, side, back) its colours, direction and intensity at those samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<void, WorldDefinitionLoweringError> lower_environment_light_samples(const SourceDefinition& definition,
                                                                                 LoweredDefinitionFragment& fragment);

// One entry of a legacy time table: the number of a 't'-numbered attribute and its time.
struct LegacyLightTime {
    std::uint16_t number = 0;
    float time = 0.0F;
};

// The next 't'-numbered attribute of `rest`, which is left after it; others are passed over. A time that is no
// number fails with "invalid legacy light time {text}" (placeholder path).
tl::expected<std::optional<LegacyLightTime>, WorldDefinitionLoweringError> next_legacy_light_time(
    std::span<const source_document::SourceAttribute>& rest);

// What a document lights, from the nearest folder of its path named "terrain" (0), "object(s)" (1), "water" (2) or
// "cloud(s)" (3); the file name itself is not considered.
std::optional<std::uint8_t> light_owner_kind_from_path(std::string_view path);

}  // namespace kelvane_game_assets::world_definitions::lower
