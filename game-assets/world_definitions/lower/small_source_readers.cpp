#include "game-assets/world_definitions/lower/small_source_readers.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/terrain/source/source_f32_with_suffix.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using terrain::source::WaterConfigurationError;

// The attribute named exactly so as a finite number: "{element} has no {name}" or "{element} has invalid {name}".
tl::expected<float, WaterConfigurationError> read_water_configuration_number(const OrderedSourceElement& element,
                                                                             std::string_view name) {
    const source_document::SourceText* text = element.attribute(name);
    if (text == nullptr)
        return tl::unexpected(WaterConfigurationError{fmt::format("{} has no {}", element.name.view(), name)});
    const auto value = terrain::source::parse_source_f32_with_suffix(text->view());
    if (!value || !std::isfinite(*value))
        return tl::unexpected(WaterConfigurationError{fmt::format("{} has invalid {}", element.name.view(), name)});
    return *value;
}

tl::expected<WaterLightSample, WaterConfigurationError> read_water_light_sample(const OrderedSourceElement& element) {
    WaterLightSample sample;
    const auto t = read_water_configuration_number(element, "t");
    if (!t)
        return tl::unexpected(t.error());
    sample.t = *t;
    const auto ambient = terrain::source::read_water_configuration_number_list(element.attributes, "ambient");
    if (!ambient)
        return tl::unexpected(ambient.error());
    if (!*ambient)
        return tl::unexpected(WaterConfigurationError{"water light has no ambient"});
    if ((*ambient)->size() != 3)
        return tl::unexpected(WaterConfigurationError{"water configuration vector has wrong length"});
    sample.ambient = {(**ambient)[0], (**ambient)[1], (**ambient)[2]};
    const auto shadow = read_water_configuration_number(element, "shadow");
    if (!shadow)
        return tl::unexpected(shadow.error());
    sample.shadow = *shadow;
    return sample;
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

std::vector<const OrderedSourceElement*> select_main_object_binders(
    std::span<const OrderedSourceElement* const> elements) {
    std::vector<const OrderedSourceElement*> selected;
    for (const OrderedSourceElement* element : elements) {
        const auto name = find_source_attribute_value(*element, "binderName");
        if (name && source_names_match_loosely(*name, "mainObj"))
            selected.push_back(element);
    }
    return selected;
}

std::vector<kelvane_game_data::stable_id::StableId> stable_ids_of_child_element_names(
    std::span<const source_document::OrderedSourceNode> nodes) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    for (const source_document::OrderedSourceNode& node : nodes)
        if (const OrderedSourceElement* element = node.as_element())
            ids.push_back(kelvane_game_data::stable_id::stable_id_from_name(element->name.view()));
    return ids;
}

std::optional<WaterLightSample> next_water_light_sample(WaterLightSampleReader& reader,
                                                        std::optional<WaterConfigurationError>& error) {
    while (reader.next < reader.children.size()) {
        const OrderedSourceElement* element = reader.children[reader.next++].as_element();
        if (element == nullptr)
            continue;
        auto sample = read_water_light_sample(*element);
        if (!sample) {
            error = std::move(sample.error());
            reader.next = reader.children.size();
            return std::nullopt;
        }
        return *sample;
    }
    return std::nullopt;
}

bool has_eight_bit_sound_option_event(
    std::span<const std::span<const ui_document::source::AuthoredUiAction>> event_lists) {
    for (const auto& events : event_lists)
        for (const ui_document::source::AuthoredUiAction& event : events) {
            if (event.name != "FA_EVENT" || !event.argument || event.argument->empty())
                continue;
            const std::string argument = ascii_lower(*event.argument);
            if (argument == "use8bitsoundsoff" || argument == "use8bitsoundson")
                return true;
        }
    return false;
}

}  // namespace kelvane_game_assets::world_definitions::lower
