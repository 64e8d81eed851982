#include <gtest/gtest.h>

#include "engine/app/plugins.hpp"
#include "engine/app/state.hpp"
#include "engine/reflect/type_registry.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"

namespace {

using namespace kelvane_game_assets::application_lifecycle;

TEST(GamePhase, IsOneByteNumberedInDeclarationOrderAndReflectedUnderItsPath) {
    static_assert(sizeof(GamePhase) == 1);
    EXPECT_EQ(GamePhase{}, GamePhase::Boot);
    const engine::TypeInfo& info = engine::reflected_type_info<GamePhase>();
    EXPECT_EQ(info.type_path(), "kelvane_game_assets::application_lifecycle::GamePhase");
    EXPECT_EQ(info.short_path(), "GamePhase");
    EXPECT_EQ(info.module_path(), "kelvane_game_assets::application_lifecycle");
    EXPECT_EQ(info.library_name(), "kelvane_game_assets");
    EXPECT_EQ(info.kind(), engine::ReflectKind::Enum);
    const std::pair<GamePhase, const char*> cases[] = {{GamePhase::Boot, "Boot"},
                                                       {GamePhase::MainMenu, "MainMenu"},
                                                       {GamePhase::MapSelection, "MapSelection"},
                                                       {GamePhase::Loading, "Loading"},
                                                       {GamePhase::InGame, "InGame"}};
    ASSERT_EQ(info.variants().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(cases[i].first), i);
        EXPECT_EQ(engine::enum_name(cases[i].first), cases[i].second);
        EXPECT_EQ(info.variants()[i], (engine::VariantInfo{cases[i].second, i}));
        EXPECT_EQ(info.variant_path(info.variants()[i]),
                  std::string("kelvane_game_assets::application_lifecycle::GamePhase::") + cases[i].second);
    }
}

TEST(GamePhase, ReflectedValuesBuildAndApplyByExactVariantName) {
    using engine::DynamicValue;
    EXPECT_EQ(engine::from_reflect<GamePhase>(DynamicValue::enumeration("InGame")), GamePhase::InGame);
    EXPECT_EQ(engine::from_reflect<GamePhase>(DynamicValue::enumeration("ingame")), std::nullopt);
    EXPECT_EQ(engine::from_reflect<GamePhase>(DynamicValue{engine::ReflectKind::Struct, "InGame"}), std::nullopt);

    GamePhase phase = GamePhase::Loading;
    auto unknown = engine::apply_reflect(phase, DynamicValue::enumeration("Paused"));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().kind, engine::ReflectApplyError::Kind::UnknownVariant);
    EXPECT_EQ(unknown.error().type_path, "kelvane_game_assets::application_lifecycle::GamePhase");
    EXPECT_EQ(unknown.error().variant_name, "Paused");
    EXPECT_EQ(phase, GamePhase::Loading);

    auto mismatch = engine::apply_reflect(phase, DynamicValue{engine::ReflectKind::Struct, {}});
    ASSERT_FALSE(mismatch.has_value());
    EXPECT_EQ(mismatch.error().kind, engine::ReflectApplyError::Kind::MismatchedKinds);
    EXPECT_EQ(mismatch.error().message(), "kind mismatch: expected enum, received struct");
    EXPECT_EQ(phase, GamePhase::Loading);

    EXPECT_TRUE(engine::apply_reflect(phase, DynamicValue::enumeration("Loading")).has_value());
    EXPECT_EQ(phase, GamePhase::Loading);
    EXPECT_TRUE(engine::apply_reflect(phase, DynamicValue::enumeration("MainMenu")).has_value());
    EXPECT_EQ(phase, GamePhase::MainMenu);
}

TEST(GamePhase, RegistrationCarriesTheTypeDataToBuildAndViewAPhase) {
    engine::App app;
    app.add_plugins(engine::MinimalPlugins{});
    register_game_phase(app);
    const auto& registry = app.world().resource<engine::TypeRegistry>();
    const engine::TypeRegistration* registration =
        registry.get_with_type_path("kelvane_game_assets::application_lifecycle::GamePhase");
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->type_info().id(), engine::type_id<GamePhase>());

    const auto* from_reflect = registration->data<engine::ReflectFromReflect>();
    ASSERT_NE(from_reflect, nullptr);
    auto built = from_reflect->from_reflect(engine::DynamicValue::enumeration("MapSelection"));
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(std::any_cast<GamePhase>(*built), GamePhase::MapSelection);

    const auto* from_ptr = registration->data<engine::ReflectFromPtr>();
    ASSERT_NE(from_ptr, nullptr);
    GamePhase phase = GamePhase::InGame;
    EXPECT_EQ(from_ptr->as_dynamic(&phase), engine::DynamicValue::enumeration("InGame"));
    auto unknown = from_ptr->apply(&phase, engine::DynamicValue::enumeration("Paused"));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().message(),
              "variant `Paused` does not exist on `kelvane_game_assets::application_lifecycle::GamePhase`");
    EXPECT_EQ(phase, GamePhase::InGame);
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
