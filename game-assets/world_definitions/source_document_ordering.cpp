#include "game-assets/world_definitions/source_document_ordering.hpp"

#include <map>
#include <set>
#include <utility>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions {

std::vector<source_document::OrderedSourceDocument> order_source_documents_by_keys(
    std::vector<source_document::OrderedSourceDocument> documents, std::span<const std::string> keys) {
    std::map<std::string, source_document::OrderedSourceDocument> by_key;
    for (source_document::OrderedSourceDocument& document : documents) {
        std::string key = source_document::normalized_source_path_string(document);
        by_key.insert_or_assign(std::move(key), std::move(document));
    }
    std::vector<source_document::OrderedSourceDocument> ordered;
    ordered.reserve(by_key.size());
    for (const std::string& key : keys) {
        if (const auto found = by_key.find(key); found != by_key.end()) {
            ordered.push_back(std::move(found->second));
            by_key.erase(found);
        }
    }
    for (auto& [key, document] : by_key)
        ordered.push_back(std::move(document));
    return ordered;
}

}  // namespace kelvane_game_assets::world_definitions
