// Parsers of the small value texts that definition attributes carry (labelled numbers, RGB colours, float triplets,
// letter-prefixed numbered names, id lists, flag lists) and the word tables of staff kinds, guest rarities, memory
// replacement and guest needs. Errors carry the placeholder document path and the span (0, 0). Pure; any task.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The classic number, or "invalid {label}: {text}".
tl::expected<float, WorldDefinitionLoweringError> parse_labelled_source_f32(std::string_view text,
                                                                            std::string_view label);

// Exactly three integers 0..255 between white space, each times 257; "invalid RGB color {text}" or "RGB channel
// exceeds 255: {channel}".
tl::expected<std::array<std::uint16_t, 3>, WorldDefinitionLoweringError> parse_source_rgb_color(std::string_view text);

// The classic numbers between blanks, tabs, line feeds, form feeds and carriage returns; nothing when any piece is no
// number. An empty text gives an empty list.
std::optional<std::vector<float>> collect_source_f32_list(std::string_view text);

// Exactly three classic numbers between white space; "invalid float triplet {text}".
tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> parse_source_f32_triplet(std::string_view text);

// For a name starting (ASCII case ignored) with one of the letters: the decimal number after its leading letters
// (an optional "+", at least one digit, fitting u16), with the value. Nothing otherwise.
std::optional<std::pair<std::uint16_t, std::string_view>> parse_source_word_number_suffix(std::string_view letters,
                                                                                          std::string_view name,
                                                                                          std::string_view value);
// The number after a first character equal to the letter (ASCII case ignored).
std::optional<std::uint16_t> parse_letter_prefixed_u16(std::string_view name, char letter);

// The stable ids of the items between white space, "," and ";", in normal key form and in order.
std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(std::optional<std::string_view> text);

// The OR of the bits of the items between white space, ",", ";" and "|", each in normal key form; 0 without a text;
// "unknown flag {item}" for an item the function does not map.
using SourceFlagBit = std::optional<std::uint64_t> (*)(std::string_view word);
tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 SourceFlagBit bit_of);

// Word tables in normal key form; "unknown {label} {word}" otherwise.
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_kind(std::string_view text);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_rarity(std::string_view text);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_memory_replacement(std::string_view text);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_need(std::string_view text);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_job(std::string_view text);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_object_kind(std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
