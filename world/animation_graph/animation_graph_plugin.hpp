// The engine plugin whose build step registers the animation graph.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_world::animation_graph {

class AnimationGraphPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_world::animation_graph
