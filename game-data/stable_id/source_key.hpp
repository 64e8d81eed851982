// The canonical form of the keys that classic documents write (definition, type, task and catalogue names,
// localised text ids) and the ids made from it, so that "\Animals\Lion " and "animals/lion" name one thing.
#pragma once

#include <string>
#include <string_view>

#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_data::stable_id {

// Trimmed of Unicode white space at both ends, every backslash turned into a slash, every leading slash dropped,
// ASCII letters lower-cased; inner blanks and non-ASCII letters stay. Pure; never fails.
std::string normalize_source_key(std::string_view key);

// `stable_id_from_name` of the key's `normalize_source_key` form.
StableId stable_id_from_source_key(std::string_view key);

}  // namespace kelvane_game_data::stable_id
