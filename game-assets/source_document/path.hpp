// The two path forms that all document code uses: the relative source path a document is parsed and stored under
// (separators unified, "." and ".." resolved, letter case kept), and the archive lookup key that archives, caches,
// listings and document maps are keyed by.
#pragma once

#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

// The path split at "/" and "\", empty and "." pieces dropped, ".." removing the last kept piece (nothing above the
// start), joined with "/". Letter case, inner blanks and pieces such as "..." pass through; no trimming. One pass,
// one reservation of the input's length. Pure.
std::string normalize_relative_source_path(std::string_view path);

// The archive lookup key of a path: backslashes turned into "/", ASCII letters lower-cased, invalid UTF-8 replaced;
// "." and ".." are not resolved and leading slashes stay. Pure.
std::string normalized_source_path_string(std::string_view path);
// The lookup key of a document's path.
std::string normalized_source_path_string(const OrderedSourceDocument& document);

}  // namespace kelvane_game_assets::source_document
