// Catalogue rows: a definition that is itself a catalogue entry, and the row that the object lowering adds for an
// object it offers. Rows leave their provenance unset for the lowering hub to stamp. Pure; any task.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The bit of a catalogue filter word in normal key form; none for any other word.
std::optional<std::uint64_t> catalogue_filter_flag_bit(std::string_view word);

// The bits of the words of the text, split on white space, ",", ";" and "|" (empty items skipped), each in normal
// key form mapped by `bit_of`; 0 without a text. An unmapped word fails with "unknown flag {word as written}"
// (placeholder path, span (0, 0)).
template <typename BitOf>
tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 BitOf&& bit_of);

// Appends the row of a catalogue-entry definition. Fails on an unknown filter word, without a "category" ("missing
// required typed field category") or on an unknown category ("unknown catalogue category {word}").
tl::expected<void, WorldDefinitionLoweringError> lower_catalogue_document(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment);

// Appends the row of an object the object lowering offers, its tab and flags from the declared types and the
// object kind code.
void lower_object_catalogue_entry(const SourceDefinition& definition, std::uint8_t object_kind,
                                  const kelvane_game_data::stable_id::StableId& name_key_id,
                                  const kelvane_game_data::stable_id::StableId& icon_id,
                                  LoweredDefinitionFragment& fragment);

// ---- implementation ----

namespace flag_list_detail {
// The items of the text between separators, in order, empty items skipped.
std::vector<std::string_view> split_flag_items(std::string_view text);
}  // namespace flag_list_detail

template <typename BitOf>
tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 BitOf&& bit_of) {
    std::uint64_t bits = 0;
    if (!text)
        return bits;
    for (const std::string_view item : flag_list_detail::split_flag_items(*text)) {
        const std::optional<std::uint64_t> bit = bit_of(normalize_source_key(item));
        if (!bit)
            return tl::unexpected(new_world_definition_document_error_from_string("unknown flag " + std::string(item)));
        bits |= *bit;
    }
    return bits;
}

}  // namespace kelvane_game_assets::world_definitions::lower
