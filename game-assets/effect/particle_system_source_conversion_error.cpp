#include "game-assets/effect/particle_system_source_conversion_error.hpp"

#include <fmt/format.h>

#include "game-assets/diagnostics/debug_text.hpp"

namespace kelvane_game_assets::effect {

std::string ParticleSystemSourceConversionError::display() const {
    return fmt::format("{} ({}): {}", particle_system_asset_path, source_node_description, conversion_failure);
}

std::string ParticleSystemSourceConversionError::debug() const {
    return fmt::format(
        "ParticleSystemSourceConversionError {{ particle_system_asset_path: {}, source_node_description: {}, "
        "conversion_failure: {} }}",
        diagnostics::quoted_debug_text(particle_system_asset_path),
        diagnostics::quoted_debug_text(source_node_description), diagnostics::quoted_debug_text(conversion_failure));
}

}  // namespace kelvane_game_assets::effect
