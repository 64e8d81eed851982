// The error of converting a classic particle-system document into a particle effect.
#pragma once

#include <string>

namespace kelvane_game_assets::effect {

struct ParticleSystemSourceConversionError {
    std::string particle_system_asset_path;
    // The document node being converted; may be empty.
    std::string source_node_description;
    std::string conversion_failure;

    // "<path> (<node>): <failure>".
    std::string display() const;
    // "ParticleSystemSourceConversionError { particle_system_asset_path: \"...\", ... }".
    std::string debug() const;

    friend bool operator==(const ParticleSystemSourceConversionError&,
                           const ParticleSystemSourceConversionError&) = default;
};

}  // namespace kelvane_game_assets::effect
