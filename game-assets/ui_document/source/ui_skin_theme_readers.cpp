#include "game-assets/ui_document/source/ui_skin_theme_readers.hpp"

#include <array>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

using source_document::OrderedSourceElement;

std::optional<std::string> text_of(const OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    return value->str();
}

constexpr std::array<std::string_view, 2> kReplaceNames = {"name", "image"};
constexpr std::array<std::string_view, 1> kThemeNames = {"name"};

}  // namespace

std::optional<SkinReplace> read_skin_replace(const OrderedSourceElement& element) {
    auto name = text_of(element, "name");
    if (!name)
        return std::nullopt;
    SkinReplace replace;
    replace.name = std::move(*name);
    if (const auto image = text_of(element, "image")) {
        replace.image = source_document::normalize_relative_source_path(*image);
    }
    replace.unrecognised = collect_unrecognized_source_attributes(element.attributes, kReplaceNames);
    return replace;
}

std::optional<SkinTheme> read_skin_theme(source_document::SourceNodeCursor& nodes) {
    while (const OrderedSourceElement* element = nodes.next_element()) {
        if (element->name.view() != "theme")
            continue;
        SkinTheme theme;
        theme.name = text_of(*element, "name").value_or("");
        for (const OrderedSourceElement& child : element->child_elements()) {
            if (child.name.view() != "replace")
                continue;
            if (auto replace = read_skin_replace(child))
                theme.replaces.push_back(std::move(*replace));
        }
        theme.unrecognised = collect_unrecognized_source_attributes(element->attributes, kThemeNames);
        return theme;
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::ui_document::source
