#include "game-assets/world_definitions/lower/bestiary_entry_links.hpp"

#include <array>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

// The entry name of a well-formed hyperlink: exactly three colon-separated pieces, the outer two loosely "bestiary"
// and "entry" (an empty first piece never matches), the middle one not blank.
std::optional<std::string_view> hyperlink_entry_name(std::string_view text) {
    std::array<std::string_view, 3> pieces;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        const std::size_t end = colon == std::string_view::npos ? text.size() : colon;
        if (count == pieces.size())
            return std::nullopt;
        pieces[count++] = text.substr(start, end - start);
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    if (count != 3 || pieces[0].empty() || !source_names_match_loosely(pieces[0], "bestiary") ||
        !source_names_match_loosely(pieces[2], "entry") || kelvane_fpk::text::trim_white_space(pieces[1]).empty())
        return std::nullopt;
    return pieces[1];
}

}  // namespace

tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> lower_bestiary_entry_link(
    const SourceDefinition& definition) {
    std::optional<std::string_view> text =
        find_source_attribute_across_types(definition, "TQAIEntityDataShared", "s_Bestiary");
    if (!text)
        text = find_inherited_source_property(definition, "s_Bestiary");
    if (!text)
        return kelvane_game_data::stable_id::StableId{};
    const auto entry = hyperlink_entry_name(*text);
    if (!entry)
        return tl::unexpected(
            new_source_element_error_from_string(definition.document(), definition.element(),
                                                 fmt::format("invalid authored s_Bestiary hyperlink {}", *text)));
    return stable_id_from_source_key(*entry);
}

}  // namespace kelvane_game_assets::world_definitions::lower
