// The diagnostic text form of NIF block records: a record prints its type name and its fields by name in
// declaration order ("NetImmerseNiBound { center: [0, 0, 0], radius: 1 }"); lists print as "[a, b]", optional
// values as "None" or "Some(v)", texts quoted, and a kind as its variant name with its record.
#pragma once

#include <string>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_records.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

std::string nif_debug_text(const NetImmerseBlockKind& kind);
std::string nif_debug_text(const NetImmerseNiBound& bound);
std::string nif_debug_text(const NetImmerseNiPlane& plane);
std::string nif_debug_text(const NetImmerseNiTransform& transform);
std::string nif_debug_text(const NetImmerseBoundingVolume& volume);

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
