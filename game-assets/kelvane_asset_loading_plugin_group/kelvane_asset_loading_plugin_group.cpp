#include "game-assets/kelvane_asset_loading_plugin_group/kelvane_asset_loading_plugin_group.hpp"

#include "game-assets/animation/animation_asset_loading_plugin.hpp"
#include "game-assets/audio/audio_asset_plugin.hpp"
#include "game-assets/behavior/behavior_document_asset_plugin.hpp"
#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"
#include "game-assets/localization/localization_asset_plugin.hpp"
#include "game-assets/lua_script/lua_script_asset_loading_plugin.hpp"
#include "game-assets/material/material_asset_plugin.hpp"
#include "game-assets/model/native_model_asset_loading.hpp"
#include "game-assets/scene_prefab/scene_prefab_asset_plugin.hpp"
#include "game-assets/species/species_asset_plugin.hpp"
#include "game-assets/terrain/terrain_asset_plugin.hpp"
#include "game-assets/texture/texture_asset_plugin.hpp"
#include "game-assets/ui_document/ui_document_asset_plugin.hpp"
#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_plugin.hpp"

namespace kelvane_game_assets::kelvane_asset_loading_plugin_group {

engine::PluginGroupBuilder KelvaneAssetLoadingPluginGroup::build() {
    engine::PluginGroupBuilder group(
        "kelvane_game_assets::kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup");
    group.add(kelvane_game_assets::animation::AnimationAssetLoadingPlugin{})
        .add(kelvane_game_assets::audio::AudioAssetPlugin{})
        .add(kelvane_game_assets::behavior::BehaviorDocumentAssetPlugin{})
        .add(kelvane_game_assets::effect::ParticleEffectAssetAndRuntimePlugin{})
        .add(kelvane_game_assets::localization::LocalizationAssetPlugin{})
        .add(kelvane_game_assets::lua_script::LuaScriptAssetLoadingPlugin{})
        .add(kelvane_game_assets::material::MaterialAssetPlugin{})
        .add(kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetPlugin{})
        .add(kelvane_game_assets::scene_prefab::ScenePrefabAssetPlugin{})
        .add(kelvane_game_assets::species::SpeciesAssetPlugin{})
        .add(kelvane_game_assets::terrain::TerrainAssetPlugin{})
        .add(kelvane_game_assets::world_definitions::WorldDefinitionAssetPlugin{})
        .add(kelvane_game_assets::world_scenario::WorldScenarioDocumentAssetPlugin{})
        .add(kelvane_game_assets::ui_document::UiDocumentAssetPlugin{})
        .add(kelvane_game_assets::texture::TextureAssetPlugin{});
    return group;
}

}  // namespace kelvane_game_assets::kelvane_asset_loading_plugin_group
