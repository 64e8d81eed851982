// Attribute readers shared by the user-interface element readers: unrecognised attributes, list layout, source
// rectangles with their region metrics, hit policies, colours and owned element copies. None of them fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::ui_document::source {

struct UiColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const UiColour&, const UiColour&) = default;
};

// The colour of a colour element's "r", "g" and "b" (each an optional "+" and decimal digits within 0 to 255, else
// no colour) and "a" (the same form; 255 when absent or malformed).
std::optional<UiColour> read_authored_ui_colour(std::span<const source_document::SourceAttribute> attributes);

// An independent copy of the element with its attributes and element children; text and markers are dropped.
source_document::OrderedSourceElement own_source_element_tree(const source_document::OrderedSourceElement& element);

using UnrecognizedSourceAttributes = std::vector<std::pair<std::string, std::string>>;

// Every attribute whose name is not exactly one of the known names, in document order, as owned pairs.
UnrecognizedSourceAttributes collect_unrecognized_source_attributes(
    std::span<const source_document::SourceAttribute> attributes, std::span<const std::string_view> known_names);

struct ListLayoutAttributes {
    std::optional<bool> autosize;
    std::optional<bool> autosize_parent;
    std::optional<float> columns;
    std::optional<float> rows;
    std::optional<float> xspacer;
    std::optional<float> yspacer;
    std::optional<float> column_width;
    std::optional<float> row_height;
    std::optional<float> initial_x;
    std::optional<float> initial_y;

    friend bool operator==(const ListLayoutAttributes&, const ListLayoutAttributes&) = default;
};

// "autosize" and "autosizeParent" ("1"/"true", "0"/"false"), and the numbers "columns", "rows", "xspacer",
// "yspacer", "columnWidth", "rowHeight", "initialX", "initialY" (trimmed); anything else is unset.
ListLayoutAttributes read_list_layout_attributes(std::span<const source_document::SourceAttribute> attributes);

// One authored region metric: a number, or a token word that the lowering interprets.
using AuthoredRegionMetric = std::variant<float, std::string>;

struct SourceRect {
    AuthoredRegionMetric x = 0.0f;
    AuthoredRegionMetric y = 0.0f;
    AuthoredRegionMetric w = 0.0f;
    AuthoredRegionMetric h = 0.0f;

    friend bool operator==(const SourceRect&, const SourceRect&) = default;
};

// The "x", "y", "w" and "h" attributes of a "TQRect": 0 when missing, empty or "-" (trimmed), the number when the
// trimmed text parses, else the trimmed text as a token.
SourceRect read_source_rect(std::span<const source_document::SourceAttribute> attributes);

// How an element answers the pointer.
struct UiHitPolicy {
    enum class Kind : std::uint8_t { Always, Never, Normal, Region, Unknown };

    Kind kind = Kind::Normal;
    // The authored text of an `Unknown` policy.
    std::string unknown_text;

    friend bool operator==(const UiHitPolicy&, const UiHitPolicy&) = default;
};

// "1", "true", "always": Always; "0", "false", "never": Never; "normal"; "region"; any other text (the empty one
// included) Unknown with a copy of it. Exact comparison.
UiHitPolicy parse_ui_hit_policy(std::string_view text);

}  // namespace kelvane_game_assets::ui_document::source
