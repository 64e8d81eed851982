#include "engine/animation/animation_plugin.hpp"

#include "engine/animation/animation_evaluation.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/transform/transform_propagation.hpp"

namespace engine {

void AnimationPlugin::build(App& app) {
    init_asset<AnimationClip>(app);
    init_asset<AnimationGraph>(app);
    World& world = app.world();
    world.register_component<AnimationPlayer>();
    world.register_component<AnimationGraphHandle>();
    world.register_component<AnimationTarget>();
    world.register_component<MorphWeights>();

    app.configure_sets(PostUpdate, sets(AnimationSystems::Evaluate).before(TransformSystems::Propagate));
    app.add_systems(PostUpdate,
                    systems(advance_animations, animate_targets).chain().in_set(AnimationSystems::Evaluate));
}

}  // namespace engine
