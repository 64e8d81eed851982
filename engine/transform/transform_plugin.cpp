#include "engine/transform/transform_plugin.hpp"

#include "engine/transform/transform_propagation.hpp"
#include "engine/transform/visibility_propagation.hpp"

namespace engine {

void TransformPlugin::build(App& app) {
    World& world = app.world();
    world.register_component<Transform>();
    world.register_component<GlobalTransform>();
    world.register_component<Visibility>();
    world.register_component<InheritedVisibility>();
    world.set_on_add<Transform>(insert_global_transform);
    world.set_on_add<Visibility>(insert_inherited_visibility);

    app.configure_sets(PostUpdate, sets(TransformSystems::Propagate, VisibilitySystems::Inherited).chain());
    app.add_systems(PostUpdate, system(propagate_transforms).in_set(TransformSystems::Propagate));
    app.add_systems(PostUpdate, system(propagate_visibility).in_set(VisibilitySystems::Inherited));
}

}  // namespace engine
