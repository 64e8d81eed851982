#include "game-assets/material/material_asset_types.hpp"

namespace kelvane_game_assets::material {

void MaterialAsset::visit_dependencies(const std::function<void(const engine::UntypedHandle&)>& visit) const {
    for (const auto& referenced : referenced_materials)
        if (referenced && referenced->is_strong())
            visit(referenced->untyped());
}

}  // namespace kelvane_game_assets::material
