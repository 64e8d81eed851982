// The input form of the fuzz targets that work on a set of classic documents: NUL-separated chunks, each
// "path\nxml" (a chunk without a line feed is an entity document named by its number). Chunks that do not parse are
// dropped; at most `max_documents` are kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"

namespace fuzz_input {

inline std::vector<std::unique_ptr<kelvane_game_assets::source_document::OrderedSourceDocument>>
parse_source_document_set(std::string_view rest, std::size_t max_documents) {
    namespace source_document = kelvane_game_assets::source_document;
    std::vector<std::unique_ptr<source_document::OrderedSourceDocument>> documents;
    while (!rest.empty() && documents.size() < max_documents) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        std::string_view chunk = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        std::string path = "entities/" + std::to_string(documents.size()) + ".xml";
        if (const std::size_t line = chunk.find('\n'); line != std::string_view::npos) {
            path = chunk.substr(0, line);
            chunk.remove_prefix(line + 1);
        }
        auto parsed = source_document::parse_source_document(path, std::as_bytes(std::span(chunk)));
        if (parsed)
            documents.push_back(std::make_unique<source_document::OrderedSourceDocument>(std::move(*parsed)));
    }
    return documents;
}

}  // namespace fuzz_input
