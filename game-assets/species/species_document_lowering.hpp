// What a species document depends on (the type documents it names) and the lowering of the ordered document
// chain into the species definition.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/model_scene_label_index.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::species {

// The lowered definition of one species. It carries the lookup keys of its document chain, inherited documents
// first and the species document last; the species lowering fills the rest.
struct LoweredSpeciesDefinition {
    std::string species_document_key;
    std::vector<std::string> document_keys;

    friend bool operator==(const LoweredSpeciesDefinition&, const LoweredSpeciesDefinition&) = default;
};

struct SpeciesLoweringError {
    std::string message;
};

// Every trimmed, non-blank "base", "inherit", "extends" or "parentType" attribute value (any ASCII case) on the
// root or any element below it, and the names of the elements at any depth below each child of the root named
// "types" (counting only ASCII letters and digits, any case). Never fails.
std::set<std::string> collect_species_type_references(const source_document::OrderedSourceDocument& document);

// Lowers the documents (the species document last) with the model scenes of its actor manifests.
tl::expected<LoweredSpeciesDefinition, SpeciesLoweringError> lower_species_documents(
    const std::vector<source_document::OrderedSourceDocument>& documents,
    const source_document::ModelSceneLabelIndex& model_scenes, std::string_view species_document_key);

}  // namespace kelvane_game_assets::species
