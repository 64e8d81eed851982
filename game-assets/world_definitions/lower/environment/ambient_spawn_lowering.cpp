#include "game-assets/world_definitions/lower/environment/ambient_spawn_lowering.hpp"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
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

constexpr std::array<std::string_view, 2> kRadius = {"minimumRadiusCm", "maximumRadiusCm"};
constexpr std::array<std::string_view, 2> kDayFractions = {"minimumDayFraction", "maximumDayFraction"};
constexpr std::array<std::string_view, 2> kPopulation = {"minimumPopulation", "maximumPopulation"};
constexpr std::array<std::string_view, 2> kSpawnInterval = {"minimumSpawnIntervalTicks", "maximumSpawnIntervalTicks"};
constexpr std::array<std::string_view, 2> kLifetime = {"minimumLifetimeTicks", "maximumLifetimeTicks"};

// The ranges after the class word, in reading order, each read by `read_u16_pair` or `read_u32_pair` (names,
// defaults); the first error is returned.
template <class ReadU16Pair, class ReadU32Pair>
tl::expected<void, WorldDefinitionLoweringError> read_ranges(AmbientSpawnDefinition& spawn, ReadU16Pair read_u16_pair,
                                                             ReadU32Pair read_u32_pair) {
    const auto day_fractions = read_u16_pair(kDayFractions, std::array<std::uint16_t, 2>{0, 65535});
    if (!day_fractions)
        return tl::unexpected(day_fractions.error());
    const auto population = read_u16_pair(kPopulation, std::array<std::uint16_t, 2>{0, 0});
    if (!population)
        return tl::unexpected(population.error());
    const auto interval = read_u32_pair(kSpawnInterval);
    if (!interval)
        return tl::unexpected(interval.error());
    const auto lifetime = read_u32_pair(kLifetime);
    if (!lifetime)
        return tl::unexpected(lifetime.error());
    std::tie(spawn.minimum_day_fraction, spawn.maximum_day_fraction) =
        std::pair((*day_fractions)[0], (*day_fractions)[1]);
    std::tie(spawn.minimum_population, spawn.maximum_population) = std::pair((*population)[0], (*population)[1]);
    std::tie(spawn.minimum_spawn_interval_ticks, spawn.maximum_spawn_interval_ticks) =
        std::pair((*interval)[0], (*interval)[1]);
    std::tie(spawn.minimum_lifetime_ticks, spawn.maximum_lifetime_ticks) = std::pair((*lifetime)[0], (*lifetime)[1]);
    return {};
}

// Whether a radius is written; both bounds are read first, so a bad text is reported before a refused radius.
tl::expected<bool, WorldDefinitionLoweringError> radius_written(
    tl::expected<std::array<std::uint32_t, 2>, WorldDefinitionLoweringError> radius) {
    if (!radius)
        return tl::unexpected(radius.error());
    return (*radius)[0] != 0 || (*radius)[1] != 0;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_ambient_spawn_definition(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment) {
    const auto radius = radius_written(read_typed_field_u32_pair(definition, kRadius[0], kRadius[1]));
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
    const auto numbers = read_ranges(
        spawn,
        [&](const std::array<std::string_view, 2>& names, std::array<std::uint16_t, 2> defaults) {
            const std::uint32_t packed = defaults[0] | (static_cast<std::uint32_t>(defaults[1]) << 16U);
            return read_typed_field_u16_pair(definition, names[0], names[1], packed);
        },
        [&](const std::array<std::string_view, 2>& names) {
            return read_typed_field_u32_pair(definition, names[0], names[1]);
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

tl::expected<void, WorldDefinitionLoweringError> lower_ambient_spawn(
    const DefinitionId& environment_id, const source_document::OrderedSourceElement& element,
    LoweredDefinitionFragment& fragment) {
    const auto radius = radius_written(read_child_field_u32_pair(element, kRadius, {0, 0}));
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
    const auto numbers = read_ranges(
        spawn,
        [&](const std::array<std::string_view, 2>& names, std::array<std::uint16_t, 2> defaults) {
            return read_child_field_u16_pair(element, names, defaults);
        },
        [&](const std::array<std::string_view, 2>& names) {
            return read_child_field_u32_pair(element, names, {0, 0});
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
