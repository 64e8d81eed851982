#include <gtest/gtest.h>

#include "engine/app/plugins.hpp"
#include "engine/app/state.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"

namespace {

using namespace kelvane_game_assets::application_lifecycle;

TEST(GamePhase, IsOneByteNumberedInDeclarationOrderWithItsNames) {
    static_assert(sizeof(GamePhase) == 1);
    const std::pair<GamePhase, const char*> cases[] = {{GamePhase::Boot, "Boot"},
                                                       {GamePhase::MainMenu, "MainMenu"},
                                                       {GamePhase::MapSelection, "MapSelection"},
                                                       {GamePhase::Loading, "Loading"},
                                                       {GamePhase::InGame, "InGame"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(cases[i].first), i);
        EXPECT_EQ(game_phase_name(cases[i].first), cases[i].second);
        EXPECT_EQ(engine::enum_name(cases[i].first), cases[i].second);
    }
    EXPECT_EQ(GamePhase{}, GamePhase::Boot);
}

TEST(GamePhase, ReflectedValuesBuildAndApplyByExactVariantName) {
    using Kind = ReflectedValue::Kind;
    EXPECT_EQ(game_phase_from_reflect({Kind::Enum, "InGame"}), GamePhase::InGame);
    EXPECT_EQ(game_phase_from_reflect({Kind::Enum, "ingame"}), std::nullopt);
    EXPECT_EQ(game_phase_from_reflect({Kind::Struct, "InGame"}), std::nullopt);

    GamePhase phase = GamePhase::Loading;
    auto unknown = apply_reflected_game_phase(phase, {Kind::Enum, "Paused"});
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().kind, GamePhaseReflectError::Kind::UnknownVariant);
    EXPECT_EQ(unknown.error().type_path, "kelvane_game_assets::application_lifecycle::GamePhase");
    EXPECT_EQ(unknown.error().variant_name, "Paused");
    EXPECT_EQ(phase, GamePhase::Loading);

    auto mismatch = apply_reflected_game_phase(phase, {Kind::Struct, ""});
    ASSERT_FALSE(mismatch.has_value());
    EXPECT_EQ(mismatch.error().kind, GamePhaseReflectError::Kind::MismatchedKinds);
    EXPECT_EQ(phase, GamePhase::Loading);

    EXPECT_TRUE(apply_reflected_game_phase(phase, {Kind::Enum, "Loading"}).has_value());
    EXPECT_EQ(phase, GamePhase::Loading);
    EXPECT_TRUE(apply_reflected_game_phase(phase, {Kind::Enum, "MainMenu"}).has_value());
    EXPECT_EQ(phase, GamePhase::MainMenu);
}

TEST(GamePhase, RegistrationStartsInBootAndEntersItAtStartUp) {
    engine::App app;
    app.add_plugins(engine::MinimalPlugins{});
    register_game_phase(app);
    int boot_entries = 0;
    app.add_systems(engine::OnEnter(GamePhase::Boot), [&boot_entries]() { ++boot_entries; });
    app.update();
    EXPECT_EQ(app.world().resource<engine::State<GamePhase>>().get(), GamePhase::Boot);
    EXPECT_EQ(boot_entries, 1);
}

TEST(GamePhaseDeathTest, RegisteringBeforeTheStateFacilityStopsTheProgram) {
    EXPECT_DEATH(
        {
            engine::App app;
            register_game_phase(app);
        },
        "GamePhase was registered before the states plugin was added");
}

}  // namespace
