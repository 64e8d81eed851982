// Animation sets and classic key-frame clip sources: their asset types and the completion of the clips that
// sets wait for.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::animation {

class AnimationAssetLoadingPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace kelvane_game_assets::animation
