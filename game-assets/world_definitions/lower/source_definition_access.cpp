#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

bool is_ascii_alphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool source_names_match_loosely(std::string_view a, std::string_view b) noexcept {
    std::size_t i = 0;
    std::size_t j = 0;
    while (true) {
        while (i < a.size() && !is_ascii_alphanumeric(a[i]))
            ++i;
        while (j < b.size() && !is_ascii_alphanumeric(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (ascii_lower(a[i]) != ascii_lower(b[j]))
            return false;
        ++i;
        ++j;
    }
}

std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::span<const std::string_view> candidates) noexcept {
    for (std::string_view candidate : candidates)
        for (const source_document::SourceAttribute& attribute : element.attributes)
            if (source_names_match_loosely(attribute.name, candidate))
                return attribute.value.view();
    return std::nullopt;
}

std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::string_view name) noexcept {
    return find_source_attribute_value(element, std::span<const std::string_view>(&name, 1));
}

}  // namespace kelvane_game_assets::world_definitions::lower
