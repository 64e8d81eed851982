#include "game-assets/world_definitions/lower/environment/environment_definition_lowering.hpp"

#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/ambient_spawn_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/environment/sky_layers_and_inline_fog.hpp"
#include "game-assets/world_definitions/lower/environment/weather_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

template <class T>
using Lowered = tl::expected<T, WorldDefinitionLoweringError>;

std::vector<const OrderedSourceElement*> elements_named(const SourceDefinition& definition, std::string_view name) {
    return collect_inherited_source_elements(definition, std::span<const std::string_view>(&name, 1));
}

std::span<const std::string_view> one(const std::string_view& name) {
    return std::span<const std::string_view>(&name, 1);
}

DefinitionId stable_id_or_zero(const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_child_field_stable_id(element, candidates).value_or(DefinitionId{});
}

// Three or four channels, each its own attribute with one default.
template <std::size_t N>
Lowered<std::array<std::uint16_t, N>> read_channels(const OrderedSourceElement& element,
                                                    const std::array<std::string_view, N>& names,
                                                    std::uint16_t default_value) {
    std::array<std::uint16_t, N> channels{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto channel = read_child_field_u16(element, one(names[i]), default_value);
        if (!channel)
            return tl::unexpected(channel.error());
        channels[i] = *channel;
    }
    return channels;
}

constexpr std::array<std::string_view, 3> kColor = {"colorR", "colorG", "colorB"};
constexpr std::array<std::string_view, 2> kDayFraction = {"dayFraction", "time"};

Lowered<std::vector<EnvironmentMapKey>> read_environment_maps(const SourceDefinition& definition) {
    constexpr std::string_view kTime = "time";
    constexpr std::string_view kWaterMap = "waterMap";
    constexpr std::string_view kObjectMap = "objectMap";
    std::vector<EnvironmentMapKey> maps;
    for (const OrderedSourceElement* envmaps : elements_named(definition, "envmaps")) {
        for (const OrderedSourceElement& map : envmaps->child_elements()) {
            if (normalize_source_key(map.name) != "map")
                continue;
            const auto time = read_required_child_field_f32(map, one(kTime));
            if (!time)
                return tl::unexpected(time.error());
            maps.push_back(EnvironmentMapKey{stable_id_or_zero(map, one(kWaterMap)),
                                             stable_id_or_zero(map, one(kObjectMap)), *time});
        }
    }
    return maps;
}

Lowered<std::vector<LightKeyframe>> read_light_keyframes(const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 3> kDirection = {"directionX", "directionY", "directionZ"};
    constexpr std::array<std::int16_t, 3> kStraightDown = {0, -32767, 0};
    constexpr std::array<std::string_view, 2> kIlluminance = {"illuminanceLux", "illuminance"};
    std::vector<LightKeyframe> keyframes;
    for (const OrderedSourceElement* element : elements_named(definition, "lightKeyframe")) {
        LightKeyframe keyframe;
        const auto day_fraction = read_required_child_field_u16(*element, kDayFraction);
        if (!day_fraction)
            return tl::unexpected(day_fraction.error());
        keyframe.day_fraction = *day_fraction;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto axis = read_child_field_i16(*element, one(kDirection[i]), kStraightDown[i]);
            if (!axis)
                return tl::unexpected(axis.error());
            keyframe.direction[i] = *axis;
        }
        const auto color = read_channels(*element, kColor, 65535);
        if (!color)
            return tl::unexpected(color.error());
        keyframe.color = *color;
        const auto illuminance = read_required_child_field_f32(*element, kIlluminance);
        if (!illuminance)
            return tl::unexpected(illuminance.error());
        keyframe.illuminance_lux = *illuminance;
        keyframes.push_back(keyframe);
    }
    return keyframes;
}

Lowered<std::vector<FogKeyframe>> read_fog_keyframes(const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 2> kStart = {"startCm", "start"};
    constexpr std::array<std::string_view, 2> kEnd = {"endCm", "end"};
    std::vector<FogKeyframe> keyframes;
    for (const OrderedSourceElement* element : elements_named(definition, "fogKeyframe")) {
        FogKeyframe keyframe;
        const auto day_fraction = read_required_child_field_u16(*element, kDayFraction);
        if (!day_fraction)
            return tl::unexpected(day_fraction.error());
        keyframe.day_fraction = *day_fraction;
        const auto color = read_channels(*element, kColor, 0);
        if (!color)
            return tl::unexpected(color.error());
        keyframe.color = *color;
        const auto start = read_required_child_field_u32(*element, kStart);
        if (!start)
            return tl::unexpected(start.error());
        keyframe.start_cm = *start;
        const auto end = read_required_child_field_u32(*element, kEnd);
        if (!end)
            return tl::unexpected(end.error());
        keyframe.end_cm = *end;
        keyframes.push_back(keyframe);
    }
    return keyframes;
}

Lowered<std::vector<SkyKeyframe>> read_sky_keyframes(const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 2> kTexture = {"texture", "skyTexture"};
    constexpr std::array<std::string_view, 4> kTint = {"tintR", "tintG", "tintB", "tintA"};
    constexpr std::array<std::string_view, 2> kRotation = {"rotationSnorm", "rotation"};
    std::vector<SkyKeyframe> keyframes;
    for (const OrderedSourceElement* element : elements_named(definition, "skyKeyframe")) {
        SkyKeyframe keyframe;
        const auto day_fraction = read_required_child_field_u16(*element, kDayFraction);
        if (!day_fraction)
            return tl::unexpected(day_fraction.error());
        keyframe.day_fraction = *day_fraction;
        keyframe.texture_id = stable_id_or_zero(*element, kTexture);
        const auto tint = read_channels(*element, kTint, 65535);
        if (!tint)
            return tl::unexpected(tint.error());
        keyframe.tint = *tint;
        const auto rotation = read_child_field_i16(*element, kRotation, 0);
        if (!rotation)
            return tl::unexpected(rotation.error());
        keyframe.rotation_snorm = *rotation;
        keyframes.push_back(keyframe);
    }
    return keyframes;
}

Lowered<std::vector<WeatherTransitionRule>> read_weather_transitions(const SourceDefinition& definition) {
    constexpr std::string_view kFrom = "from";
    constexpr std::string_view kTo = "to";
    constexpr std::string_view kProbability = "probability";
    constexpr std::string_view kTicks = "transitionTicks";
    constexpr std::string_view kMinimum = "minimumDayFraction";
    constexpr std::string_view kMaximum = "maximumDayFraction";
    std::vector<WeatherTransitionRule> rules;
    for (const OrderedSourceElement* element : elements_named(definition, "weatherTransition")) {
        WeatherTransitionRule rule;
        rule.from_weather_id = stable_id_or_zero(*element, one(kFrom));
        rule.to_weather_id = stable_id_or_zero(*element, one(kTo));
        const auto probability = read_required_child_field_u32(*element, one(kProbability));
        if (!probability)
            return tl::unexpected(probability.error());
        rule.probability = *probability;
        const auto ticks = read_required_child_field_u32(*element, one(kTicks));
        if (!ticks)
            return tl::unexpected(ticks.error());
        rule.transition_ticks = *ticks;
        const auto minimum = read_child_field_u16(*element, one(kMinimum), 0);
        if (!minimum)
            return tl::unexpected(minimum.error());
        const auto maximum = read_child_field_u16(*element, one(kMaximum), 65535);
        if (!maximum)
            return tl::unexpected(maximum.error());
        rule.minimum_day_fraction = *minimum;
        rule.maximum_day_fraction = *maximum;
        rules.push_back(rule);
    }
    return rules;
}

// An environment document without a key of its own is indexed under its path. It takes the light-rig key of that
// path instead, the key its lights and fog documents are lowered under, so that they meet in one entry.
DefinitionId environment_id_of(const SourceDefinition& definition) {
    if (definition.entry.is_document_root &&
        definition.key == source_document::normalized_source_path_string(definition.document()))
        return light_rig_key_of_path(definition.document().path);
    return kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
}

template <class T>
void append_to(std::vector<T>& into, std::vector<T>&& from) {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_environment_definition(const SourceDefinition& definition,
                                                                              LoweredDefinitionFragment& fragment) {
    const DefinitionId id = environment_id_of(definition);
    const auto fogs = elements_named(definition, "fog");
    const std::optional<DefinitionId> fog_reference = find_external_fog_reference(fogs);
    auto sky_layer_models = lower_sky_layer_models(definition, elements_named(definition, "skylayers"));
    if (!sky_layer_models)
        return tl::unexpected(sky_layer_models.error());
    append_to(*sky_layer_models, lower_skirt_models(elements_named(definition, "skirtModels")));
    auto fog_keys = lower_inline_fog_programme(definition, fogs);
    if (!fog_keys)
        return tl::unexpected(fog_keys.error());
    auto environment_maps = read_environment_maps(definition);
    if (!environment_maps)
        return tl::unexpected(environment_maps.error());
    auto light_keyframes = read_light_keyframes(definition);
    if (!light_keyframes)
        return tl::unexpected(light_keyframes.error());
    auto fog_keyframes = read_fog_keyframes(definition);
    if (!fog_keyframes)
        return tl::unexpected(fog_keyframes.error());
    auto sky_keyframes = read_sky_keyframes(definition);
    if (!sky_keyframes)
        return tl::unexpected(sky_keyframes.error());

    std::vector<DefinitionId> weather_ids;
    for (const OrderedSourceElement* element : elements_named(definition, "weatherDefinition")) {
        auto weather = lower_inline_weather_definition(*element, id);
        if (!weather)
            return tl::unexpected(weather.error());
        weather_ids.push_back(weather->id);
        fragment.weather.push_back(std::move(*weather));
    }
    auto weather_transitions = read_weather_transitions(definition);
    if (!weather_transitions)
        return tl::unexpected(weather_transitions.error());
    const std::size_t spawns_before = fragment.ambient_spawns.size();
    for (const OrderedSourceElement* element : elements_named(definition, "ambientSpawn"))
        if (auto spawned = lower_ambient_spawn(id, *element, fragment); !spawned)
            return spawned;
    std::vector<DefinitionId> ambient_spawn_ids;
    for (std::size_t i = spawns_before; i < fragment.ambient_spawns.size(); ++i)
        ambient_spawn_ids.push_back(fragment.ambient_spawns[i].id);

    const DefinitionId fog_id =
        fog_reference
            ? *fog_reference
            : environment_fallback_fog_key(source_document::normalized_source_path_string(definition.document()));
    constexpr std::array<std::string_view, 2> kInitialWeather = {"initialWeather", "weather"};
    const DefinitionId initial_weather_id = read_typed_field_stable_id(definition, kInitialWeather);
    const auto wind = read_wind_mps_range(definition);
    if (!wind)
        return tl::unexpected(wind.error());

    // Keyframes, weather and transitions are this definition's own; fog keys, maps and sky models add to what
    // other documents of the same key gave; light samples belong to the lights documents.
    EnvironmentDefinition& entry = lowering_table_entry_for_document(fragment, id);
    entry.light_keyframes = std::move(*light_keyframes);
    entry.fog_keyframes = std::move(*fog_keyframes);
    entry.sky_keyframes = std::move(*sky_keyframes);
    entry.weather_ids = std::move(weather_ids);
    entry.weather_transitions = std::move(*weather_transitions);
    entry.ambient_spawn_ids = std::move(ambient_spawn_ids);
    append_to(entry.fog_keys, std::move(*fog_keys));
    append_to(entry.environment_maps, std::move(*environment_maps));
    append_to(entry.sky_layer_models, std::move(*sky_layer_models));
    entry.fog_id = fog_id;
    entry.initial_weather_id = initial_weather_id;
    entry.minimum_wind_mps = (*wind)[0];
    entry.maximum_wind_mps = (*wind)[1];
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
