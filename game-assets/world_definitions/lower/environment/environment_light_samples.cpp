#include "game-assets/world_definitions/lower/environment/environment_light_samples.hpp"

#include <array>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

using Result = tl::expected<void, WorldDefinitionLoweringError>;

std::span<const std::string_view> one(const std::string_view& name) {
    return std::span<const std::string_view>(&name, 1);
}

std::vector<const OrderedSourceElement*> elements_named(const SourceDefinition& definition, std::string_view name) {
    return collect_inherited_source_elements(definition, one(name));
}

const OrderedSourceElement* first_child_in_normal_form(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (normalize_source_key(child.name) == name)
            return &child;
    return nullptr;
}

// The legacy time table: the first time of each number.
using LegacyTimeTable = std::unordered_map<std::uint16_t, float>;

std::optional<float> time_of_number(const LegacyTimeTable& table, std::uint16_t number) {
    const auto found = table.find(number);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

// What the lowering works on: the document, the element that errors blame and the entry samples go to.
struct LightSampleSink {
    const SourceDefinition& definition;
    std::vector<EnvironmentLightSample>& samples;

    tl::unexpected<WorldDefinitionLoweringError> element_error(std::string message) const {
        return tl::unexpected(
            new_source_element_error_from_string(definition.document(), definition.element(), std::move(message)));
    }
};

Result lower_legacy_lights(const LightSampleSink& sink, const LegacyTimeTable& table) {
    constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kOwners = {
        {{"terrLights", 0}, {"objLights", 1}}};
    for (const auto& [name, owner] : kOwners) {
        for (const OrderedSourceElement* element : elements_named(sink.definition, name)) {
            for (const source_document::SourceAttribute& attribute : element->attributes) {
                const auto number = parse_letter_prefixed_u16(attribute.name, 'l');
                if (!number)
                    return sink.element_error(
                        fmt::format("unsupported legacy light attribute {}", attribute.name.view()));
                const auto time = time_of_number(table, *number);
                if (!time)
                    return sink.element_error(
                        fmt::format("legacy light {} has no matching time", attribute.name.view()));
                EnvironmentLightSample sample;
                sample.sample_id = stable_id_from_source_key(attribute.name);
                sample.light_id = stable_id_from_source_key(attribute.value);
                sample.time = *time;
                sample.owner = owner;
                sink.samples.push_back(sample);
            }
        }
    }
    return {};
}

Result lower_legacy_water_lights(const LightSampleSink& sink, const LegacyTimeTable& table) {
    for (const OrderedSourceElement* element : elements_named(sink.definition, "waterLights")) {
        for (const OrderedSourceElement& quality_element : element->child_elements()) {
            const std::string quality_name = normalize_source_key(quality_element.name);
            std::uint8_t quality = 0;
            if (quality_name == "low")
                quality = 1;
            else if (quality_name == "med" || quality_name == "medium")
                quality = 2;
            else if (quality_name == "high")
                quality = 3;
            else
                return sink.element_error(fmt::format("unsupported water-light quality {}", quality_name));
            for (const source_document::SourceAttribute& attribute : quality_element.attributes) {
                const auto number = parse_letter_prefixed_u16(attribute.name, 'l');
                if (!number)
                    return sink.element_error(
                        fmt::format("unsupported legacy water-light attribute {}", attribute.name.view()));
                const auto time = time_of_number(table, *number);
                if (!time)
                    return sink.element_error(
                        fmt::format("legacy water light {} has no matching time", attribute.name.view()));
                EnvironmentLightSample sample;
                sample.sample_id = stable_id_from_source_key(attribute.name);
                sample.light_id = stable_id_from_source_key(attribute.value);
                sample.time = *time;
                sample.water_quality = quality;
                sample.owner = 2;
                sink.samples.push_back(sample);
            }
        }
    }
    return {};
}

struct TimeOfDaySample {
    std::string name;
    float time = 0.0F;
    float shadow = 0.0F;
};

// The time-of-day samples of one owner element by name in normal key form; the first of a name wins.
using TimeOfDaySamples = std::unordered_map<std::string, TimeOfDaySample>;

tl::expected<TimeOfDaySample, WorldDefinitionLoweringError> lower_time_of_day_sample(const LightSampleSink& sink,
                                                                                     const OrderedSourceElement& tod,
                                                                                     std::uint8_t owner) {
    constexpr std::string_view kTime = "t";
    constexpr std::string_view kAmbient = "ambient";
    constexpr std::string_view kShadow = "shadow";
    const auto time = read_required_child_field_f32(tod, one(kTime));
    if (!time)
        return tl::unexpected(time.error());
    const auto ambient_text = read_required_child_field_text(tod, one(kAmbient));
    if (!ambient_text)
        return tl::unexpected(ambient_text.error());
    const auto ambient = parse_source_f32_triplet(*ambient_text);
    if (!ambient)
        return tl::unexpected(ambient.error());
    const auto shadow = read_required_child_field_f32(tod, one(kShadow));
    if (!shadow)
        return tl::unexpected(shadow.error());
    EnvironmentLightSample sample;
    sample.sample_id = stable_id_from_source_key(tod.name);
    sample.time = *time;
    sample.ambient = *ambient;
    sample.shadow = *shadow;
    sample.owner = owner;
    sink.samples.push_back(sample);
    return TimeOfDaySample{normalize_source_key(tod.name), *time, *shadow};
}

tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> read_triplet(const OrderedSourceElement& element,
                                                                              std::string_view name) {
    const auto text = read_required_child_field_text(element, one(name));
    if (!text)
        return tl::unexpected(text.error());
    return parse_source_f32_triplet(*text);
}

Result lower_light(const LightSampleSink& sink, const OrderedSourceElement& light, std::uint16_t light_index,
                   std::uint8_t owner, const TimeOfDaySamples& tods) {
    const std::string kind_name = normalize_source_key(light.name);
    std::uint8_t light_kind = 0;
    if (kind_name == "sunlight")
        light_kind = 1;
    else if (kind_name == "sidelight")
        light_kind = 2;
    else if (kind_name == "backlight")
        light_kind = 3;
    else
        return tl::unexpected(new_world_definition_document_error_from_string(
            fmt::format("unknown environment light kind {}", kind_name)));
    for (const OrderedSourceElement& sample_element : light.child_elements()) {
        const std::string sample_name = normalize_source_key(sample_element.name);
        const auto found = tods.find(sample_name);
        const TimeOfDaySample* tod = found == tods.end() ? nullptr : &found->second;
        if (!tod)
            return tl::unexpected(new_world_definition_document_error_from_string(
                fmt::format("light sample {} has no matching time-of-day sample", sample_element.name.view())));
        const auto diffuse = read_triplet(sample_element, "diffuse");
        if (!diffuse)
            return tl::unexpected(diffuse.error());
        const auto specular = read_triplet(sample_element, "specular");
        if (!specular)
            return tl::unexpected(specular.error());
        const auto direction = read_triplet(sample_element, "direction");
        if (!direction)
            return tl::unexpected(direction.error());
        constexpr std::string_view kIntensity = "intensity";
        const auto intensity = read_required_child_field_f32(sample_element, one(kIntensity));
        if (!intensity)
            return tl::unexpected(intensity.error());
        EnvironmentLightSample sample;
        sample.sample_id = stable_id_from_source_key(sample_element.name);
        sample.time = tod->time;
        sample.diffuse = *diffuse;
        sample.specular = *specular;
        // Authored z-up; stored y-up.
        sample.direction = {(*direction)[0], (*direction)[2], -(*direction)[1]};
        sample.intensity = *intensity;
        sample.shadow = tod->shadow;
        sample.light_index = light_index;
        sample.owner = owner;
        sample.light_kind = light_kind;
        sink.samples.push_back(sample);
    }
    return {};
}

Result lower_direct_owner(const LightSampleSink& sink, const OrderedSourceElement& element, std::uint8_t owner) {
    TimeOfDaySamples tods;
    if (const OrderedSourceElement* tods_element = find_tods_child_element(element.children)) {
        for (const OrderedSourceElement& tod : tods_element->child_elements()) {
            auto remembered = lower_time_of_day_sample(sink, tod, owner);
            if (!remembered)
                return tl::unexpected(remembered.error());
            tods.try_emplace(remembered->name, std::move(*remembered));
        }
    }
    const OrderedSourceElement* lights = first_child_in_normal_form(element, "lights");
    if (!lights)
        return {};
    std::size_t light_number = 0;
    for (const OrderedSourceElement& light : lights->child_elements()) {
        if (light_number > std::numeric_limits<std::uint16_t>::max())
            return tl::unexpected(new_world_definition_document_error("environment light child count exceeds u16"));
        if (auto lowered = lower_light(sink, light, static_cast<std::uint16_t>(light_number), owner, tods); !lowered)
            return lowered;
        ++light_number;
    }
    return {};
}

Result lower_direct_lights(const LightSampleSink& sink) {
    constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kOwners = {
        {{"terrainLights", 0}, {"objectLights", 1}, {"waterLights", 2}, {"cloudLights", 3}}};
    for (const auto& [name, owner] : kOwners)
        for (const OrderedSourceElement* element : elements_named(sink.definition, name))
            if (auto lowered = lower_direct_owner(sink, *element, owner); !lowered)
                return lowered;
    return {};
}

Result lower_document_level_samples(const LightSampleSink& sink, std::string_view document_path) {
    const OrderedSourceElement* tods = find_tods_child_element(sink.definition.element().children);
    if (!tods)
        return {};
    const auto owner = light_owner_kind_from_path(document_path);
    if (!owner)
        return sink.element_error("direct light samples have no terrain/object/water/cloud path owner");
    for (const OrderedSourceElement& tod : tods->child_elements())
        if (auto sample = lower_time_of_day_sample(sink, tod, *owner); !sample)
            return tl::unexpected(sample.error());
    return {};
}

}  // namespace

tl::expected<std::optional<LegacyLightTime>, WorldDefinitionLoweringError> next_legacy_light_time(
    std::span<const source_document::SourceAttribute>& rest) {
    while (!rest.empty()) {
        const source_document::SourceAttribute& attribute = rest.front();
        rest = rest.subspan(1);
        const auto number = parse_letter_prefixed_u16(attribute.name, 't');
        if (!number)
            continue;
        const auto time = source_document::parse_source_f32(attribute.value);
        if (!time)
            return tl::unexpected(new_world_definition_document_error_from_string(
                fmt::format("invalid legacy light time {}", attribute.value.view())));
        return LegacyLightTime{*number, *time};
    }
    return std::nullopt;
}

std::optional<std::uint8_t> light_owner_kind_from_path(std::string_view path) {
    const std::size_t last_slash = path.rfind('/');
    if (last_slash == std::string_view::npos)
        return std::nullopt;
    std::string_view folders = path.substr(0, last_slash);
    while (true) {
        const std::size_t slash = folders.rfind('/');
        const std::string piece = normalize_source_key(folders.substr(slash == std::string_view::npos ? 0 : slash + 1));
        if (piece == "terrain")
            return 0;
        if (piece == "object" || piece == "objects")
            return 1;
        if (piece == "water")
            return 2;
        if (piece == "cloud" || piece == "clouds")
            return 3;
        if (slash == std::string_view::npos)
            return std::nullopt;
        folders = folders.substr(0, slash);
    }
}

tl::expected<void, WorldDefinitionLoweringError> lower_environment_light_samples(const SourceDefinition& definition,
                                                                                 LoweredDefinitionFragment& fragment) {
    // The rig key keeps the path's letter case: a "Lights" suffix is told apart from "lights" before normalising.
    EnvironmentDefinition& entry =
        lowering_table_entry_for_document(fragment, light_rig_key_of_path(definition.document().path));
    const std::string document_path = source_document::normalized_source_path_string(definition.document());
    const LightSampleSink sink{definition, entry.light_samples};

    LegacyTimeTable table;
    if (const auto times = elements_named(definition, "times"); !times.empty()) {
        std::span<const source_document::SourceAttribute> rest = times.front()->attributes;
        while (true) {
            auto time = next_legacy_light_time(rest);
            if (!time)
                return tl::unexpected(time.error());
            if (!*time)
                break;
            table.try_emplace((*time)->number, (*time)->time);
        }
    }
    if (auto lowered = lower_legacy_lights(sink, table); !lowered)
        return lowered;
    if (!table.empty())
        if (auto lowered = lower_legacy_water_lights(sink, table); !lowered)
            return lowered;
    if (auto lowered = lower_direct_lights(sink); !lowered)
        return lowered;
    return lower_document_level_samples(sink, document_path);
}

}  // namespace kelvane_game_assets::world_definitions::lower
