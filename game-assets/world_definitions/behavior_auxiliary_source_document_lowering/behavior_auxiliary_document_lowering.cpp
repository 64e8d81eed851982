#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"

namespace kelvane_game_assets::world_definitions {

tl::expected<BehaviorAuxiliaryDefinitions, BehaviorAuxiliaryErrors> lower_behavior_auxiliary_documents(
    const source_document::OrderedSourceDocument* /*requested*/,
    const source_document::OrderedSourceDocument* /*modes*/) {
    return BehaviorAuxiliaryDefinitions{};
}

}  // namespace kelvane_game_assets::world_definitions
