#include "game-assets/world_definitions/lower/definition_set_special_records.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;
using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

// Metres to whole centimetres, halves away from zero, saturating (NaN gives 0).
std::int32_t saturating_centimetres(float metres) {
    const double centimetres = std::round(static_cast<double>(metres) * 100.0);
    if (std::isnan(centimetres))
        return 0;
    if (centimetres >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (centimetres <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(centimetres);
}

tl::expected<TranquilizerModeSettings, WorldDefinitionLoweringError> read_tranquilizer_definition(
    const SourceDefinition& definition) {
    constexpr std::string_view kParticle = "gunParticleSystem";
    const auto particle = read_required_typed_field_text(definition, std::span(&kParticle, 1));
    if (!particle)
        return tl::unexpected(particle.error());
    constexpr std::array<std::string_view, 10> kNumbers = {"gunMaxRangeInMeters",
                                                           "gunChargePointsPerSec",
                                                           "gunChargeDecreasePointsPerSec",
                                                           "defaultTargetChargePoints",
                                                           "useDistance",
                                                           "gunParticleDistance",
                                                           "gunParticleXOffset",
                                                           "gunParticleZOffset",
                                                           "recoilDuration",
                                                           "misfireDuration"};
    std::array<float, kNumbers.size()> numbers{};
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        const auto value = read_required_typed_field_f32(definition, std::span(&kNumbers[i], 1));
        if (!value)
            return tl::unexpected(value.error());
        numbers[i] = *value;
    }
    TranquilizerModeSettings settings;
    settings.shot_cue_id = stable_id_from_name("audio-cue:tranqmode_shot");
    settings.misfire_cue_id = stable_id_from_name("audio-cue:tranqmode_misfire");
    settings.begin_charge_cue_id = stable_id_from_name("audio-cue:tranqmode_begincharge");
    settings.charge_up_cue_id = stable_id_from_name("audio-cue:tranqmode_chargeup");
    settings.end_charge_cue_id = stable_id_from_name("audio-cue:tranqmode_endcharge");
    settings.lose_tracking_cue_id = stable_id_from_name("audio-cue:tranqmode_losetracking");
    settings.gun_particle_id = stable_id_from_source_key("particle/" + std::string(*particle));
    settings.red_reticule_id = stable_id_from_name("ui/minigames/tranqgun_reticule_red.dds");
    settings.green_reticule_id = stable_id_from_name("ui/minigames/tranqgun_reticule_green.dds");
    settings.gun_max_range_cm = saturating_centimetres(numbers[0]);
    settings.gun_charge_points_per_second = numbers[1];
    settings.gun_charge_decrease_points_per_second = numbers[2];
    settings.default_target_charge_points = numbers[3];
    settings.use_distance_cm = saturating_centimetres(numbers[4]);
    settings.gun_particle_distance_cm = saturating_centimetres(numbers[5]);
    settings.gun_particle_x_offset_cm = saturating_centimetres(numbers[6]);
    settings.gun_particle_z_offset_cm = saturating_centimetres(numbers[7]);
    settings.recoil_duration = numbers[8];
    settings.misfire_duration = numbers[9];
    return settings;
}

bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
    return kelvane_fpk::archive::equals_ignore_ascii_case(a, b);
}

// The trimmed text without its trailing f letters, by the standard floating-point grammar, as centimetres.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_detail_distance_cm(const OrderedSourceDocument& document,
                                                                                  const OrderedSourceElement& element,
                                                                                  std::string_view attribute) {
    const auto* text = element.attribute(attribute);
    if (text == nullptr)
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("TQTerrain DetailObjects has no {}", attribute)));
    std::string_view number = text->view();
    constexpr std::string_view kBlanks = " \t\n\f\r\v";
    const std::size_t first = number.find_first_not_of(kBlanks);
    number = first == std::string_view::npos ? std::string_view() : number.substr(first);
    number = number.substr(0, number.find_last_not_of(kBlanks) + 1);
    while (!number.empty() && (number.back() == 'f' || number.back() == 'F'))
        number.remove_suffix(1);
    double metres = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), metres);
    // A number too large for a double is out of range, not malformed.
    if (error == std::errc::result_out_of_range && end == number.data() + number.size())
        metres = std::numeric_limits<double>::infinity();
    else if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("TQTerrain DetailObjects {} is not numeric", attribute)));
    const double centimetres = std::round(metres * 100.0);
    if (!std::isfinite(centimetres) || centimetres < 1.0 || centimetres > 65535.0)
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("TQTerrain DetailObjects {} is outside the supported range", attribute)));
    return static_cast<std::uint16_t>(centimetres);
}

const OrderedSourceElement* terrain_detail_objects(const OrderedSourceDocument& document) {
    if (!names_equal_ignoring_case(document.root.name.view(), "tqterrain"))
        return nullptr;
    for (const OrderedSourceElement& child : document.root.child_elements())
        if (names_equal_ignoring_case(child.name.view(), "detailobjects"))
            return &child;
    return nullptr;
}

StableId optional_key_id(std::optional<std::string_view> text) {
    return text ? stable_id_from_source_key(*text) : StableId{};
}

}  // namespace

tl::expected<std::optional<TranquilizerModeSettings>, WorldDefinitionLoweringError> read_tranquilizer_mode_settings(
    std::span<const SourceDefinition> primary_definitions) {
    for (const SourceDefinition& definition : primary_definitions) {
        if (normalize_source_key(source_definition_type_name(definition)) != "fatranquilizemode")
            continue;
        auto settings = read_tranquilizer_definition(definition);
        if (!settings)
            return tl::unexpected(std::move(settings.error()));
        return std::optional<TranquilizerModeSettings>(std::move(*settings));
    }
    return std::nullopt;
}

tl::expected<std::optional<ViewingAreaSlotTemplate>, WorldDefinitionLoweringError> read_viewing_area_slots(
    std::span<const SourceDefinition> definitions) {
    const SourceDefinition* viewing_area = nullptr;
    for (const SourceDefinition& definition : definitions)
        if (names_equal_ignoring_case(definition.key, "viewingarea")) {
            viewing_area = &definition;
            break;
        }
    if (viewing_area == nullptr)
        return std::nullopt;
    const auto fail = [&](std::string message) {
        return tl::unexpected(new_source_element_error_from_string(viewing_area->document(), viewing_area->element(),
                                                                   std::move(message)));
    };
    const OrderedSourceElement* shared = find_inherited_source_element(*viewing_area, "TQAIEntityDataShared");
    if (shared == nullptr)
        return fail("ViewingArea is missing TQAIEntityDataShared");

    ViewingAreaSlotTemplate slots;
    slots.value = 1;
    if (const auto priority = find_source_attribute_value(*shared, "f_ViewPriority")) {
        const auto parsed =
            parse_typed_field_i16(*priority, viewing_area->document(), viewing_area->element(), "f_ViewPriority");
        if (!parsed)
            return tl::unexpected(parsed.error());
        // The template keeps the priority's 16 bits.
        slots.value = static_cast<std::uint16_t>(*parsed);
    }
    for (int number = 1; number <= 32; ++number) {
        const std::string name = fmt::format("p_Dock_{:02}", number);
        const auto text = find_source_attribute_value(*shared, name);
        if (!text)
            continue;
        const auto position = parse_source_f32_triplet(*text);
        if (!position)
            return fail(fmt::format("invalid authored viewing slot {}: {}", name, *text));
        slots.slots.push_back(ViewingAreaSlot{*position});
    }
    if (slots.slots.empty())
        return fail("ViewingArea has no authored p_Dock slots");
    return std::optional<ViewingAreaSlotTemplate>(std::move(slots));
}

bool is_initial_locations_path(std::string_view requested_path) noexcept {
    return requested_path.starts_with("locations/") && requested_path.ends_with("initiallocs.xml");
}

tl::expected<void, WorldDefinitionLoweringError> read_initial_locations(
    std::span<const OrderedSourceDocument* const> primary_documents, std::vector<LocationDefinition>& locations) {
    for (const OrderedSourceDocument* document : primary_documents) {
        if (!source_names_match_loosely(document->root.name.view(), "entries"))
            return tl::unexpected(new_source_element_error(*document, document->root,
                                                           "authored initial-location document root is not entries"));
        for (const OrderedSourceElement& entry : document->root.child_elements()) {
            if (!source_names_match_loosely(entry.name.view(), "FALocationEntry"))
                continue;
            const auto name = find_source_attribute_value(entry, "name");
            if (!name)
                return tl::unexpected(
                    new_source_element_error(*document, entry, "authored location entry has no name"));
            constexpr std::array<std::string_view, 2> kTextKey = {"locid", "nameKey"};
            locations.push_back(LocationDefinition{stable_id_from_source_key(*name),
                                                   optional_key_id(find_source_attribute_value(entry, kTextKey)),
                                                   optional_key_id(find_source_attribute_value(entry, "icon"))});
        }
    }
    return {};
}

tl::expected<std::optional<BiomeDetailPlacementPolicy>, WorldDefinitionLoweringError> read_terrain_detail_placement(
    std::span<const OrderedSourceDocument* const> primary_documents) {
    const OrderedSourceDocument* terrain = nullptr;
    const OrderedSourceElement* details = nullptr;
    for (const OrderedSourceDocument* document : primary_documents) {
        const OrderedSourceElement* found = terrain_detail_objects(*document);
        if (found == nullptr)
            continue;
        if (terrain != nullptr)
            return tl::unexpected(
                new_source_element_error(*terrain, *details, "multiple resolved TQTerrain detail placement policies"));
        terrain = document;
        details = found;
    }
    if (terrain == nullptr)
        return std::nullopt;
    std::array<std::uint16_t, 4> distances{};
    constexpr std::array<std::string_view, 4> kAttributes = {"regionSize", "radius", "solidDistance", "fadeDistance"};
    for (std::size_t i = 0; i < kAttributes.size(); ++i) {
        const auto distance = read_detail_distance_cm(*terrain, *details, kAttributes[i]);
        if (!distance)
            return tl::unexpected(distance.error());
        distances[i] = *distance;
    }
    return std::optional<BiomeDetailPlacementPolicy>(
        BiomeDetailPlacementPolicy{distances[0], distances[1], distances[2], distances[3]});
}

}  // namespace kelvane_game_assets::world_definitions::lower
