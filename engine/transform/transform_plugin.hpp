// Transforms and visibility for an application: the components, the hooks that add the computed components, and
// the propagation systems, in PostUpdate.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

// Registers Transform, GlobalTransform, Visibility and InheritedVisibility, installs the on_add hooks of Transform
// and Visibility, and runs TransformSystems::Propagate, then VisibilitySystems::Inherited, in PostUpdate.
class TransformPlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
