// The program's 41 gameplay plugins, added together in their fixed order after the engine's plugins, the physics
// plugins and the asset loading group.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game::kelvane_game_plugin_group {

class KelvaneGamePluginGroup final : public engine::PluginGroup {
public:
    engine::PluginGroupBuilder build() override;
};

}  // namespace kelvane_game::kelvane_game_plugin_group
