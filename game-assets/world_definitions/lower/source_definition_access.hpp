// The borrowed view through which every world-definition lowering reads classic definitions: the catalogue index
// that keys each document and each keyed element inside one, and lets a definition name another as its base; name
// matching and element and attribute searches; inheritance-aware searches that look in a definition and then in its
// bases; declared types, type names, species tests and type id sets. Names match loosely: only ASCII letters and
// digits count, letters without regard to case ("b_Open", "bOpen" and "BOPEN" match). Everything here only reads;
// an index, once built, may be shared by any number of tasks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Whether the sequences of ASCII letters and digits of the two names are equal, letters compared without regard to
// ASCII case; every other byte is skipped on both sides.
bool source_names_match_loosely(std::string_view a, std::string_view b) noexcept;

// True for "1", "yes" and "true" after trimming white space and ASCII lower-casing; false for anything else.
bool is_source_boolean_word_true(std::string_view text) noexcept;

// The value (as written, untrimmed) of the first attribute that matches: the candidates in order and, for each, the
// attributes in document order. Nothing when none matches.
std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::span<const std::string_view> candidates) noexcept;
std::optional<std::string_view> find_source_attribute_value(const source_document::OrderedSourceElement& element,
                                                            std::string_view name) noexcept;

// ---- the index ----

struct WorldCatalogueIndexEntry {
    const source_document::OrderedSourceDocument* document = nullptr;
    const source_document::OrderedSourceElement* element = nullptr;
    bool is_document_root = false;
};

class DeclaredTypeSearchTable;

// Keyed by normal key form, ordered byte-wise; borrows the documents, which must outlive it.
struct WorldCatalogueIndex : std::map<std::string, WorldCatalogueIndexEntry, std::less<>> {
    // Built by `resolve_indexed_inherited_binding` once the set is indexed and dropped when `index_source_element`
    // adds to it; without it the searches across declared types walk the trees instead.
    std::shared_ptr<const DeclaredTypeSearchTable> declared_type_search;
};

// One definition as lowerings see it: small, passed by value.
struct SourceDefinition {
    // The index's own copy of the key.
    std::string_view key;
    const WorldCatalogueIndex* index = nullptr;
    WorldCatalogueIndexEntry entry;

    const source_document::OrderedSourceDocument& document() const noexcept { return *entry.document; }
    const source_document::OrderedSourceElement& element() const noexcept { return *entry.element; }
};

// Indexes every document's root and keyed descendants, the later element winning a repeated key, then validates
// every base chain. `qualifying_names` are element names indexed under their "name" attribute alone.
tl::expected<WorldCatalogueIndex, WorldDefinitionLoweringError> resolve_indexed_inherited_binding(
    std::span<const source_document::OrderedSourceDocument* const> documents,
    std::span<const std::string_view> qualifying_names);

// Indexes one element under its key attribute ("id", "typeName", "entityName", "binderType", "key"), else, for a
// root or a descendant with an inheritance attribute or a qualifying name, its "name"; a keyless root under its
// document's lookup key. A keyless descendant is not indexed.
void index_source_element(WorldCatalogueIndex& index, const source_document::OrderedSourceDocument& document,
                          const source_document::OrderedSourceElement& element, bool is_document_root,
                          std::span<const std::string_view> qualifying_names);
// `index_source_element` for every descendant, in preorder.
void index_source_element_descendants(WorldCatalogueIndex& index,
                                      const source_document::OrderedSourceDocument& document,
                                      const source_document::OrderedSourceElement& element,
                                      std::span<const std::string_view> qualifying_names);

// The most bases a definition's chain may have. Authored chains are a few levels deep.
inline constexpr std::size_t kMaxSourceInheritanceDepth = 64;

// What the searches across declared types need of an indexed set, built once: the elements of each definition's
// declared types in search order, and every element of the documents holding one numbered in preorder with the
// positions of each loose name, so that a type element's descendants of a name are found by a binary search instead
// of a walk of its subtree. Without it a set of n definitions each declaring t types of s elements costs n * t * s
// for every search. Borrows the documents and only reads once built; any task.
class DeclaredTypeSearchTable {
public:
    // The declared types a table holds for its definitions are at most this many, plus 16 for each definition and 4
    // for each type a definition declares itself; the definitions past that budget are searched by walking their
    // types.
    static constexpr std::size_t kDeclaredTypeSearchBaseBudget = 4096;

    DeclaredTypeSearchTable(const WorldCatalogueIndex& index,
                            std::span<const source_document::OrderedSourceDocument* const> documents);

    // The preorder positions of the elements whose names loosely match, ascending; empty when none does.
    std::span<const std::uint32_t> positions_named(std::string_view name) const;
    // Whether the element is the element of a declared type; the descendant searches below answer only for those.
    bool holds(const source_document::OrderedSourceElement& element) const;
    // The first descendant at one of the positions, in preorder; nullptr when there is none.
    const source_document::OrderedSourceElement* first_descendant_at(
        const source_document::OrderedSourceElement& element, std::span<const std::uint32_t> positions) const;
    // Appends every descendant at one of the positions, in preorder.
    void append_descendants_at(const source_document::OrderedSourceElement& element,
                               std::span<const std::uint32_t> positions,
                               std::vector<const source_document::OrderedSourceElement*>& out) const;
    // The elements of the definition's declared types, the type declared last first, skipping the types that
    // loosely match its key and those the index does not hold; nullptr for a definition that is not an entry of the
    // index under its key or that the budget left out.
    const std::vector<const source_document::OrderedSourceElement*>* declared_type_elements(
        const SourceDefinition& definition) const;
    // Whether the definition or one of its bases declares a type loosely named `type_name`, as
    // `source_document_declares_type` answers it; nullopt where `declared_type_elements` would give nullptr.
    std::optional<bool> declares_type(const SourceDefinition& definition, std::string_view type_name) const;

private:
    struct Subtree {
        std::uint32_t position = 0;
        // One past the last descendant's position; 0 until the element is numbered.
        std::uint32_t end = 0;
    };
    struct DeclaredTypes {
        std::string key;
        std::vector<const source_document::OrderedSourceElement*> elements;
        // The loose forms of every type the chain declares, sorted and unique.
        std::vector<std::string> loose_type_names;
    };

    void number_subtree(const source_document::OrderedSourceElement& element, std::string& name);
    std::span<const std::uint32_t> descendant_positions(const source_document::OrderedSourceElement& element,
                                                        std::span<const std::uint32_t> positions) const;

    std::vector<const source_document::OrderedSourceElement*> elements_;
    std::unordered_map<const source_document::OrderedSourceElement*, Subtree> subtrees_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> positions_by_loose_name_;
    std::unordered_map<const source_document::OrderedSourceElement*, DeclaredTypes> declared_types_;
};

// Every base chain must end: "source inheritance cycle at {key}", "unresolved source base {key}" or
// "missing indexed inheritance key {key}" otherwise, and have at most `kMaxSourceInheritanceDepth` bases:
// "source inheritance chain too deep at {key}" (the entry whose chain is too deep, first in key order). Linear in
// the number of entries however long the chains.
tl::expected<void, WorldDefinitionLoweringError> validate_source_inheritance_chains(const WorldCatalogueIndex& index);

// The definition under the key: the text as given first, then its normal key form.
std::optional<SourceDefinition> find_source_document_by_path(const WorldCatalogueIndex& index, std::string_view key);

// The first key of the definition's index, in key order, that loosely matches the name.
std::optional<std::string_view> find_source_definition_key_loosely(const SourceDefinition& definition,
                                                                   std::string_view name);

// The definition named by the first of "extends", "base", "parentType", "inherit"; none without one or when it names
// no index key.
std::optional<SourceDefinition> find_source_base_definition(const SourceDefinition& definition);

// ---- element searches (descendants in preorder; the element itself is never a candidate) ----

const source_document::OrderedSourceElement* find_source_descendant_element(
    const source_document::OrderedSourceElement& element, std::string_view name);
bool source_element_has_descendant_named(const source_document::OrderedSourceElement& element, std::string_view name);
// The first descendant so named whose attribute loosely matches the value.
const source_document::OrderedSourceElement* find_source_descendant_element_with_attribute(
    const source_document::OrderedSourceElement& element, std::string_view name, std::string_view attribute_name,
    std::string_view attribute_value);
// Appends every descendant so named; nested matches follow their matched ancestor.
void collect_source_descendant_elements(const source_document::OrderedSourceElement& element, std::string_view name,
                                        std::vector<const source_document::OrderedSourceElement*>& out);

// ---- inheritance-aware searches: the definition first, then its bases ----

const source_document::OrderedSourceElement* find_inherited_source_element(const SourceDefinition& definition,
                                                                           std::string_view name);
const source_document::OrderedSourceElement* find_inherited_source_element_with_attribute(
    const SourceDefinition& definition, std::string_view name, std::string_view attribute_name,
    std::string_view attribute_value);
// An attribute of the element; else a direct child so named, by its "value", "val", "ref", "path" or "name"
// attribute or its first text; else the base's property.
std::optional<std::string_view> find_inherited_source_property(const SourceDefinition& definition,
                                                               std::span<const std::string_view> candidates);
std::optional<std::string_view> find_inherited_source_property(const SourceDefinition& definition,
                                                               std::string_view name);
// The direct children matching any candidate, from the nearest definition that has at least one.
std::vector<const source_document::OrderedSourceElement*> collect_inherited_source_elements(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);

// Whether the first "types" child of the definition or of a base has a descendant so named.
bool source_document_declares_type(const SourceDefinition& definition, std::string_view type_name);
// The declared type names in normal key form, base-most first, each once.
std::vector<std::string> collect_inherited_declared_types(const SourceDefinition& definition);
// The "definitionType" or "class" property, else the element's name; trimmed and ASCII lower-cased. An ambient spawn
// (so named by its element or its "definitionType") writes its class of space as "class": that never names its type.
std::string source_definition_type_name(const SourceDefinition& definition);

// ---- species tests and type ids ----

bool is_abstract_species_definition(const SourceDefinition& definition);
bool definition_is_of_type(const SourceDefinition& definition, const SourceDefinition& species);
// Declared types, the key and the true "b_" flags of the entity data, as stable ids in ascending order.
std::vector<kelvane_game_data::stable_id::StableId> collect_definition_type_id_set(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
