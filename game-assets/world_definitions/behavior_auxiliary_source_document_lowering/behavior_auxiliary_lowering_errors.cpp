#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

namespace kelvane_game_assets::world_definitions {

std::string render_behavior_auxiliary_error_kind(const BehaviorAuxiliaryErrorKind& /*kind*/) {
    return {};
}

}  // namespace kelvane_game_assets::world_definitions
