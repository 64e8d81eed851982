// The fifteen asset plugins of the classic formats, added together in their fixed order before the game plugins.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::kelvane_asset_loading_plugin_group {

class KelvaneAssetLoadingPluginGroup final : public engine::PluginGroup {
public:
    engine::PluginGroupBuilder build() override;
};

}  // namespace kelvane_game_assets::kelvane_asset_loading_plugin_group
