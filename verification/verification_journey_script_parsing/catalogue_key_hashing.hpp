// Catalogue keys of `select-catalogue` and `wheel-to-catalogue` steps: the key text normalised as definition keys
// are, hashed with BLAKE3, the first 16 bytes kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

// White space removed at both ends, backslashes turned into forward slashes, leading forward slashes removed,
// ASCII letters lower-cased.
std::string normalize_source_key(std::string_view key);

// The unkeyed BLAKE3 hash (32 bytes of output) of the bytes.
std::array<std::uint8_t, 32> blake3_hash(std::string_view bytes);

// The catalogue key of a key text as a script writes it.
CatalogueKey catalogue_key_from_text(std::string_view key);

}  // namespace kelvane_verification::verification_journey_script_parsing
