// Two small conversions shared by the environment lowerings: the key under which an environment's light, fog and
// sky documents meet (computed from any of their paths), and the class word of an ambient spawn. Pure; any task.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The stem of the path's last "/"-separated piece with every trailing "_fog", then "lights", then "Lights" removed
// ("default" when nothing is left), as a source key's stable id. Never fails.
DefinitionId light_rig_key_of_path(std::string_view path);

// "air", "ground" or "water" in normal key form; "unknown ambient class {word}" otherwise.
tl::expected<AmbientClass, WorldDefinitionLoweringError> parse_ambient_class(std::string_view word);

}  // namespace kelvane_game_assets::world_definitions::lower
