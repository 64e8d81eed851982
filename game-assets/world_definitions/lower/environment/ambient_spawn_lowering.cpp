#include "game-assets/world_definitions/lower/environment/ambient_spawn_lowering.hpp"

#include <array>
#include <functional>
#include <string_view>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::string_view kRadiusRejected = "ambient spawn radius requires an origin";
constexpr std::string_view kEffectRejected =
    "ambient effect reference does not identify both the effect asset and its emitter";
constexpr std::array<std::string_view, 2> kEffect = {"effect", "particle"};
constexpr std::array<std::string_view, 2> kPrefabs = {"prefabs", "entities"};
constexpr std::array<std::string_view, 2> kClass = {"class", "ambientClass"};
constexpr std::array<std::string_view, 2> kAudio = {"audio", "sound"};
constexpr std::array<std::string_view, 2> kInlineId = {"id", "name"};
constexpr std::string_view kBiomes = "biomes";
constexpr std::string_view kEnvironment = "environment";
constexpr std::string_view kProbability = "probability";

std::span<const std::string_view> one(const std::string_view& name) {
    return std::span<const std::string_view>(&name, 1);
}

template <class T>
struct NumberField {
    std::string_view name;
    T default_value;
    T AmbientSpawnDefinition::*member;
};

// The numeric fields after the class word, in reading order.
constexpr std::array<NumberField<std::uint16_t>, 4> kU16Fields = {{
    {"minimumDayFraction", 0, &AmbientSpawnDefinition::minimum_day_fraction},
    {"maximumDayFraction", 65535, &AmbientSpawnDefinition::maximum_day_fraction},
    {"minimumPopulation", 0, &AmbientSpawnDefinition::minimum_population},
    {"maximumPopulation", 0, &AmbientSpawnDefinition::maximum_population},
}};
constexpr std::array<NumberField<std::uint32_t>, 4> kU32Fields = {{
    {"minimumSpawnIntervalTicks", 0, &AmbientSpawnDefinition::minimum_spawn_interval_ticks},
    {"maximumSpawnIntervalTicks", 0, &AmbientSpawnDefinition::maximum_spawn_interval_ticks},
    {"minimumLifetimeTicks", 0, &AmbientSpawnDefinition::minimum_lifetime_ticks},
    {"maximumLifetimeTicks", 0, &AmbientSpawnDefinition::maximum_lifetime_ticks},
}};
constexpr std::array<std::string_view, 2> kRadiusFields = {"minimumRadiusCm", "maximumRadiusCm"};

// Reads every field with `read` (u16 fields, then u32 fields) into the record; the first error is returned.
template <class ReadU16, class ReadU32>
tl::expected<void, WorldDefinitionLoweringError> read_number_fields(AmbientSpawnDefinition& spawn, ReadU16 read_u16,
                                                                    ReadU32 read_u32) {
    for (const auto& field : kU16Fields) {
        const auto value = read_u16(field.name, field.default_value);
        if (!value)
            return tl::unexpected(value.error());
        spawn.*field.member = *value;
    }
    for (const auto& field : kU32Fields) {
        const auto value = read_u32(field.name, field.default_value);
        if (!value)
            return tl::unexpected(value.error());
        spawn.*field.member = *value;
    }
    return {};
}

// Whether a radius is written: both bounds are read first, so a bad text is reported before a refused radius.
template <class ReadU32>
tl::expected<bool, WorldDefinitionLoweringError> read_radius_range(ReadU32 read_u32) {
    bool written = false;
    for (const std::string_view& name : kRadiusFields) {
        const auto radius = read_u32(name);
        if (!radius)
            return tl::unexpected(radius.error());
        written = written || *radius != 0;
    }
    return written;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_ambient_spawn_definition(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment) {
    const auto radius =
        read_radius_range([&](std::string_view name) { return read_typed_field_u32_or(definition, one(name), 0); });
    if (!radius)
        return tl::unexpected(radius.error());
    if (*radius)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(), kRadiusRejected));
    if (read_typed_field_stable_id(definition, kEffect) != DefinitionId{})
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(), kEffectRejected));

    AmbientSpawnDefinition spawn;
    spawn.prefab_ids = collect_source_stable_id_list(find_inherited_source_property(definition, kPrefabs));
    spawn.biome_ids = collect_source_stable_id_list(find_inherited_source_property(definition, kBiomes));
    spawn.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    spawn.environment_id = read_typed_field_stable_id(definition, one(kEnvironment));
    const auto ambient_class =
        parse_ambient_class(find_inherited_source_property(definition, kClass).value_or("ground"));
    if (!ambient_class)
        return tl::unexpected(ambient_class.error());
    spawn.ambient_class = *ambient_class;
    const auto numbers = read_number_fields(
        spawn,
        [&](std::string_view name, std::uint16_t fallback) {
            return read_typed_field_u16_or(definition, one(name), fallback);
        },
        [&](std::string_view name, std::uint32_t fallback) {
            return read_typed_field_u32_or(definition, one(name), fallback);
        });
    if (!numbers)
        return tl::unexpected(numbers.error());
    const auto probability = read_required_typed_field_u32(definition, one(kProbability));
    if (!probability)
        return tl::unexpected(probability.error());
    spawn.probability = *probability;
    spawn.audio_id = read_typed_field_stable_id(definition, kAudio);
    fragment.ambient_spawns.push_back(std::move(spawn));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_inline_ambient_spawn(
    const source_document::OrderedSourceElement& element, const DefinitionId& environment_id,
    LoweredDefinitionFragment& fragment) {
    const auto radius =
        read_radius_range([&](std::string_view name) { return read_child_field_u32(element, one(name), 0); });
    if (!radius)
        return tl::unexpected(radius.error());
    if (*radius)
        return tl::unexpected(new_world_definition_document_error(kRadiusRejected));
    if (read_child_field_stable_id(element, kEffect))
        return tl::unexpected(new_world_definition_document_error(kEffectRejected));

    AmbientSpawnDefinition spawn;
    spawn.prefab_ids = collect_source_stable_id_list(find_source_attribute_value(element, kPrefabs));
    spawn.biome_ids = collect_source_stable_id_list(find_source_attribute_value(element, kBiomes));
    const auto id = read_required_child_field_text(element, kInlineId);
    if (!id)
        return tl::unexpected(id.error());
    spawn.id = kelvane_game_data::stable_id::stable_id_from_source_key(*id);
    spawn.environment_id = environment_id;
    const auto ambient_class = parse_ambient_class(find_source_attribute_value(element, kClass).value_or("ground"));
    if (!ambient_class)
        return tl::unexpected(ambient_class.error());
    spawn.ambient_class = *ambient_class;
    const auto numbers = read_number_fields(
        spawn,
        [&](std::string_view name, std::uint16_t fallback) {
            return read_child_field_u16(element, one(name), fallback);
        },
        [&](std::string_view name, std::uint32_t fallback) {
            return read_child_field_u32(element, one(name), fallback);
        });
    if (!numbers)
        return tl::unexpected(numbers.error());
    const auto probability = read_required_child_field_u32(element, one(kProbability));
    if (!probability)
        return tl::unexpected(probability.error());
    spawn.probability = *probability;
    spawn.audio_id = read_child_field_stable_id(element, kAudio).value_or(DefinitionId{});
    fragment.ambient_spawns.push_back(std::move(spawn));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
