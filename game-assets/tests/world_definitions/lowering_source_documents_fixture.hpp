// A definition set written in a test: documents parsed from text, indexed as the lowering driver indexes them, and
// each indexed definition reachable by key. Not movable: definitions point into it.
#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace lowering_source_documents_fixture {

using kelvane_game_assets::world_definitions::lower::SourceDefinition;

class SourceSet {
public:
    // (path, text) of every document, in the driver's order.
    explicit SourceSet(std::initializer_list<std::pair<std::string_view, std::string_view>> documents) {
        std::vector<const kelvane_game_assets::source_document::OrderedSourceDocument*> pointers;
        for (const auto& [path, text] : documents) {
            documents_.push_back(std::make_unique<kelvane_game_assets::source_document::OrderedSourceDocument>(
                parsed_source_fixture::parse(text, path)));
            pointers.push_back(documents_.back().get());
        }
        auto index = kelvane_game_assets::world_definitions::lower::resolve_indexed_inherited_binding(pointers, {});
        if (!index)
            throw std::runtime_error(index.error().display());
        index_ = std::move(*index);
        for (const auto& [key, entry] : index_)
            definitions_.push_back(SourceDefinition{key, &index_, entry});
    }
    SourceSet(const SourceSet&) = delete;
    SourceSet& operator=(const SourceSet&) = delete;

    const SourceDefinition& definition(std::string_view key) const {
        for (const SourceDefinition& definition : definitions_)
            if (definition.key == key)
                return definition;
        throw std::runtime_error("no definition " + std::string(key));
    }
    // Every definition, in key order.
    const std::vector<SourceDefinition>& definitions() const { return definitions_; }
    const kelvane_game_assets::source_document::OrderedSourceDocument& document(std::size_t i) const {
        return *documents_.at(i);
    }

private:
    std::vector<std::unique_ptr<kelvane_game_assets::source_document::OrderedSourceDocument>> documents_;
    kelvane_game_assets::world_definitions::lower::WorldCatalogueIndex index_;
    std::vector<SourceDefinition> definitions_;
};

}  // namespace lowering_source_documents_fixture
