// The engine's default plugin group: everything a windowed game needs, in dependency order. Members can be
// configured (`set`) or switched off (`disable`) before the group is added; headless runs switch off the windowing
// event loop and the gamepad plugin and add the schedule runner instead.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

class DefaultPlugins final : public PluginGroup {
public:
    PluginGroupBuilder build() override;
};

}  // namespace engine
