// The program's asset loaders as the plugin group registers them: names, asset types, extensions and order, the
// reservations that wait for the finish steps, and how the asked asset type keeps loaders of shared extensions
// apart.
#include "game-assets/kelvane_asset_loading_plugin_group/kelvane_asset_loading_plugin_group.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "engine/log/log.hpp"
#include "engine/render/image.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-assets/material/material_asset_types.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/kelvane_asset_loading_plugin_group/asset_load_outcome.hpp"
#include "game-assets/tests/texture/source_image_fixtures.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_and_borrowing_queries.hpp"
#include "game-assets/ui_document/ui_document_asset_types.hpp"

namespace {

using namespace kelvane_game_assets;
using game_assets_test::AssetTestApp;
using game_assets_test::load_outcome;
using game_assets_test::TestInstallation;

// Each extension in every ASCII letter case, bit i of the variant's number upper-casing letter i.
std::vector<std::string> in_every_letter_case(const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    for (const std::string& extension : extensions) {
        for (std::uint32_t variant = 0; variant < (1U << extension.size()); ++variant) {
            std::string spelled = extension;
            for (std::size_t i = 0; i < spelled.size(); ++i)
                if (variant & (1U << i))
                    spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
            out.push_back(spelled);
        }
    }
    return out;
}

struct Row {
    const char* name;
    const char* asset_type;
    std::vector<std::string> extensions;
};

// The loaders in the order the group registers them: each plugin's build step in the group's order, a
// reservation counting at the place it was made. Each name is the loader type's full path, its module included.
const std::vector<Row> kRegistrationOrder = {
    {"kelvane_game_assets::animation::animation_set_source_asset_loading::AnimationSetSourceAssetLoader",
     "kelvane_game_assets::animation::AnimationSetAsset",
     {"tqm", "kfm"}},
    {"kelvane_game_assets::animation::animation_clip_source_asset_loading::AnimationClipSourceAssetLoader",
     "kelvane_game_assets::animation::AnimationClipSourceAsset",
     {"tq", "kf"}},
    {"kelvane_game_assets::audio::audio_document_asset_loader::AudioDocumentAssetLoader",
     "kelvane_game_assets::audio::AudioAsset",
     {"xml"}},
    {"kelvane_game_assets::behavior::behavior_asset_loading::BehaviorDocumentAssetLoader",
     "kelvane_game_assets::behavior::BehaviorDocumentAsset",
     {"beh", "tsk"}},
    {"kelvane_game_assets::effect::effect_asset_loading::EffectAssetLoader",
     "kelvane_game_assets::effect::ParticleEffectDocumentAsset",
     {"psys"}},
    {"kelvane_game_assets::localization::localization_asset_loading::LocalizationAssetLoader",
     "kelvane_game_assets::localization::LocalizationAsset",
     {"xml"}},
    {"kelvane_game_assets::lua_script::lua_script_asset_loading::LuaScriptAssetLoader",
     "kelvane_game_assets::lua_script::LuaScriptAsset",
     // Every letter case, so that the script index's requests for upper-case names find the loader.
     in_every_letter_case({"lua", "bin", "luac"})},
    {"kelvane_game_assets::material::authored_material_asset_loading::MaterialAssetLoader",
     "kelvane_game_assets::material::MaterialAsset",
     {"tqmat"}},
    {"kelvane_game_assets::material::d3d9_effect_source_asset_loading::D3d9EffectSourceAssetLoader",
     "kelvane_game_assets::material::D3d9EffectSourceAsset",
     {"fx", "fxh", "h"}},
    {"kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetLoader",
     "engine::Gltf",
     {"nif", "tqb", "NIF", "TQB"}},
    {"kelvane_game_assets::species::species_asset_loading::SpeciesAssetLoader",
     "kelvane_game_assets::species::SpeciesAsset",
     {"xml"}},
    {"kelvane_game_assets::terrain::terrain_source_asset_loading::TerrainSourceAssetLoader",
     "kelvane_game_assets::terrain::TerrainAsset",
     {"dat"}},
    {"kelvane_game_assets::world_definitions::world_definition_asset_loading::WorldDefinitionAssetLoader",
     "kelvane_game_assets::world_definitions::WorldDefinitionAsset",
     {"xml", "dl", "maxml", "fa2", "trk", "old"}},
    {"kelvane_game_assets::world_scenario::world_scenario_document_loading::WorldScenarioDocumentLoader",
     "kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset",
     {"xml", "fa2"}},
    {"kelvane_game_assets::ui_document::ui_document_asset_loading_and_labeled_subasset_construction::"
     "UiDocumentAssetLoader",
     "kelvane_game_assets::ui_document::UiDocumentAsset",
     {"xml", "fa2", "old"}},
    {"kelvane_game_assets::texture::interactive_texture_metadata_asset_loading::InteractiveTextureMetadataAssetLoader",
     "kelvane_game_assets::texture::interactive_texture_metadata_asset_and_borrowing_queries::"
     "InteractiveTextureMetadataAsset",
     {"bmp", "cur", "dds", "jpg", "jpeg", "png", "tga"}},
    {"kelvane_game_assets::texture::compatible_source_image_asset_loading::CompatibleSourceImageAssetLoader",
     "engine::Image",
     {"fpcur", "fpdds"}},
};

// Registered in the finish steps, reserved in the build steps.
const std::vector<std::string> kFinishedLater = {
    "kelvane_game_assets::animation::animation_clip_source_asset_loading::AnimationClipSourceAssetLoader",
    "kelvane_game_assets::material::authored_material_asset_loading::MaterialAssetLoader",
    "kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetLoader",
    "kelvane_game_assets::terrain::terrain_source_asset_loading::TerrainSourceAssetLoader",
    "kelvane_game_assets::texture::compatible_source_image_asset_loading::CompatibleSourceImageAssetLoader",
};

bool finished_later(const std::string& name) {
    return std::find(kFinishedLater.begin(), kFinishedLater.end(), name) != kFinishedLater.end();
}

// An installation with the group added as start-up adds it: after the engine's asset plugin and image type.
struct GroupApp {
    explicit GroupApp(TestInstallation& installation) : app(installation) {
        engine::init_asset<engine::Image>(app.app());
        app.app().add_plugins(kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
    }
    const engine::AssetServer& server() { return app.world().resource<engine::AssetServer>(); }

    AssetTestApp app;
};

TEST(AssetLoaderRegistration, TheGroupRegistersEveryLoaderInItsFixedOrderWithoutDuplicates) {
    engine::log::CaptureSink logs;
    TestInstallation installation;
    GroupApp group(installation);

    const auto built = group.server().loaders();
    ASSERT_EQ(built.size(), kRegistrationOrder.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        const Row& row = kRegistrationOrder[i];
        EXPECT_EQ(built[i].name, row.name) << i;
        EXPECT_EQ(built[i].asset_type_name, row.asset_type) << row.name;
        EXPECT_EQ(built[i].extensions, row.extensions) << row.name;
        EXPECT_EQ(built[i].registered, !finished_later(row.name)) << row.name;
    }
    group.app.update();
    for (const engine::AssetLoaderInfo& loader : group.server().loaders())
        EXPECT_TRUE(loader.registered) << loader.name;
    EXPECT_FALSE(logs.contains("duplicate asset loader"));
    EXPECT_FALSE(logs.contains("duplicate preregistered asset loader"));
}

TEST(AssetLoaderRegistration, OneXmlPathAskedForAsTwoAssetTypesGoesToTwoLoaders) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"lang/1033/ui.xml", "<r><LOC_STRING _locID=\"ok\">OK</LOC_STRING></r>"}});
    GroupApp group(installation);
    const auto localization = load_outcome<localization::LocalizationAsset>(group.app, "lang/1033/ui.xml");
    const auto document = load_outcome<ui_document::UiDocumentAsset>(group.app, "lang/1033/ui.xml");
    EXPECT_TRUE(localization.loaded) << localization.error;
    EXPECT_EQ(document.error,
              "loader "
              "kelvane_game_assets::ui_document::ui_document_asset_loading_and_labeled_subasset_construction::"
              "UiDocumentAssetLoader failed: cannot load lang/1033/ui.xml: "
              "user-interface document lowering is not available");
}

TEST(AssetLoaderRegistration, NativeModelExtensionsMatchExactly) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"models/lion.nif", "n"}, {"models/lion.tqb", "t"}});
    GroupApp group(installation);
    using Kind = engine::AssetLoadError::Kind;
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"models/lion.nif", Kind::LoaderFailed}, {"models/LION.NIF", Kind::LoaderFailed},
        {"models/lion.TQB", Kind::LoaderFailed}, {"models/lion.Nif", Kind::NoLoader},
        {"models/lion.tQb", Kind::NoLoader},
    };
    for (const auto& c : cases) {
        const auto outcome = load_outcome<engine::Gltf>(group.app, c.path);
        EXPECT_EQ(outcome.kind, c.kind) << c.path << ": " << outcome.error;
        if (c.kind == Kind::LoaderFailed) {
            EXPECT_EQ(outcome.error.rfind(
                          "loader kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetLoader", 0),
                      0u)
                << outcome.error;
        }
    }
}

TEST(AssetLoaderRegistration, AMaterialAskedForBeforeTheFinishStepsWaitsForItsLoader) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"materials/rock.tqmat", "<material/>"}});
    GroupApp group(installation);
    // Built, not yet finished: the material loader is only reserved.
    const auto early = group.server().load<material::MaterialAsset>("materials/rock.tqmat");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(group.server().load_state(early.id().untyped()).is_loading());
    ASSERT_TRUE(group.app.run_until(
        [&](engine::World&) { return !group.server().load_state(early.id().untyped()).is_loading(); }));
    EXPECT_EQ(group.server().load_state(early.id().untyped()).error->detail,
              "loader kelvane_game_assets::material::authored_material_asset_loading::MaterialAssetLoader failed: "
              "cannot load materials/rock.tqmat: "
              "tqmat material conversion is not available");
}

// Stands in for the engine's own loader of plain images, which claims "png" for the engine's image asset.
class PlainImageLoader final : public engine::AssetLoader<engine::Image> {
public:
    std::vector<std::string> extensions() const override { return {"png"}; }
    tl::expected<engine::Image, engine::AssetLoaderError> load(engine::Reader&, const engine::NoSettings&,
                                                               engine::LoadContext&) const override {
        auto image = engine::Image::filled(7, 1, engine::ImageFormat::Rgba8UnormSrgb, {0, 0, 0, 255});
        if (!image)
            return tl::unexpected(engine::AssetLoaderError{"no image"});
        return std::move(*image);
    }
};

TEST(AssetLoaderRegistration, ImagesAndTextureMetadataOfOneFileGoToTheirOwnLoaders) {
    using namespace source_image_fixtures;
    const auto text_of = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    TestInstallation installation;
    installation.archive("a.fpk", {{"ui/icon.png", text_of(png_file(2, 1, pattern_rgba(2, 1, 40)))},
                                   {"textures/rock.dds", text_of(argb_dds(3, 1, pattern_rgba(3, 1, 70)))}});
    GroupApp group(installation);
    engine::register_asset_loader(group.app.app(), PlainImageLoader{});
    const auto& server = group.server();

    using texture::InteractiveTextureMetadataAsset;
    const auto metadata = server.load<InteractiveTextureMetadataAsset>("ui/icon.png");
    const auto image = server.load<engine::Image>("ui/icon.png");
    const auto compatible = server.load<engine::Image>("textures/rock.fpdds");
    ASSERT_TRUE(group.app.run_until([&](engine::World&) {
        return server.is_loaded(metadata.id().untyped()) && server.is_loaded(image.id().untyped()) &&
               server.is_loaded(compatible.id().untyped());
    }));
    const auto& images = group.app.world().resource<engine::Assets<engine::Image>>();
    EXPECT_EQ(
        group.app.world().resource<engine::Assets<InteractiveTextureMetadataAsset>>().get(metadata)->hit_mask.width,
        2u);
    EXPECT_EQ(images.get(image)->width(), 7u);
    EXPECT_EQ(images.get(compatible)->width(), 3u);
}

// Start-up inserts the installation source before the asset plugins; the loaders that copy it cannot be made without.
TEST(AssetLoaderRegistrationDeathTest, RegisteringWithoutTheInstallationSourceStopsNamingIt) {
    EXPECT_DEATH(
        {
            kelvane_testing::harness::HeadlessApp headless;
            headless.app().add_plugins(engine::AssetPlugin());
            engine::init_asset<engine::Image>(headless.app());
            headless.app().add_plugins(kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
        },
        "resource kelvane_game_assets::asset_source::InstallationAssetSource does not exist");
}

}  // namespace
