// Particle documents through the asset server: the plugin's loader answers every "psys" request with the clear
// failure of its missing lowering, never with an effect, and times each load.
#include <gtest/gtest.h>

#include <string>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/effect/effect_asset_loading.hpp"
#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::effect;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

TEST(EffectAssetLoader, EveryParticleDocumentFailsClearlyAndIsTimed) {
    TestInstallation installation;
    installation.archive("x300_000.fpk",
                         {{"effects/smoke.psys", "<ParticleSystem name=\"smoke\"/>"}, {"effects/empty.psys", ""}});
    AssetTestApp app(installation);
    app.app().add_plugins(ParticleEffectAssetAndRuntimePlugin{});
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.source());

    const auto& server = app.world().resource<engine::AssetServer>();
    const auto smoke = server.load<ParticleEffectDocumentAsset>("effects/smoke.psys");
    const auto empty = server.load<ParticleEffectDocumentAsset>("Effects\\Empty.psys");
    const auto missing = server.load<ParticleEffectDocumentAsset>("effects/missing.psys");
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        for (const auto* handle : {&smoke, &empty, &missing})
            if (!server.load_state(handle->id().untyped()).is_failed())
                return false;
        return true;
    }));
    for (const auto* handle : {&smoke, &empty}) {
        const engine::LoadState state = server.load_state(handle->id().untyped());
        EXPECT_EQ(state.error->kind, engine::AssetLoadError::Kind::LoaderFailed);
        EXPECT_TRUE(state.error->detail.ends_with(kParticleEffectLoweringUnavailable)) << state.error->detail;
    }
    EXPECT_EQ(server.load_state(missing.id().untyped()).error->kind, engine::AssetLoadError::Kind::NotFound);
    EXPECT_EQ(app.world().resource<engine::Assets<ParticleEffectDocumentAsset>>().size(), 0u);

    // The two documents that reached the loader are counted, though they failed.
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.source());
    ASSERT_EQ(statistics.by_loader.count("particle_effect"), 1u);
    EXPECT_EQ(statistics.by_loader.at("particle_effect").reads, 2u);
}

}  // namespace
