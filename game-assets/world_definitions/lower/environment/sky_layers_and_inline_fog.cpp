#include "game-assets/world_definitions/lower/environment/sky_layers_and_inline_fog.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

constexpr SourceColor16 kWhite{65535, 65535, 65535};

template <class T>
using Lowered = tl::expected<T, WorldDefinitionLoweringError>;

WorldDefinitionLoweringError environment_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

Lowered<std::uint8_t> read_sky_layer_flags(const OrderedSourceElement& layer) {
    struct Flag {
        std::string_view name;
        bool default_value;
        std::uint8_t bit;
    };
    constexpr std::array<Flag, 5> kFlags = {{
        {"moveWithCamera", true, kSkyLayerMoveWithCamera},
        {"positionAtCenter", false, kSkyLayerPositionAtCenter},
        {"clearZBufferAfter", false, kSkyLayerClearZBufferAfter},
        {"useWorldLights", false, kSkyLayerUseWorldLights},
        {"smoothUpdate", false, kSkyLayerSmoothUpdate},
    }};
    std::uint8_t flags = 0;
    for (const Flag& flag : kFlags) {
        const auto set = read_child_field_bool(layer, std::span(&flag.name, 1), flag.default_value);
        if (!set)
            return tl::unexpected(set.error());
        if (*set)
            flags |= flag.bit;
    }
    return flags;
}

void lower_plain_layer(const OrderedSourceElement& layer, std::uint16_t layer_index, std::uint8_t flags,
                       std::vector<SkyLayerModel>& out) {
    const OrderedSourceElement* models = find_source_child_element(layer, "models");
    if (!models)
        return;
    std::span<const source_document::SourceAttribute> rest = models->attributes;
    while (const auto model = next_indexed_source_attribute(rest, "m"))
        out.push_back(SkyLayerModel{stable_id_from_source_key(model->value),
                                    {},
                                    {},
                                    0.0F,
                                    1.0F,
                                    layer_index,
                                    model->number,
                                    kWhite,
                                    flags,
                                    SkyLayerKind::Model});
}

tl::expected<void, WorldDefinitionLoweringError> lower_sun_layer(const SourceDefinition& definition,
                                                                 const OrderedSourceElement& layer,
                                                                 std::uint16_t layer_index, std::uint8_t flags,
                                                                 std::vector<SkyLayerModel>& out) {
    auto fail = [&](std::string message) { return tl::unexpected(environment_error(definition, std::move(message))); };
    const auto position_model = find_source_attribute_value(layer, "sunPositionModel");
    if (!position_model)
        return fail("sun layer is missing its position model");
    const OrderedSourceElement* sun_models = find_source_child_element(layer, "sunModels");
    const auto sun_model = sun_models ? find_numbered_attribute(sun_models->attributes, "m") : std::nullopt;
    if (!sun_model)
        return fail("sun layer is missing its model");
    const OrderedSourceElement* times = find_source_child_element(layer, "interpTimes");
    if (!times)
        return fail("sun layer is missing times");
    const OrderedSourceElement* nodes = find_source_child_element(layer, "interpNodes");
    if (!nodes)
        return fail("sun layer is missing nodes");
    const OrderedSourceElement* scales = find_source_child_element(layer, "interpScales");
    if (!scales)
        return fail("sun layer is missing scales");
    const OrderedSourceElement* colors = find_source_child_element(layer, "interpColors");
    if (!colors)
        return fail("sun layer is missing colors");

    const IndexedSourceAttributes node_of(*nodes, "n");
    const IndexedSourceAttributes scale_of(*scales, "s");
    const IndexedSourceAttributes color_of(*colors, "c");
    std::span<const source_document::SourceAttribute> rest = times->attributes;
    while (const auto time = next_indexed_source_attribute(rest, "t")) {
        const auto node = node_of.find(time->number);
        if (!node)
            return fail(fmt::format("sun time {} has no node", time->number));
        const auto scale_text = scale_of.find(time->number);
        if (!scale_text)
            return fail(fmt::format("sun time {} has no scale", time->number));
        const auto color_text = color_of.find(time->number);
        if (!color_text)
            return fail(fmt::format("sun time {} has no color", time->number));
        const auto seconds = parse_labelled_source_f32(time->value, "sun time");
        if (!seconds)
            return tl::unexpected(seconds.error());
        const auto scale = parse_labelled_source_f32(*scale_text, "sun scale");
        if (!scale)
            return tl::unexpected(scale.error());
        const auto color = parse_source_rgb_color(*color_text);
        if (!color)
            return tl::unexpected(color.error());
        out.push_back(SkyLayerModel{stable_id_from_source_key(sun_model->value),
                                    stable_id_from_source_key(*position_model), stable_id_from_source_key(*node),
                                    *seconds, *scale, layer_index, 0, *color, flags, SkyLayerKind::Sun});
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_color_interpolated_layer(const SourceDefinition& definition,
                                                                                const OrderedSourceElement& layer,
                                                                                std::uint16_t layer_index,
                                                                                std::uint8_t flags,
                                                                                std::vector<SkyLayerModel>& out) {
    auto fail = [&](std::string message) { return tl::unexpected(environment_error(definition, std::move(message))); };
    const OrderedSourceElement* models = find_source_child_element(layer, "interpModels");
    if (!models)
        return fail("interpolated sky layer is missing models");
    const OrderedSourceElement* times = find_source_child_element(layer, "interpTimes");
    if (!times)
        return fail("interpolated sky layer is missing times");
    flags |= kSkyLayerColorInterpolated;
    const IndexedSourceAttributes time_of(*times, "t");
    std::span<const source_document::SourceAttribute> rest = models->attributes;
    while (const auto model = next_indexed_source_attribute(rest, "m")) {
        const auto time_text = time_of.find(model->number);
        if (!time_text)
            return fail(fmt::format("sky model {} has no time", model->number));
        const auto time = parse_labelled_source_f32(*time_text, "sky time");
        if (!time)
            return tl::unexpected(time.error());
        out.push_back(SkyLayerModel{stable_id_from_source_key(model->value),
                                    {},
                                    {},
                                    *time,
                                    1.0F,
                                    layer_index,
                                    0,
                                    kWhite,
                                    flags,
                                    SkyLayerKind::Model});
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_sky_layer_container(const SourceDefinition& definition,
                                                                           const OrderedSourceElement& container,
                                                                           std::vector<SkyLayerModel>& out) {
    std::uint16_t layer_index = 0;
    for (const OrderedSourceElement& layer : container.child_elements()) {
        const auto flags = read_sky_layer_flags(layer);
        if (!flags)
            return tl::unexpected(flags.error());
        const std::string kind = normalize_source_key(layer.name);
        if (kind == "tqskylayer") {
            lower_plain_layer(layer, layer_index, *flags, out);
        } else if (kind == "fasunlayer") {
            if (auto lowered = lower_sun_layer(definition, layer, layer_index, *flags, out); !lowered)
                return lowered;
        } else if (kind == "tqcolorinterpolateskylayer") {
            if (auto lowered = lower_color_interpolated_layer(definition, layer, layer_index, *flags, out); !lowered)
                return lowered;
        } else {
            return tl::unexpected(environment_error(definition, fmt::format("unknown environment sky layer {}", kind)));
        }
        // Wraps only past 65535 layers, which a u16 index cannot tell apart anyway.
        ++layer_index;
    }
    return {};
}

}  // namespace

std::optional<IndexedSourceAttribute> next_indexed_source_attribute(
    std::span<const source_document::SourceAttribute>& rest, std::string_view letters) {
    while (!rest.empty()) {
        const source_document::SourceAttribute& attribute = rest.front();
        rest = rest.subspan(1);
        if (const auto indexed = parse_source_word_number_suffix(letters, attribute.name, attribute.value))
            return IndexedSourceAttribute{indexed->first, indexed->second};
    }
    return std::nullopt;
}

IndexedSourceAttributes::IndexedSourceAttributes(const source_document::OrderedSourceElement& element,
                                                 std::string_view letter) {
    std::span<const source_document::SourceAttribute> rest = element.attributes;
    while (const auto attribute = next_indexed_source_attribute(rest, letter))
        values_.try_emplace(attribute->number, attribute->value);
}

std::optional<std::string_view> IndexedSourceAttributes::find(std::uint16_t number) const {
    const auto found = values_.find(number);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

tl::expected<std::vector<SkyLayerModel>, WorldDefinitionLoweringError> lower_sky_layer_models(
    const SourceDefinition& definition, SourceElementList sky_layers) {
    std::vector<SkyLayerModel> models;
    for (const OrderedSourceElement* element : sky_layers) {
        const OrderedSourceElement* container = element;
        if (const auto file = find_source_attribute_value(*element, "file")) {
            const auto document = find_source_document_by_path(*definition.index, *file);
            if (!document)
                return tl::unexpected(
                    environment_error(definition, fmt::format("environment sky-layer document is missing: {}", *file)));
            container = &document->element();
        }
        if (auto lowered = lower_sky_layer_container(definition, *container, models); !lowered)
            return tl::unexpected(lowered.error());
    }
    return models;
}

std::vector<SkyLayerModel> lower_skirt_models(SourceElementList skirt_models) {
    std::vector<SkyLayerModel> models;
    for (const OrderedSourceElement* element : skirt_models) {
        std::span<const source_document::SourceAttribute> rest = element->attributes;
        while (const auto model = next_indexed_source_attribute(rest, "s"))
            models.push_back(SkyLayerModel{stable_id_from_source_key(model->value),
                                           {},
                                           {},
                                           0.0F,
                                           1.0F,
                                           0,
                                           model->number,
                                           kWhite,
                                           0,
                                           SkyLayerKind::Skirt});
    }
    return models;
}

std::optional<DefinitionId> find_external_fog_reference(SourceElementList fogs) {
    for (const OrderedSourceElement* fog : fogs)
        if (const auto file = find_source_attribute_value(*fog, "file"))
            return light_rig_key_of_path(*file);
    return std::nullopt;
}

tl::expected<std::vector<FogKey>, WorldDefinitionLoweringError> lower_inline_fog_programme(
    const SourceDefinition& definition, SourceElementList fogs) {
    auto fail = [&](std::string message) { return tl::unexpected(environment_error(definition, std::move(message))); };
    std::vector<FogKey> keys;
    for (const OrderedSourceElement* fog : fogs) {
        if (find_source_attribute_value(*fog, "file")) {
            if (fog->child_elements().begin() != fog->child_elements().end())
                return fail("environment fog cannot be both an external reference and an inline programme");
            continue;
        }
        const OrderedSourceElement* times = find_source_child_element(*fog, "interpTimes");
        if (!times)
            return fail("inline environment fog is missing times");
        const OrderedSourceElement* distances = find_source_child_element(*fog, "interpDists");
        if (!distances)
            return fail("inline environment fog is missing distances");
        const OrderedSourceElement* colors = find_source_child_element(*fog, "interpColors");
        if (!colors)
            return fail("inline environment fog is missing colors");
        const IndexedSourceAttributes distance_of(*distances, "d");
        const IndexedSourceAttributes color_of(*colors, "c");
        std::span<const source_document::SourceAttribute> rest = times->attributes;
        while (const auto time_attribute = next_indexed_source_attribute(rest, "t")) {
            const auto distance_text = distance_of.find(time_attribute->number);
            if (!distance_text)
                return fail(fmt::format("fog time {} has no distance", time_attribute->number));
            const auto color_text = color_of.find(time_attribute->number);
            if (!color_text)
                return fail(fmt::format("fog time {} has no color", time_attribute->number));
            const auto time = parse_labelled_source_f32(time_attribute->value, "fog time");
            if (!time)
                return tl::unexpected(time.error());
            const auto distance = parse_labelled_source_f32(*distance_text, "fog distance");
            if (!distance)
                return tl::unexpected(distance.error());
            const auto color = parse_source_rgb_color(*color_text);
            if (!color)
                return tl::unexpected(color.error());
            keys.push_back(FogKey{*time, 0.0F, *distance, *color, 1});
        }
    }
    return keys;
}

DefinitionId environment_fallback_fog_key(std::string_view document_path) {
    std::string_view name =
        document_path.substr(document_path.rfind('/') == std::string_view::npos ? 0 : document_path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string stem(name);
    for (char& c : stem)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string_view rest = stem;
    if (rest.ends_with("_small"))
        rest.remove_suffix(6);
    else if (rest.ends_with("_medium"))
        rest.remove_suffix(7);
    if (rest.starts_with("env1"))
        rest.remove_prefix(4);
    if (rest.empty() || rest == "noskirt")
        rest = "default";
    return stable_id_from_source_key(rest);
}

}  // namespace kelvane_game_assets::world_definitions::lower
