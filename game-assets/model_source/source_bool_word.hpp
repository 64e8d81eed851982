// The boolean words of model-description and animation documents.
#pragma once

#include <optional>
#include <string_view>

namespace kelvane_game_assets::model_source {

// Trimmed and ASCII-lower-cased: "1", "yes", "true" give true; "0", "no", "false" give false; anything else none.
std::optional<bool> parse_source_bool_word(std::string_view text);

}  // namespace kelvane_game_assets::model_source
