// The engine plugin whose build step registers animation playback.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_world::animation_playback {

class AnimationPlaybackPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_world::animation_playback
