#include "game-assets/world_definitions/lower/environment/weather_definition_lowering.hpp"

#include <array>
#include <string_view>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::string_view kWeatherEffectRejected =
    "weather effect reference does not identify both the effect asset and its emitter";
constexpr std::array<std::string_view, 2> kEffect = {"effect", "particle"};
constexpr std::array<std::string_view, 2> kAudio = {"audio", "sound"};
constexpr std::array<std::string_view, 2> kInlineId = {"id", "name"};
constexpr std::array<std::string_view, 2> kDurations = {"minimumDurationTicks", "maximumDurationTicks"};

template <class T>
std::span<const std::string_view> one(const T& name) {
    return std::span<const std::string_view>(&name, 1);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_weather_definition(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment) {
    if (read_typed_field_stable_id(definition, kEffect) != DefinitionId{})
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), kWeatherEffectRejected));
    WeatherDefinition weather;
    weather.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    constexpr std::string_view kEnvironment = "environment";
    weather.environment_id = read_typed_field_stable_id(definition, one(kEnvironment));

    const auto durations = read_typed_field_u32_pair(definition, kDurations[0], kDurations[1]);
    if (!durations)
        return tl::unexpected(durations.error());
    weather.minimum_duration_ticks = (*durations)[0];
    weather.maximum_duration_ticks = (*durations)[1];
    const auto wind = read_wind_mps_range(definition);
    if (!wind)
        return tl::unexpected(wind.error());
    weather.minimum_wind_mps = (*wind)[0];
    weather.maximum_wind_mps = (*wind)[1];

    constexpr std::string_view kLight = "lightMultiplier";
    constexpr std::string_view kFog = "fogMultiplier";
    const auto light = read_typed_field_u16_or(definition, one(kLight), 1000);
    if (!light)
        return tl::unexpected(light.error());
    const auto fog = read_typed_field_u16_or(definition, one(kFog), 1000);
    if (!fog)
        return tl::unexpected(fog.error());
    weather.light_multiplier_permille = *light;
    weather.fog_multiplier_permille = *fog;
    weather.audio_id = read_typed_field_stable_id(definition, kAudio);
    constexpr std::string_view kWelfare = "welfareDelta";
    if (const auto text = find_inherited_source_property(definition, kWelfare)) {
        const auto welfare = parse_typed_field_i16(*text, definition.document(), definition.element(), kWelfare);
        if (!welfare)
            return tl::unexpected(welfare.error());
        weather.welfare_delta = *welfare;
    }
    fragment.weather.push_back(weather);
    return {};
}

tl::expected<WeatherDefinition, WorldDefinitionLoweringError> lower_inline_weather_definition(
    const source_document::OrderedSourceElement& element, const DefinitionId& environment_id) {
    if (read_child_field_stable_id(element, kEffect))
        return tl::unexpected(new_world_definition_document_error(kWeatherEffectRejected));
    WeatherDefinition weather;
    const auto id = read_required_child_field_text(element, kInlineId);
    if (!id)
        return tl::unexpected(id.error());
    weather.id = kelvane_game_data::stable_id::stable_id_from_source_key(*id);
    weather.environment_id = environment_id;

    const auto durations = read_child_field_u32_pair(element, kDurations, {0, 0});
    if (!durations)
        return tl::unexpected(durations.error());
    weather.minimum_duration_ticks = (*durations)[0];
    weather.maximum_duration_ticks = (*durations)[1];
    struct F32Field {
        std::string_view name;
        float* into;
    };
    for (const F32Field& field : {F32Field{"minimumWindMps", &weather.minimum_wind_mps},
                                  F32Field{"maximumWindMps", &weather.maximum_wind_mps}}) {
        const auto value = read_child_field_f32(element, one(field.name), 0.0F);
        if (!value)
            return tl::unexpected(value.error());
        *field.into = *value;
    }
    struct U16Field {
        std::string_view name;
        std::uint16_t* into;
    };
    for (const U16Field& field : {U16Field{"lightMultiplier", &weather.light_multiplier_permille},
                                  U16Field{"fogMultiplier", &weather.fog_multiplier_permille}}) {
        const auto value = read_child_field_u16(element, one(field.name), 1000);
        if (!value)
            return tl::unexpected(value.error());
        *field.into = *value;
    }
    weather.audio_id = read_child_field_stable_id(element, kAudio).value_or(DefinitionId{});
    constexpr std::string_view kWelfare = "welfareDelta";
    const auto welfare = read_child_field_i16(element, one(kWelfare), 0);
    if (!welfare)
        return tl::unexpected(welfare.error());
    weather.welfare_delta = *welfare;
    return weather;
}

}  // namespace kelvane_game_assets::world_definitions::lower
