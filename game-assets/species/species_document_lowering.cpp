#include "game-assets/species/species_document_lowering.hpp"

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::species {

namespace {

using source_document::OrderedSourceElement;

bool is_type_reference_attribute(std::string_view name) {
    for (const std::string_view candidate : {"base", "inherit", "extends", "parentType"})
        if (kelvane_fpk::archive::equals_ignore_ascii_case(name, candidate))
            return true;
    return false;
}

// Whether the name, counting only its ASCII letters and digits, is "types" in any case.
bool is_types_element_name(std::string_view name) {
    std::string letters;
    for (const char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            letters.push_back(c);
    return kelvane_fpk::archive::equals_ignore_ascii_case(letters, "types");
}

void collect_attribute_references(const OrderedSourceElement& element, std::set<std::string>& references) {
    for (const auto& attribute : element.attributes) {
        if (!is_type_reference_attribute(attribute.name.view()))
            continue;
        const std::string_view value = kelvane_fpk::text::trim_white_space(attribute.value.view());
        if (!value.empty())
            references.emplace(value);
    }
    for (const OrderedSourceElement& child : element.child_elements())
        collect_attribute_references(child, references);
}

void collect_element_names(const OrderedSourceElement& element, std::set<std::string>& references) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        references.insert(child.name.str());
        collect_element_names(child, references);
    }
}

}  // namespace

std::set<std::string> collect_species_type_references(const source_document::OrderedSourceDocument& document) {
    std::set<std::string> references;
    collect_attribute_references(document.root, references);
    for (const OrderedSourceElement& child : document.root.child_elements())
        if (is_types_element_name(child.name.view()))
            collect_element_names(child, references);
    return references;
}

tl::expected<LoweredSpeciesDefinition, SpeciesLoweringError> lower_species_documents(
    const std::vector<source_document::OrderedSourceDocument>& documents, const source_document::ModelSceneLabelIndex&,
    std::string_view species_document_key) {
    LoweredSpeciesDefinition definition;
    definition.species_document_key = std::string(species_document_key);
    for (const source_document::OrderedSourceDocument& document : documents)
        definition.document_keys.push_back(source_document::normalized_source_path_string(document));
    return definition;
}

}  // namespace kelvane_game_assets::species
