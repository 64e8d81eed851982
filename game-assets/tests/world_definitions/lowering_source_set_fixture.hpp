// A definition set parsed from XML fragments written in the test, indexed as the lowering driver indexes one, with
// its documents in the order given and its definitions in index order. Not movable: definitions point into it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace lowering_test {

using namespace kelvane_game_assets::world_definitions::lower;
using kelvane_game_assets::source_document::OrderedSourceDocument;
using kelvane_game_assets::source_document::OrderedSourceElement;

inline constexpr std::array<std::string_view, 3> kDriverQualifyingNames = {"FAFirstPersonMode", "FAPhotoMode",
                                                                           "FASuperStaffMode"};

struct SourceFile {
    std::string_view path;
    std::string_view xml;
};

class LoweringSourceSet {
public:
    explicit LoweringSourceSet(std::initializer_list<SourceFile> files) {
        for (const SourceFile& file : files)
            parse(file.path, file.xml);
        build();
    }
    explicit LoweringSourceSet(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [path, xml] : files)
            parse(path, xml);
        build();
    }
    LoweringSourceSet(const LoweringSourceSet&) = delete;
    LoweringSourceSet& operator=(const LoweringSourceSet&) = delete;

    const tl::expected<WorldCatalogueIndex, WorldDefinitionLoweringError>& result() const { return result_; }
    const WorldCatalogueIndex& index() const { return *result_; }
    std::span<const SourceDefinition> definitions() const { return definitions_; }
    const OrderedSourceDocument& document(std::size_t i) const { return *documents_.at(i); }
    // Every document, in the order given.
    std::span<const OrderedSourceDocument* const> documents() const { return borrowed_; }

    // The definition of the key; fails the test when there is none.
    SourceDefinition definition(std::string_view key) const {
        const auto found = result_ ? find_source_document_by_path(*result_, key) : std::nullopt;
        EXPECT_TRUE(found.has_value()) << key;
        return found ? *found : SourceDefinition{};
    }

private:
    void parse(std::string_view path, std::string_view xml) {
        auto parsed = kelvane_game_assets::source_document::parse_source_document(
            path, std::as_bytes(std::span<const char>(xml.data(), xml.size())));
        EXPECT_TRUE(parsed.has_value()) << path;
        if (parsed)
            documents_.push_back(std::make_unique<OrderedSourceDocument>(std::move(*parsed)));
    }
    void build() {
        for (const auto& document : documents_)
            borrowed_.push_back(document.get());
        result_ = resolve_indexed_inherited_binding(borrowed_, kDriverQualifyingNames);
        if (result_)
            for (const auto& [key, entry] : *result_)
                definitions_.push_back(SourceDefinition{key, &*result_, entry});
    }

    std::vector<std::unique_ptr<OrderedSourceDocument>> documents_;
    std::vector<const OrderedSourceDocument*> borrowed_;
    tl::expected<WorldCatalogueIndex, WorldDefinitionLoweringError> result_;
    std::vector<SourceDefinition> definitions_;
};

// A chain of `depth` documents, each extending the next; the last one extends `last_base` when it is not empty.
inline std::string chain_document_xml(std::size_t position, std::size_t depth, std::string_view last_base) {
    if (position + 1 < depth)
        return "<d id=\"c" + std::to_string(position) + "\" extends=\"c" + std::to_string(position + 1) + "\"/>";
    if (last_base.empty())
        return "<d id=\"c" + std::to_string(position) + "\" deep=\"end\"/>";
    return "<d id=\"c" + std::to_string(position) + "\" extends=\"" + std::string(last_base) + "\"/>";
}

}  // namespace lowering_test
