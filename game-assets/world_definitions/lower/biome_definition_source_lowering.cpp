#include "game-assets/world_definitions/lower/biome_definition_source_lowering.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

DefinitionId source_key_id(std::string_view text) {
    return kelvane_game_data::stable_id::stable_id_from_source_key(text);
}

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back()))
        text.remove_suffix(1);
    return text;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ascii_equals_ignore_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
}

// An optional "+" and at least one decimal digit, nothing else, fitting the type.
template <class T>
std::optional<T> parse_plain_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The value of the first attribute whose name equals the given one without regard to ASCII case.
std::optional<std::string_view> attribute_ignoring_case(const OrderedSourceElement& element, std::string_view name) {
    for (const auto& attribute : element.attributes)
        if (ascii_equals_ignore_case(attribute.name, name))
            return attribute.value;
    return std::nullopt;
}

// The number of a "Range{n}" or "range{n}" name.
std::optional<std::uint16_t> range_number(std::string_view name) {
    if (!name.starts_with("Range") && !name.starts_with("range"))
        return std::nullopt;
    return parse_plain_decimal<std::uint16_t>(name.substr(5));
}

// The variation kind of a name, ASCII case ignored.
std::optional<std::uint8_t> variation_kind(std::string_view name) {
    const std::string word = ascii_lowered(name);
    if (word == "foliage-mix")
        return 0;
    if (word == "foliage-mix-terrain")
        return 1;
    if (word == "water")
        return 2;
    return std::nullopt;
}

// No object for a choice named "nothing" (ASCII case ignored).
std::optional<DefinitionId> choice_object_id(std::string_view name) {
    if (ascii_equals_ignore_case(name, "nothing"))
        return std::nullopt;
    return source_key_id(name);
}

class BiomeErrors {
public:
    BiomeErrors(const OrderedSourceDocument& document, const OrderedSourceElement& root)
        : document_(document), root_(root) {}

    tl::unexpected<WorldDefinitionLoweringError> operator()(std::string message) const {
        return tl::unexpected(new_source_element_error_from_string(document_, root_, std::move(message)));
    }

private:
    const OrderedSourceDocument& document_;
    const OrderedSourceElement& root_;
};

tl::expected<BiomeAutomaticPlacementRange, WorldDefinitionLoweringError> read_biome_range(
    const OrderedSourceElement& range, const BiomeErrors& fail) {
    const auto threshold_text = attribute_ignoring_case(range, "threshold");
    if (!threshold_text)
        return fail(fmt::format("biome automatic-placement {} has no threshold", range.name));
    const auto threshold = parse_plain_decimal<std::uint8_t>(*threshold_text);
    if (!threshold)
        return fail(fmt::format("biome automatic-placement {} threshold is not a byte", range.name));
    BiomeAutomaticPlacementRange lowered;
    lowered.threshold = *threshold;
    for (const OrderedSourceElement& choice : range.child_elements()) {
        const auto weight_text = attribute_ignoring_case(choice, "weight");
        const auto weight = weight_text ? parse_plain_decimal<std::uint32_t>(*weight_text) : std::nullopt;
        if (!weight || *weight == 0)
            return fail("biome automatic-placement choice weight is not a positive u32");
        lowered.choices.push_back(BiomeAutomaticPlacementChoice{*weight, choice_object_id(choice.name)});
    }
    return lowered;
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_detail_density(const OrderedSourceElement& surface,
                                                                              const BiomeErrors& fail) {
    constexpr std::array<std::string_view, 2> kDensity = {"objDensity", "density"};
    const std::string_view text = find_source_attribute_value(surface, kDensity).value_or("1");
    const auto density = parse_plain_decimal<std::uint16_t>(text);
    if (!density)
        return fail("biome detail density is not a positive u16");
    if (*density == 0)
        return fail("biome detail density is zero");
    return *density;
}

tl::expected<BiomeDetailChoice, WorldDefinitionLoweringError> read_detail_choice(const OrderedSourceElement& object,
                                                                                 const BiomeErrors& fail) {
    constexpr std::array<std::string_view, 2> kProbability = {"probability", "weight"};
    constexpr std::array<std::string_view, 2> kModel = {"nifFile", "model"};
    const auto text = find_source_attribute_value(object, kProbability);
    if (!text)
        return fail("biome detail choice has no probability");
    const auto probability = parse_plain_decimal<std::uint32_t>(*text);
    if (!probability)
        return fail("biome detail probability is not a positive u32");
    if (*probability == 0)
        return fail("biome detail probability is zero");
    const std::string_view model = trim_ascii(find_source_attribute_value(object, kModel).value_or(""));
    const DefinitionId scene_id = model.empty() ? DefinitionId{} : stable_id_from_name(scene_path_of_model_name(model));
    return BiomeDetailChoice{scene_id, *probability};
}

std::optional<BiomeDetailLevel> detail_level(std::string_view word) {
    if (word == "lowest")
        return BiomeDetailLevel::Lowest;
    if (word == "low")
        return BiomeDetailLevel::Low;
    if (word == "medium" || word == "med")
        return BiomeDetailLevel::Medium;
    if (word == "high")
        return BiomeDetailLevel::High;
    return std::nullopt;
}

std::optional<BiomeDetailSurface> detail_surface(std::string_view word) {
    if (word == "dirt" || word == "ground")
        return BiomeDetailSurface::Ground;
    if (word == "cover")
        return BiomeDetailSurface::Cover;
    if (word == "shore")
        return BiomeDetailSurface::Shore;
    return std::nullopt;
}

tl::expected<std::vector<BiomeDetailLayer>, WorldDefinitionLoweringError> read_detail_layers(
    const SourceDefinition& definition) {
    std::vector<BiomeDetailLayer> layers;
    const BiomeErrors fail(definition.document(), definition.element());
    if (const OrderedSourceElement* detail = find_inherited_source_element(definition, "detailobjects")) {
        for (const OrderedSourceElement& level_element : detail->child_elements()) {
            const std::string word = normalize_source_key(level_element.name);
            const auto level = detail_level(word);
            if (!level)
                return fail(fmt::format("unsupported biome detail level {}", word));
            if (auto read = lower_biome_detail_surfaces(definition.document(), definition.element(), layers,
                                                        level_element, *level);
                !read)
                return tl::unexpected(std::move(read.error()));
        }
    }
    if (const OrderedSourceElement* decorative = find_inherited_source_element(definition, "decorativedetailobjects"))
        if (auto read = lower_biome_detail_surfaces(definition.document(), definition.element(), layers, *decorative,
                                                    BiomeDetailLevel::Decorative);
            !read)
            return tl::unexpected(std::move(read.error()));
    return layers;
}

tl::expected<void, WorldDefinitionLoweringError> read_overview_colours(const SourceDefinition& definition,
                                                                       BiomeDefinition& biome) {
    const OrderedSourceElement* colours = find_inherited_source_element(definition, "overviewColors");
    if (colours == nullptr)
        return {};
    const std::array<std::pair<std::array<std::string_view, 4>, std::array<std::uint8_t, 4>*>, 3> kColours = {{
        {{"coverR", "coverG", "coverB", "coverA"}, &biome.overview_cover_rgba},
        {{"uncoverR", "uncoverG", "uncoverB", "uncoverA"}, &biome.overview_uncover_rgba},
        {{"cliffR", "cliffG", "cliffB", "cliffA"}, &biome.overview_cliff_rgba},
    }};
    for (const auto& [names, out] : kColours) {
        const auto rgba = read_child_field_rgba8(*colours, names);
        if (!rgba)
            return tl::unexpected(rgba.error());
        *out = *rgba;
    }
    return {};
}

void read_biome_ids(const SourceDefinition& definition, BiomeDefinition& biome) {
    using Names = std::span<const std::string_view>;
    constexpr std::array<std::string_view, 3> kName = {"nameKey", "displayName", "displayNameToken"};
    constexpr std::array<std::string_view, 2> kIcon = {"iconName", "icon"};
    constexpr std::array<std::string_view, 3> kTerrain = {"terrainMaterial", "groundTexture", "groundMaterial"};
    constexpr std::array<std::string_view, 2> kWater = {"waterMaterial", "waterTexture"};
    constexpr std::array<std::string_view, 1> kCliffHorizontal = {"cliffHoriz"};
    constexpr std::array<std::string_view, 1> kCliffVertical = {"cliffVert"};
    constexpr std::array<std::string_view, 1> kCliffDiagonal1 = {"cliffDiag1"};
    constexpr std::array<std::string_view, 1> kCliffDiagonal2 = {"cliffDiag2"};
    constexpr std::array<std::string_view, 1> kCliffUnaligned = {"cliffUnaligned"};
    constexpr std::array<std::string_view, 1> kObjectMask = {"objectMask"};
    const std::array<std::pair<Names, DefinitionId*>, 10> kIds = {{
        {kName, &biome.name_text_id},
        {kIcon, &biome.icon_id},
        {kTerrain, &biome.terrain_material_id},
        {kCliffHorizontal, &biome.cliff_horizontal_id},
        {kCliffVertical, &biome.cliff_vertical_id},
        {kCliffDiagonal1, &biome.cliff_diagonal_1_id},
        {kCliffDiagonal2, &biome.cliff_diagonal_2_id},
        {kCliffUnaligned, &biome.cliff_unaligned_id},
        {kWater, &biome.water_material_id},
        {kObjectMask, &biome.object_mask_id},
    }};
    for (const auto& [names, out] : kIds)
        *out = read_typed_field_stable_id(definition, names);
}

// The (name, element) pairs of the biome's variations: the children of "autoPlacementVariations", else the
// "autoPlacement" elements of the two placement buttons, foliage mix first.
std::vector<std::pair<std::string_view, const OrderedSourceElement*>> variation_elements(
    const SourceDefinition& definition) {
    std::vector<std::pair<std::string_view, const OrderedSourceElement*>> pairs;
    if (const OrderedSourceElement* variations = find_inherited_source_element(definition, "autoPlacementVariations")) {
        for (const OrderedSourceElement& child : variations->child_elements())
            pairs.emplace_back(child.name, &child);
        return pairs;
    }
    for (std::string_view name : {std::string_view("foliage-mix"), std::string_view("foliage-mix-terrain")}) {
        const OrderedSourceElement* button =
            find_inherited_source_element_with_attribute(definition, "UIToggleButton", "name", name);
        if (button == nullptr)
            continue;
        if (const OrderedSourceElement* placement = find_source_descendant_element(*button, "autoPlacement"))
            pairs.emplace_back(name, placement);
    }
    return pairs;
}

// Parses a terrain distance: trimmed, an optional sign, then one of the words inf, infinity and nan, or a decimal
// float from which every trailing "f"/"F" is removed first. The words are recognised before the removal, which would
// otherwise turn "inf" into "in".
std::optional<double> parse_terrain_distance(std::string_view text) {
    text = trim_ascii(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::string lowered = ascii_lowered(text);
    if (lowered == "inf" || lowered == "infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (lowered == "nan")
        return std::nan("");
    while (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        }))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::string scene_path_of_model_name(std::string_view model_name) {
    std::string text(trim_ascii(model_name));
    std::replace(text.begin(), text.end(), '\\', '/');
    std::transform(text.begin(), text.end(), text.begin(), ascii_lower);
    return fmt::format("{}#Scene", kelvane_fpk::archive::normalize_archive_entry_path(text).text());
}

tl::expected<void, WorldDefinitionLoweringError> lower_biome_detail_surfaces(const OrderedSourceDocument& document,
                                                                             const OrderedSourceElement& root,
                                                                             std::vector<BiomeDetailLayer>& layers,
                                                                             const OrderedSourceElement& level_element,
                                                                             BiomeDetailLevel level) {
    const BiomeErrors fail(document, root);
    for (const OrderedSourceElement& surface_element : level_element.child_elements()) {
        const std::string word = normalize_source_key(surface_element.name);
        const auto surface = detail_surface(word);
        if (!surface)
            return fail(fmt::format("unsupported biome detail surface {}", word));
        const auto density = read_detail_density(surface_element, fail);
        if (!density)
            return tl::unexpected(density.error());
        BiomeDetailLayer layer{{}, *density, *surface, level};
        for (const OrderedSourceElement& object : surface_element.child_elements()) {
            if (!source_names_match_loosely(object.name, "object"))
                continue;
            auto choice = read_detail_choice(object, fail);
            if (!choice)
                return tl::unexpected(std::move(choice.error()));
            layer.choices.push_back(*choice);
        }
        if (!layer.choices.empty())
            layers.push_back(std::move(layer));
    }
    return {};
}

tl::expected<BiomeAutomaticPlacementVariation, WorldDefinitionLoweringError> next_biome_automatic_placement_variation(
    std::string_view name, const OrderedSourceElement& element, const OrderedSourceDocument& document,
    const OrderedSourceElement& root) {
    const BiomeErrors fail(document, root);
    const auto kind = variation_kind(name);
    if (!kind)
        return fail(fmt::format("unsupported biome automatic-placement variation {}", name));
    std::vector<std::pair<std::uint16_t, BiomeAutomaticPlacementRange>> numbered;
    for (const OrderedSourceElement& range : element.child_elements()) {
        const auto number = range_number(range.name);
        if (!number)
            return fail(fmt::format("invalid biome automatic-placement range name {}", range.name));
        auto lowered = read_biome_range(range, fail);
        if (!lowered)
            return tl::unexpected(std::move(lowered.error()));
        numbered.emplace_back(*number, std::move(*lowered));
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    BiomeAutomaticPlacementVariation variation;
    variation.kind = *kind;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        if (i > 0 && numbered[i].first == numbered[i - 1].first)
            return fail(fmt::format("biome automatic-placement {} ranges are not uniquely ordered", name));
        if (numbered[i].first != i)
            return fail(fmt::format("biome automatic-placement {} ranges are not contiguous from Range0", name));
        variation.ranges.push_back(std::move(numbered[i].second));
    }
    return variation;
}

tl::expected<void, WorldDefinitionLoweringError> lower_biome_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kFoliage = {"foliage", "objects"};
    BiomeDefinition biome;
    biome.foliage_object_ids = collect_source_stable_id_list(find_inherited_source_property(definition, kFoliage));
    biome.id = source_key_id(definition.key);
    auto layers = read_detail_layers(definition);
    if (!layers)
        return tl::unexpected(std::move(layers.error()));
    biome.detail_layers = std::move(*layers);
    if (auto colours = read_overview_colours(definition, biome); !colours)
        return colours;
    read_biome_ids(definition, biome);
    for (const auto& [name, element] : variation_elements(definition)) {
        auto variation =
            next_biome_automatic_placement_variation(name, *element, definition.document(), definition.element());
        if (!variation)
            return tl::unexpected(std::move(variation.error()));
        biome.automatic_placement_variations.push_back(std::move(*variation));
    }
    const auto temperature = read_typed_field_i16_pair(definition, "minimumTemperatureC", "maximumTemperatureC");
    if (!temperature)
        return tl::unexpected(temperature.error());
    const auto humidity =
        read_typed_field_u16_pair(definition, "minimumHumidityPermille", "maximumHumidityPermille", 0);
    if (!humidity)
        return tl::unexpected(humidity.error());
    biome.temperature_c = *temperature;
    biome.humidity_permille = *humidity;
    fragment.biomes.push_back(std::move(biome));
    return {};
}

tl::expected<std::vector<PrimaryBiomeEntry>, WorldDefinitionLoweringError> read_primary_biome_entries(
    const OrderedSourceElement* biome_data, const OrderedSourceDocument& document) {
    std::vector<PrimaryBiomeEntry> entries;
    if (biome_data == nullptr)
        return entries;
    for (const OrderedSourceElement& child : biome_data->child_elements()) {
        const auto text = find_source_attribute_value(child, "primary");
        const std::string word = text ? normalize_source_key(*text) : std::string("0");
        bool primary = false;
        if (word == "1" || word == "yes" || word == "true")
            primary = true;
        else if (word != "0" && word != "no" && word != "false")
            return tl::unexpected(new_source_element_error_from_string(
                document, document.root, fmt::format("invalid authored primary biome boolean {}", word)));
        entries.push_back(PrimaryBiomeEntry{primary, source_key_id(child.name)});
    }
    return entries;
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_terrain_detail_distance_cm(
    const OrderedSourceElement& element, const OrderedSourceDocument& document, std::string_view attribute_name) {
    const auto fail = [&](std::string_view form) {
        return tl::unexpected(
            new_source_element_error_from_string(document, element, fmt::format(fmt::runtime(form), attribute_name)));
    };
    const auto attribute = std::find_if(element.attributes.begin(), element.attributes.end(),
                                        [&](const auto& a) { return a.name == attribute_name; });
    if (attribute == element.attributes.end())
        return fail("TQTerrain DetailObjects has no {}");
    const auto metres = parse_terrain_distance(attribute->value);
    if (!metres)
        return fail("TQTerrain DetailObjects {} is not numeric");
    const double centimetres = std::round(*metres * 100.0);
    if (!std::isfinite(centimetres) || centimetres < 1.0 || centimetres > 65535.0)
        return fail("TQTerrain DetailObjects {} is outside the supported range");
    return static_cast<std::uint16_t>(centimetres);
}

WorldDefinitionLoweringError new_biome_range_threshold_error(const OrderedSourceDocument& document,
                                                             const OrderedSourceElement& range) {
    return new_source_element_error_from_string(
        document, range, fmt::format("TQGBiomeObjects range {} threshold is not a byte", range.name));
}

namespace {

// Adds one biome object document's choices to its base biome.
tl::expected<void, WorldDefinitionLoweringError> apply_biome_object_document(
    const OrderedSourceDocument& document, const std::map<DefinitionId, std::size_t>& biome_positions,
    std::vector<BiomeDefinition>& biomes) {
    const auto fail = [&](const OrderedSourceElement& blamed, std::string message) {
        return tl::unexpected(new_source_element_error_from_string(document, blamed, std::move(message)));
    };
    const std::string path = source_document::normalized_source_path_string(document);
    std::array<std::string_view, 3> components{};
    std::size_t found = 0;
    for (std::string_view rest = path; found < components.size();) {
        const std::size_t slash = rest.find('/');
        components[found++] = rest.substr(0, slash);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (found < 3 || components[0] != "biomes" || components[1] != "autoplacement")
        return fail(document.root, "TQGBiomeObjects is outside biomes/autoplacement/<biome>");
    const auto base = biome_positions.find(source_key_id(components[2]));
    if (base == biome_positions.end())
        return fail(document.root, fmt::format("TQGBiomeObjects has no resolved base biome {}", components[2]));
    BiomeDefinition& biome = biomes[base->second];

    for (const OrderedSourceElement& variation : document.root.child_elements()) {
        const auto kind = variation_kind(variation.name);
        if (!kind)
            return fail(document.root, fmt::format("unsupported TQGBiomeObjects variation {}", variation.name));
        const auto base_variation =
            std::find_if(biome.automatic_placement_variations.begin(), biome.automatic_placement_variations.end(),
                         [&](const BiomeAutomaticPlacementVariation& v) { return v.kind == *kind; });
        if (base_variation == biome.automatic_placement_variations.end())
            return fail(variation, fmt::format("TQGBiomeObjects variation {} has no base variation", variation.name));
        const auto children = variation.child_elements();
        const auto placement = std::find_if(children.begin(), children.end(), [](const OrderedSourceElement& child) {
            return ascii_equals_ignore_case(child.name, "autoPlacement");
        });
        if (placement == children.end())
            return fail(variation, fmt::format("TQGBiomeObjects variation {} has no autoPlacement", variation.name));
        for (const OrderedSourceElement& range : (*placement).child_elements()) {
            const auto number = range_number(range.name);
            if (!number)
                return fail(document.root, fmt::format("invalid TQGBiomeObjects range name {}", range.name));
            if (*number >= base_variation->ranges.size())
                return fail(range, fmt::format("TQGBiomeObjects range {} has no base range", range.name));
            BiomeAutomaticPlacementRange& base_range = base_variation->ranges[*number];
            if (const auto threshold_text = attribute_ignoring_case(range, "threshold")) {
                const auto threshold = parse_plain_decimal<std::uint8_t>(*threshold_text);
                if (!threshold)
                    return tl::unexpected(new_biome_range_threshold_error(document, range));
                if (*threshold != base_range.threshold)
                    return fail(range, fmt::format("TQGBiomeObjects range {} threshold differs from its base range",
                                                   range.name));
            }
            for (const OrderedSourceElement& choice : range.child_elements()) {
                const auto weight_text = attribute_ignoring_case(choice, "weight");
                if (!weight_text)
                    return fail(choice, "TQGBiomeObjects choice has no weight");
                const auto weight = parse_plain_decimal<std::uint32_t>(*weight_text);
                if (!weight)
                    return fail(choice, "TQGBiomeObjects choice weight is not a positive u32");
                if (*weight == 0)
                    return fail(choice, "TQGBiomeObjects choice weight is zero");
                base_range.choices.push_back(BiomeAutomaticPlacementChoice{*weight, choice_object_id(choice.name)});
            }
        }
    }
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> apply_biome_object_documents(
    std::span<const OrderedSourceDocument* const> documents, std::vector<BiomeDefinition>& biomes) {
    // The first biome of each id, looked up once per document instead of searching the table.
    std::map<DefinitionId, std::size_t> biome_positions;
    for (std::size_t i = 0; i < biomes.size(); ++i)
        biome_positions.emplace(biomes[i].id, i);
    for (const OrderedSourceDocument* document : documents) {
        if (!ascii_equals_ignore_case(document->root.name, "TQGBiomeObjects"))
            continue;
        if (auto applied = apply_biome_object_document(*document, biome_positions, biomes); !applied)
            return applied;
    }
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
