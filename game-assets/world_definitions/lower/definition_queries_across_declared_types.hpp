// Queries over a definition together with the types its "types" element declares, where component elements (model,
// economy, gate, terrain decal) often sit: elements and attributes found across them, the identifying names and
// stable ids of a definition, the scene-graph and economy component searches, the search for a more concrete
// definition deriving from a given one, the rating-input words and the two attribute readers of gates. Only reads
// the index and the documents; any task.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The elements of the definition's declared types, the type declared last first, skipping the types that loosely
// match its key and those the index does not hold. With the set's search table this is a lookup.
std::vector<const source_document::OrderedSourceElement*> declared_type_elements(const SourceDefinition& definition);
// Whether an element of the definition's set has a descendant so named; for the element of a declared type a binary
// search in the set's search table instead of a walk of its subtree.
bool set_element_has_descendant_named(const SourceDefinition& definition,
                                      const source_document::OrderedSourceElement& element, std::string_view name);

// The first element so named below the definition's own element, then below each declared type's element, the type
// declared last first; types that loosely match the definition's key or that are not indexed are passed over.
std::vector<const source_document::OrderedSourceElement*> collect_source_elements_across_types(
    const SourceDefinition& definition, std::string_view element_name);
// Every such element, in the same order of trees.
std::vector<const source_document::OrderedSourceElement*> collect_all_source_elements_across_types(
    const SourceDefinition& definition, std::string_view element_name);
// The attribute of the first element across types that carries it, even when its value is empty.
std::optional<std::string_view> find_source_attribute_across_types(const SourceDefinition& definition,
                                                                   std::string_view element_name,
                                                                   std::string_view attribute_name);

// The key, then the most recently declared distinct types, three names at most.
std::vector<std::string> definition_name_and_primary_types(const SourceDefinition& definition);
// The stable id of the text's normal key form.
kelvane_game_data::stable_id::StableId stable_id_from_source_key(std::string_view text);

// The first descendant named like a scene-graph component with a non-blank "modelfile" (else "actorfile").
const source_document::OrderedSourceElement* find_scene_graph_component_element(
    const source_document::OrderedSourceElement& element);
// The first "FAEconomyComponent" descendant with a non-blank "cost".
const source_document::OrderedSourceElement* find_economy_component_cost(
    const source_document::OrderedSourceElement& element);

// Whether the candidate, another definition, derives from the definition (declares its key as a type, or names it
// as "s_Species"/"species" of its entity data) and its first element so named has the attribute, not blank.
bool source_document_derives_with_attribute(const SourceDefinition& definition, const SourceDefinition& candidate,
                                            std::string_view element_name, std::string_view attribute_name);
// The deriving candidate with the smallest key; the earlier one on equal keys.
std::optional<SourceDefinition> find_derived_source_document_with_attribute(
    const SourceDefinition& definition, std::span<const SourceDefinition> candidates, std::string_view element_name,
    std::string_view attribute_name);

// The candidates of a definition set grouped by every name they may derive through, in loose form: the types under
// the first "types" element of the candidate and of each of its bases, and the species its entity data names. Built
// once per set so that looking for derived definitions does not scan the whole set for every definition. Borrows the
// candidates, which must outlive it.
class DerivedDefinitionIndex {
public:
    explicit DerivedDefinitionIndex(std::span<const SourceDefinition> candidates);

    std::span<const SourceDefinition> candidates() const noexcept { return candidates_; }
    // Positions in `candidates()`, ascending, of those that may derive from the key; a superset of those that do.
    std::span<const std::size_t> positions_deriving_from(std::string_view key) const;

private:
    std::span<const SourceDefinition> candidates_;
    std::unordered_map<std::string, std::vector<std::size_t>> positions_by_name_;
};

// The same search over the index's candidates, with the same result.
std::optional<SourceDefinition> find_derived_source_document_with_attribute(const SourceDefinition& definition,
                                                                            const DerivedDefinitionIndex& derived,
                                                                            std::string_view element_name,
                                                                            std::string_view attribute_name);

enum class RatingInputKind : std::uint8_t {
    AnimalWelfare = 0,
    GuestSatisfaction = 1,
    Education = 2,
    Variety = 3,
    Scenery = 4,
    Finance = 5,
    Cleanliness = 6,
};

// The word in normal key form; "unknown rating input {word}" otherwise.
tl::expected<RatingInputKind, WorldDefinitionLoweringError> parse_rating_input(std::string_view text);

// The first gate element carrying the attribute, in metres, as centimetres in 0..=65535. "authored gate lacks {name}"
// when none carries it or it is empty; "invalid authored gate {name}" out of range.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_authored_gate_distance_cm(
    std::span<const source_document::OrderedSourceElement* const> gate_elements, const SourceDefinition& definition,
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view attribute_name);
// The first gate element's attribute, as written and not empty; "authored gate lacks {name}" otherwise.
tl::expected<std::string_view, WorldDefinitionLoweringError> read_authored_gate_text(
    std::span<const source_document::OrderedSourceElement* const> gate_elements,
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
