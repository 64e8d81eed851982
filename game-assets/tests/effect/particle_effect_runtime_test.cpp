// The particle runtime systems that follow a live effect instance: its per-frame clock and the release of point
// emitters' lifetimes.
#include <gtest/gtest.h>

#include "engine/app/time.hpp"
#include "engine/particles/particle_effect_time_step.hpp"
#include "game-assets/effect/effect_runtime_types.hpp"
#include "game-assets/effect/explicit_particle_emission.hpp"
#include "game-assets/effect/live_particle_effect_instance.hpp"
#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using namespace kelvane_game_assets::effect;
using engine::ParticleEffectTimeStep;
using kelvane_testing::harness::kHeadlessFrameNs;

constexpr float kFrameSeconds = static_cast<float>(kHeadlessFrameNs) / 1e9f;

// The plugin registers its asset loader too, so the application has an installation as its asset source.
struct RuntimeApp {
    game_assets_test::TestInstallation installation;
    game_assets_test::AssetTestApp assets{installation};
    RuntimeApp() { assets.app().add_plugins(ParticleEffectAssetAndRuntimePlugin{}); }
    engine::World& world() { return assets.world(); }
    void update(std::uint32_t count = 1) { assets.update(count); }
};

TEST(ParticleEffectClock, EachEffectFollowsItsClock) {
    RuntimeApp app;
    const engine::Entity game_time = app.world().spawn(LiveParticleEffectInstance{true}, ParticleEffectTimeStep{});
    const engine::Entity wall_time = app.world().spawn(LiveParticleEffectInstance{false}, ParticleEffectTimeStep{});
    const engine::Entity not_live = app.world().spawn(ParticleEffectTimeStep{7.0f});
    app.update(2);
    EXPECT_FLOAT_EQ(app.world().get<ParticleEffectTimeStep>(game_time)->seconds, kFrameSeconds);
    EXPECT_FLOAT_EQ(app.world().get<ParticleEffectTimeStep>(wall_time)->seconds, kFrameSeconds);

    app.world().resource_mut<engine::Time<engine::Virtual>>().write().pause();
    app.update(2);
    EXPECT_EQ(app.world().get<ParticleEffectTimeStep>(game_time)->seconds, 0.0f);
    EXPECT_FLOAT_EQ(app.world().get<ParticleEffectTimeStep>(wall_time)->seconds, kFrameSeconds);
    EXPECT_EQ(app.world().get<ParticleEffectTimeStep>(not_live)->seconds, 7.0f);
}

TEST(PointEmitterLifetime, ANewLiveInstanceOfAPointEmitterLosesItsLifetime) {
    RuntimeApp app;
    const engine::Entity emitter = app.world().spawn(ParticleEffectPointEmitter{}, FiniteEffectInstanceLifetime{});
    const engine::Entity ordinary = app.world().spawn(FiniteEffectInstanceLifetime{});
    app.update();
    EXPECT_TRUE(app.world().has<FiniteEffectInstanceLifetime>(emitter));

    app.world().insert(emitter, LiveParticleEffectInstance{});
    app.world().insert(ordinary, LiveParticleEffectInstance{});
    app.update();
    EXPECT_FALSE(app.world().has<FiniteEffectInstanceLifetime>(emitter));
    EXPECT_TRUE(app.world().has<FiniteEffectInstanceLifetime>(ordinary));

    // Restored while the instance stays: a change of the instance does not select it again, a new insert does.
    app.world().insert(emitter, FiniteEffectInstanceLifetime{});
    app.world().get_mut<LiveParticleEffectInstance>(emitter).write().uses_virtual_time = true;
    app.update();
    EXPECT_TRUE(app.world().has<FiniteEffectInstanceLifetime>(emitter));
    app.world().remove<LiveParticleEffectInstance>(emitter);
    app.world().insert(emitter, LiveParticleEffectInstance{});
    app.update();
    EXPECT_FALSE(app.world().has<FiniteEffectInstanceLifetime>(emitter));
}

}  // namespace
