#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::world_definitions {

DefinitionId fame_threshold_index_id(std::uint16_t threshold) {
    return kelvane_game_data::stable_id::stable_id_from_name(fmt::format("fame-threshold:{}", threshold));
}

}  // namespace kelvane_game_assets::world_definitions
