#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

#include "fpk/text/unicode_text.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

using source_document::SourceAttribute;

const SourceAttribute* find(std::span<const SourceAttribute> attributes, std::string_view name) {
    for (const SourceAttribute& attribute : attributes) {
        if (attribute.name.view() == name)
            return &attribute;
    }
    return nullptr;
}

std::optional<bool> flag(std::span<const SourceAttribute> attributes, std::string_view name) {
    const SourceAttribute* attribute = find(attributes, name);
    if (attribute == nullptr)
        return std::nullopt;
    const std::string_view value = attribute->value;
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    return std::nullopt;
}

std::optional<float> number(std::span<const SourceAttribute> attributes, std::string_view name) {
    const SourceAttribute* attribute = find(attributes, name);
    if (attribute == nullptr)
        return std::nullopt;
    return text_numbers::parse_standard_f32(kelvane_fpk::text::trim_white_space(attribute->value));
}

AuthoredRegionMetric metric(std::span<const SourceAttribute> attributes, std::string_view name) {
    const SourceAttribute* attribute = find(attributes, name);
    if (attribute == nullptr)
        return 0.0f;
    const std::string_view text = kelvane_fpk::text::trim_white_space(attribute->value);
    if (text.empty() || text == "-")
        return 0.0f;
    if (const auto value = text_numbers::parse_standard_f32(text))
        return *value;
    return std::string(text);
}

// An optional "+" and decimal digits (leading zeros allowed) within 0 to 255.
std::optional<std::uint8_t> colour_byte(std::span<const SourceAttribute> attributes, std::string_view name) {
    const SourceAttribute* attribute = find(attributes, name);
    if (attribute == nullptr)
        return std::nullopt;
    return text_numbers::parse_standard_u8(attribute->value.view());
}

}  // namespace

std::optional<UiColour> read_authored_ui_colour(std::span<const SourceAttribute> attributes) {
    const auto red = colour_byte(attributes, "r");
    const auto green = colour_byte(attributes, "g");
    const auto blue = colour_byte(attributes, "b");
    if (!red || !green || !blue)
        return std::nullopt;
    return UiColour{*red, *green, *blue, colour_byte(attributes, "a").value_or(255)};
}

source_document::OrderedSourceElement own_source_element_tree(const source_document::OrderedSourceElement& element) {
    source_document::OrderedSourceElement copy;
    copy.name = element.name;
    copy.attributes = element.attributes;
    copy.span = element.span;
    for (const source_document::OrderedSourceElement& child : element.child_elements())
        copy.children.push_back(source_document::OrderedSourceNode::element(own_source_element_tree(child)));
    return copy;
}

UnrecognizedSourceAttributes collect_unrecognized_source_attributes(std::span<const SourceAttribute> attributes,
                                                                    std::span<const std::string_view> known_names) {
    UnrecognizedSourceAttributes out;
    for (const SourceAttribute& attribute : attributes) {
        bool known = false;
        for (std::string_view name : known_names)
            known = known || attribute.name.view() == name;
        if (!known)
            out.emplace_back(attribute.name.str(), attribute.value.str());
    }
    return out;
}

ListLayoutAttributes read_list_layout_attributes(std::span<const SourceAttribute> attributes) {
    ListLayoutAttributes layout;
    layout.autosize = flag(attributes, "autosize");
    layout.autosize_parent = flag(attributes, "autosizeParent");
    layout.columns = number(attributes, "columns");
    layout.rows = number(attributes, "rows");
    layout.xspacer = number(attributes, "xspacer");
    layout.yspacer = number(attributes, "yspacer");
    layout.column_width = number(attributes, "columnWidth");
    layout.row_height = number(attributes, "rowHeight");
    layout.initial_x = number(attributes, "initialX");
    layout.initial_y = number(attributes, "initialY");
    return layout;
}

SourceRect read_source_rect(std::span<const SourceAttribute> attributes) {
    return SourceRect{metric(attributes, "x"), metric(attributes, "y"), metric(attributes, "w"),
                      metric(attributes, "h")};
}

UiHitPolicy parse_ui_hit_policy(std::string_view text) {
    using Kind = UiHitPolicy::Kind;
    if (text == "1" || text == "true" || text == "always")
        return {Kind::Always, {}};
    if (text == "0" || text == "false" || text == "never")
        return {Kind::Never, {}};
    if (text == "normal")
        return {Kind::Normal, {}};
    if (text == "region")
        return {Kind::Region, {}};
    return {Kind::Unknown, std::string(text)};
}

}  // namespace kelvane_game_assets::ui_document::source
