// Catalogue keys of `select-catalogue` and `wheel-to-catalogue` steps: the key text normalised as definition keys
// are, hashed with BLAKE3, the first 16 bytes kept (the game's stable id of the source key).
#pragma once

#include <string_view>

#include "game-data/stable_id/blake3.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

using kelvane_game_data::stable_id::blake3_hash;
using kelvane_game_data::stable_id::normalize_source_key;

// The catalogue key of a key text as a script writes it.
CatalogueKey catalogue_key_from_text(std::string_view key);

}  // namespace kelvane_verification::verification_journey_script_parsing
