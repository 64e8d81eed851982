// Small searches over classic source trees that several lowerings share: the ids of an element's child names, the
// first of several elements carrying an attribute, a token-list child, the first concrete definition declaring a
// type, the weighted groups of replacement sets, and the per-quality entries of a configuration element. Absence is
// an empty result; only the quality-tier walk can fail, with its entry reader's error. Pure; any task.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/definition_record_readers.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The stable id of each direct child element's name in normal key form, in document order; empty without an
// element.
std::vector<kelvane_game_data::stable_id::StableId> child_element_name_ids(
    const source_document::OrderedSourceElement* element);

// The value, as written (an empty value counts), of the first element that has the attribute.
std::optional<std::string_view> find_first_element_attribute(
    std::span<const source_document::OrderedSourceElement* const> elements, std::string_view attribute_name);

// The first child element whose whole name loosely matches "TQAITokenList".
const source_document::OrderedSourceElement* find_token_list_child(
    std::span<const source_document::OrderedSourceNode> children);

// The first definition, in the given order, that declares the type, is not keyed exactly like it and is not
// abstract ("abstract" in normal key form "1" or "true"; "yes" does not count here).
std::optional<SourceDefinition> find_concrete_definition_declaring_type(std::span<const SourceDefinition> definitions,
                                                                        std::string_view type_name);
// The same search over the candidates of a set's derived-definition index, with the same result, looking only at the
// definitions that may declare the type instead of scanning the set.
std::optional<SourceDefinition> find_concrete_definition_declaring_type(const DerivedDefinitionIndex& definitions,
                                                                        std::string_view type_name);

// The groups of each replacement set, in order; a set without groups contributes nothing.
std::vector<std::vector<TextureReplacementGroup>> collect_replacement_set_groups(
    std::span<const source_document::OrderedSourceElement* const> replacement_sets);

enum class QualityTier : std::uint8_t { Low = 0, Medium = 1, High = 2 };

// The entries of one quality tier element: those of its "unlit" child, of its "lit" child and its own.
template <typename Entry>
struct QualityTierEntries {
    QualityTier tier = QualityTier::Low;
    std::vector<Entry> unlit;
    std::vector<Entry> lit;
    std::vector<Entry> own;

    friend bool operator==(const QualityTierEntries&, const QualityTierEntries&) = default;
};

namespace quality_tier_detail {
// The tier of a child named exactly "low", "medium" or "high".
std::optional<QualityTier> quality_tier_of_name(std::string_view name) noexcept;
// The children of the first direct child element named so in any ASCII case; empty without one.
std::span<const source_document::OrderedSourceNode> first_child_children_named(
    const source_document::OrderedSourceElement& element, std::string_view name) noexcept;
}  // namespace quality_tier_detail

// For every child element named exactly "low", "medium" or "high" (case counts; others are skipped), in document
// order, the entries that `read_entries` gives for the children of its "unlit" child, of its "lit" child and for its
// own children. `read_entries` maps child nodes to `tl::expected<std::vector<Entry>, WorldDefinitionLoweringError>`;
// its first error ends the walk and is the result.
template <typename Entry, typename ReadEntries>
tl::expected<std::vector<QualityTierEntries<Entry>>, WorldDefinitionLoweringError> read_quality_tier_entries(
    std::span<const source_document::OrderedSourceNode> children, ReadEntries&& read_entries) {
    std::vector<QualityTierEntries<Entry>> tiers;
    for (const source_document::OrderedSourceElement& child : source_document::SourceChildElements(children)) {
        const std::optional<QualityTier> tier = quality_tier_detail::quality_tier_of_name(child.name);
        if (!tier)
            continue;
        QualityTierEntries<Entry> entries{*tier, {}, {}, {}};
        for (auto [nodes, out] :
             {std::pair{quality_tier_detail::first_child_children_named(child, "unlit"), &entries.unlit},
              std::pair{quality_tier_detail::first_child_children_named(child, "lit"), &entries.lit},
              std::pair{std::span<const source_document::OrderedSourceNode>(child.children), &entries.own}}) {
            auto read = read_entries(nodes);
            if (!read)
                return tl::unexpected(std::move(read.error()));
            *out = std::move(*read);
        }
        tiers.push_back(std::move(entries));
    }
    return tiers;
}

}  // namespace kelvane_game_assets::world_definitions::lower
