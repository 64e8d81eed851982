// Reflection of field-less enumerations: paths and variants from the compiler's names, building and applying
// dynamic values, and the registry's lookups and type data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/reflect/reflect.hpp"
#include "engine/reflect/type_registry.hpp"

namespace reflect_fixture::weather {
enum class Weather : std::uint8_t { Sunny, Rain, HeavySnow };
}  // namespace reflect_fixture::weather

namespace reflect_fixture_other {
enum class Weather { Fog };
}  // namespace reflect_fixture_other

enum class GlobalLevel { Low };

namespace {

using engine::DynamicValue;
using engine::ReflectApplyError;
using engine::ReflectKind;
using reflect_fixture::weather::Weather;

TEST(TypeInfo, NamesTheTypeItsModuleItsLibraryAndItsVariants) {
    const engine::TypeInfo& info = engine::reflected_type_info<Weather>();
    EXPECT_EQ(info.kind(), ReflectKind::Enum);
    EXPECT_EQ(info.id(), engine::type_id<Weather>());
    EXPECT_EQ(info.type_path(), "reflect_fixture::weather::Weather");
    EXPECT_EQ(info.short_path(), "Weather");
    EXPECT_EQ(info.module_path(), "reflect_fixture::weather");
    EXPECT_EQ(info.library_name(), "reflect_fixture");
    const std::vector<engine::VariantInfo> variants = {{"Sunny", 0}, {"Rain", 1}, {"HeavySnow", 2}};
    EXPECT_EQ(std::vector<engine::VariantInfo>(info.variants().begin(), info.variants().end()), variants);
    ASSERT_NE(info.variant("HeavySnow"), nullptr);
    EXPECT_EQ(info.variant("HeavySnow")->index, 2u);
    EXPECT_EQ(info.variant("heavysnow"), nullptr);
    EXPECT_EQ(info.variant_at(3), nullptr);
    EXPECT_EQ(info.variant_path(*info.variant_at(1)), "reflect_fixture::weather::Weather::Rain");

    const engine::TypeInfo& global = engine::reflected_type_info<GlobalLevel>();
    EXPECT_EQ(global.type_path(), "GlobalLevel");
    EXPECT_EQ(global.module_path(), std::nullopt);
    EXPECT_EQ(global.library_name(), std::nullopt);
}

TEST(TypeInfo, ThePathsOfAGenericTypeSplitOutsideItsArguments) {
    const engine::TypeInfo info(7, "engine::State<reflect_fixture::weather::Weather>", ReflectKind::Struct);
    EXPECT_EQ(info.short_path(), "State<Weather>");
    EXPECT_EQ(info.module_path(), "engine");
    EXPECT_EQ(info.library_name(), "engine");
}

TEST(Reflect, DynamicValuesBuildAndApplyByExactVariantName) {
    EXPECT_EQ(engine::to_dynamic(Weather::Rain), DynamicValue::enumeration("Rain"));
    EXPECT_EQ(engine::from_reflect<Weather>(DynamicValue::enumeration("HeavySnow")), Weather::HeavySnow);
    EXPECT_EQ(engine::from_reflect<Weather>(DynamicValue::enumeration("rain")), std::nullopt);
    EXPECT_EQ(engine::from_reflect<Weather>(DynamicValue{ReflectKind::Struct, "Rain"}), std::nullopt);

    struct Case {
        DynamicValue value;
        std::optional<ReflectApplyError::Kind> error;
        Weather after;
        std::string message;
    };
    const Case cases[] = {
        {DynamicValue::enumeration("HeavySnow"), std::nullopt, Weather::HeavySnow, ""},
        {DynamicValue::enumeration("Rain"), std::nullopt, Weather::Rain, ""},
        {DynamicValue::enumeration("Hail"), ReflectApplyError::Kind::UnknownVariant, Weather::Rain,
         "variant `Hail` does not exist on `reflect_fixture::weather::Weather`"},
        {DynamicValue{ReflectKind::Struct, {}}, ReflectApplyError::Kind::MismatchedKinds, Weather::Rain,
         "kind mismatch: expected enum, received struct"},
        {DynamicValue{ReflectKind::TupleStruct, "Sunny"}, ReflectApplyError::Kind::MismatchedKinds, Weather::Rain,
         "kind mismatch: expected enum, received tuple struct"},
    };
    Weather weather = Weather::Rain;
    for (const Case& c : cases) {
        auto applied = engine::apply_reflect(weather, c.value);
        EXPECT_EQ(applied.has_value(), !c.error) << c.value.variant_name;
        if (!applied) {
            EXPECT_EQ(applied.error().kind, *c.error);
            EXPECT_EQ(applied.error().message(), c.message);
        }
        EXPECT_EQ(weather, c.after) << c.value.variant_name;
    }
}

TEST(TypeRegistry, FindsRegisteredTypesByIdPathAndUnambiguousShortPath) {
    engine::App app;
    app.add_plugins(engine::MinimalPlugins{});
    engine::register_type<Weather>(app);
    engine::register_type<Weather>(app);  // a second registration keeps the first
    engine::register_type<reflect_fixture_other::Weather>(app);
    engine::register_type<GlobalLevel>(app);
    const auto& registry = app.world().resource<engine::TypeRegistry>();

    const engine::TypeRegistration* weather = registry.get(engine::type_id<Weather>());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(registry.get_with_type_path("reflect_fixture::weather::Weather"), weather);
    EXPECT_EQ(registry.get_with_type_path("Weather"), nullptr);
    EXPECT_EQ(registry.get_with_short_path("Weather"), nullptr);  // two types carry it
    EXPECT_EQ(registry.get_with_short_path("GlobalLevel"), registry.get(engine::type_id<GlobalLevel>()));
    EXPECT_EQ(registry.get(engine::type_id<int>()), nullptr);
}

TEST(TypeRegistry, TypeDataBuildsAndViewsValuesWithoutTheirType) {
    engine::TypeRegistry registry;
    registry.register_type<Weather>();
    const engine::TypeId id = engine::type_id<Weather>();

    const auto* from_reflect = registry.data<engine::ReflectFromReflect>(id);
    ASSERT_NE(from_reflect, nullptr);
    auto built = from_reflect->from_reflect(DynamicValue::enumeration("Rain"));
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(std::any_cast<Weather>(*built), Weather::Rain);
    EXPECT_FALSE(from_reflect->from_reflect(DynamicValue::enumeration("Fog")).has_value());

    const auto* from_ptr = registry.data<engine::ReflectFromPtr>(id);
    ASSERT_NE(from_ptr, nullptr);
    EXPECT_EQ(from_ptr->type, id);
    Weather weather = Weather::Sunny;
    void* erased = &weather;
    EXPECT_EQ(from_ptr->as_dynamic(erased), DynamicValue::enumeration("Sunny"));
    EXPECT_TRUE(from_ptr->apply(erased, DynamicValue::enumeration("HeavySnow")).has_value());
    EXPECT_EQ(weather, Weather::HeavySnow);
    EXPECT_FALSE(from_ptr->apply(erased, DynamicValue::enumeration("Fog")).has_value());
    EXPECT_EQ(weather, Weather::HeavySnow);

    // Type data of the program's own kinds are added to a registration the same way.
    struct Forecast {
        int days;
    };
    registry.get_mut(id)->insert(Forecast{3});
    EXPECT_EQ(registry.data<Forecast>(id)->days, 3);
    EXPECT_EQ(registry.data<Forecast>(engine::type_id<int>()), nullptr);
}

}  // namespace
