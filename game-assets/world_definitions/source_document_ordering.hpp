// Puts a group of parsed documents into the order their lookup keys are listed in.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

// For each key in order the document whose lookup key equals it (keys without a document are skipped), then the
// documents no key named, in ascending lookup-key order. Of documents sharing one lookup key only the later one
// survives. Never fails.
std::vector<source_document::OrderedSourceDocument> order_source_documents_by_keys(
    std::vector<source_document::OrderedSourceDocument> documents, std::span<const std::string> keys);

}  // namespace kelvane_game_assets::world_definitions
