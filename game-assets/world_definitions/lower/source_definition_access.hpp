// Name matching and attribute lookup shared by the definition readers. Names match loosely: only ASCII letters and
// digits count, letters without regard to case ("b_Open", "bOpen" and "BOPEN" match).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Whether the sequences of ASCII letters and digits of the two names are equal, letters compared without regard to
// ASCII case; every other byte is skipped on both sides.
bool source_names_match_loosely(std::string_view a, std::string_view b) noexcept;

// The value (as written, untrimmed) of the first attribute that matches: the candidates in order and, for each, the
// attributes in document order. Nothing when none matches.
std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::span<const std::string_view> candidates) noexcept;
std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::string_view name) noexcept;

}  // namespace kelvane_game_assets::world_definitions::lower
