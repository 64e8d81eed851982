// Classic particle effects: the particle effect asset type with its loader, and the runtime that keeps effect
// instances going (among its systems, the release of point-emitter lifetimes and the per-frame clock of every live
// effect).
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::effect {

class ParticleEffectAssetAndRuntimePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::effect
