// Animation for an application: the clip and graph assets, the player and target components, and the evaluation
// systems in PostUpdate, in AnimationSystems::Evaluate, before TransformSystems::Propagate so that the frame's
// globals already show the animated pose. Needs AssetPlugin and TransformPlugin added first.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

class AnimationPlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
