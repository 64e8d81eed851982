#include "game-assets/localization/localization_asset_plugin.hpp"

namespace kelvane_game_assets::localization {

void LocalizationAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::localization
