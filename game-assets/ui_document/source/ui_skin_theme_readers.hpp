// The themes of an application skin with their image replacements, read from the skin's children. Never fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game-assets/source_document/source_node_cursor.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source {

// A "replace" element of a skin or theme: an image that stands in for a named one.
struct SkinReplace {
    std::string name;
    // Normalised; an empty value gives an empty text.
    std::optional<std::string> image;
    UnrecognizedSourceAttributes unrecognised;

    friend bool operator==(const SkinReplace&, const SkinReplace&) = default;
};

// None when the element has no "name".
std::optional<SkinReplace> read_skin_replace(const source_document::OrderedSourceElement& element);

struct SkinTheme {
    std::string name;
    std::vector<SkinReplace> replaces;
    UnrecognizedSourceAttributes unrecognised;

    friend bool operator==(const SkinTheme&, const SkinTheme&) = default;
};

// The next child element named "theme" as a theme; none when the nodes hold no further theme.
std::optional<SkinTheme> read_skin_theme(source_document::SourceNodeCursor& nodes);

}  // namespace kelvane_game_assets::ui_document::source
