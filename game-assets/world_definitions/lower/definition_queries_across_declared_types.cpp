#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

bool is_blank(std::string_view text) {
    return kelvane_fpk::text::trim_white_space(text).empty();
}

// The set's search table when it holds the definition's declared types.
const DeclaredTypeSearchTable* search_table_of(const SourceDefinition& definition) {
    const DeclaredTypeSearchTable* table = definition.index ? definition.index->declared_type_search.get() : nullptr;
    if (table == nullptr || table->declared_type_elements(definition) == nullptr)
        return nullptr;
    return table;
}

template <class Qualifies>
const OrderedSourceElement* find_qualifying_descendant(const OrderedSourceElement& element, Qualifies& qualifies) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (qualifies(child))
            return &child;
        if (const OrderedSourceElement* found = find_qualifying_descendant(child, qualifies))
            return found;
    }
    return nullptr;
}

// Only the ASCII letters and digits, lower-cased: two names match loosely exactly when these are equal.
std::string loose_name_form(std::string_view name) {
    std::string form;
    form.reserve(name.size());
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z')
            form.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            form.push_back(c);
    }
    return form;
}

void append_descendant_loose_names(const OrderedSourceElement& element, std::vector<std::string>& names) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        names.push_back(loose_name_form(child.name));
        append_descendant_loose_names(child, names);
    }
}

const OrderedSourceElement* first_child_element_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

const OrderedSourceElement* first_gate_element_with(std::span<const OrderedSourceElement* const> gate_elements,
                                                    std::string_view attribute_name,
                                                    std::optional<std::string_view>& value) {
    for (const OrderedSourceElement* gate : gate_elements) {
        value = find_source_attribute_value(*gate, attribute_name);
        if (value)
            return gate;
    }
    return nullptr;
}

}  // namespace

std::vector<const OrderedSourceElement*> declared_type_elements(const SourceDefinition& definition) {
    if (const DeclaredTypeSearchTable* table = search_table_of(definition))
        return *table->declared_type_elements(definition);
    const std::vector<std::string> declared = collect_inherited_declared_types(definition);
    std::vector<const OrderedSourceElement*> elements;
    for (auto name = declared.rbegin(); name != declared.rend(); ++name) {
        if (source_names_match_loosely(*name, definition.key))
            continue;
        if (const auto type = find_source_document_by_path(*definition.index, *name))
            elements.push_back(&type->element());
    }
    return elements;
}

bool set_element_has_descendant_named(const SourceDefinition& definition, const OrderedSourceElement& element,
                                      std::string_view name) {
    const DeclaredTypeSearchTable* table = definition.index ? definition.index->declared_type_search.get() : nullptr;
    if (table != nullptr && table->holds(element))
        return table->first_descendant_at(element, table->positions_named(name)) != nullptr;
    return source_element_has_descendant_named(element, name);
}

std::vector<const OrderedSourceElement*> collect_source_elements_across_types(const SourceDefinition& definition,
                                                                              std::string_view element_name) {
    std::vector<const OrderedSourceElement*> elements;
    if (const OrderedSourceElement* own = find_source_descendant_element(definition.element(), element_name))
        elements.push_back(own);
    if (const DeclaredTypeSearchTable* table = search_table_of(definition)) {
        const std::span<const std::uint32_t> named = table->positions_named(element_name);
        if (!named.empty())
            for (const OrderedSourceElement* type : *table->declared_type_elements(definition))
                if (const OrderedSourceElement* found = table->first_descendant_at(*type, named))
                    elements.push_back(found);
        return elements;
    }
    for (const OrderedSourceElement* type : declared_type_elements(definition))
        if (const OrderedSourceElement* found = find_source_descendant_element(*type, element_name))
            elements.push_back(found);
    return elements;
}

std::vector<const OrderedSourceElement*> collect_all_source_elements_across_types(const SourceDefinition& definition,
                                                                                  std::string_view element_name) {
    std::vector<const OrderedSourceElement*> elements;
    collect_source_descendant_elements(definition.element(), element_name, elements);
    if (const DeclaredTypeSearchTable* table = search_table_of(definition)) {
        const std::span<const std::uint32_t> named = table->positions_named(element_name);
        if (!named.empty())
            for (const OrderedSourceElement* type : *table->declared_type_elements(definition))
                table->append_descendants_at(*type, named, elements);
        return elements;
    }
    for (const OrderedSourceElement* type : declared_type_elements(definition))
        collect_source_descendant_elements(*type, element_name, elements);
    return elements;
}

std::optional<std::string_view> find_source_attribute_across_types(const SourceDefinition& definition,
                                                                   std::string_view element_name,
                                                                   std::string_view attribute_name) {
    for (const OrderedSourceElement* element : collect_source_elements_across_types(definition, element_name))
        if (const auto value = find_source_attribute_value(*element, attribute_name))
            return value;
    return std::nullopt;
}

std::vector<std::string> definition_name_and_primary_types(const SourceDefinition& definition) {
    std::vector<std::string> names{std::string(definition.key)};
    const std::vector<std::string> declared = collect_inherited_declared_types(definition);
    for (auto name = declared.rbegin(); name != declared.rend() && names.size() < 3; ++name) {
        const bool repeated = std::any_of(names.begin(), names.end(), [&](const std::string& kept) {
            return kelvane_fpk::archive::equals_ignore_ascii_case(kept, *name);
        });
        if (!repeated)
            names.push_back(*name);
    }
    return names;
}

kelvane_game_data::stable_id::StableId stable_id_from_source_key(std::string_view text) {
    return kelvane_game_data::stable_id::stable_id_from_source_key(text);
}

const OrderedSourceElement* find_scene_graph_component_element(const OrderedSourceElement& element) {
    constexpr std::array<std::string_view, 4> kComponents = {"TQSimpleLODComponent", "TQSceneGraphComponent",
                                                             "TQRSceneGraphComponent", "TQActorComponent"};
    constexpr std::array<std::string_view, 2> kModelAttributes = {"modelfile", "actorfile"};
    auto qualifies = [&](const OrderedSourceElement& candidate) {
        const bool named = std::any_of(kComponents.begin(), kComponents.end(), [&](std::string_view component) {
            return source_names_match_loosely(candidate.name, component);
        });
        if (!named)
            return false;
        const auto model = find_source_attribute_value(candidate, kModelAttributes);
        return model && !is_blank(*model);
    };
    return find_qualifying_descendant(element, qualifies);
}

const OrderedSourceElement* find_economy_component_cost(const OrderedSourceElement& element) {
    auto qualifies = [](const OrderedSourceElement& candidate) {
        if (!source_names_match_loosely(candidate.name, "FAEconomyComponent"))
            return false;
        const auto cost = find_source_attribute_value(candidate, "cost");
        return cost && !is_blank(*cost);
    };
    return find_qualifying_descendant(element, qualifies);
}

bool source_document_derives_with_attribute(const SourceDefinition& definition, const SourceDefinition& candidate,
                                            std::string_view element_name, std::string_view attribute_name) {
    if (candidate.key == definition.key)
        return false;
    bool derives = source_document_declares_type(candidate, definition.key);
    if (!derives) {
        constexpr std::array<std::string_view, 2> kSpeciesAttributes = {"s_Species", "species"};
        if (const OrderedSourceElement* shared = find_inherited_source_element(candidate, "TQAIEntityDataShared")) {
            const auto species = find_source_attribute_value(*shared, kSpeciesAttributes);
            derives = species && source_names_match_loosely(*species, definition.key);
        }
    }
    if (!derives)
        return false;
    const OrderedSourceElement* element = find_source_descendant_element(candidate.element(), element_name);
    if (element == nullptr)
        return false;
    const auto value = find_source_attribute_value(*element, attribute_name);
    return value && !is_blank(*value);
}

std::optional<SourceDefinition> find_derived_source_document_with_attribute(
    const SourceDefinition& definition, std::span<const SourceDefinition> candidates, std::string_view element_name,
    std::string_view attribute_name) {
    std::optional<SourceDefinition> best;
    for (const SourceDefinition& candidate : candidates) {
        if (best && candidate.key >= best->key)
            continue;
        if (source_document_derives_with_attribute(definition, candidate, element_name, attribute_name))
            best = candidate;
    }
    return best;
}

DerivedDefinitionIndex::DerivedDefinitionIndex(std::span<const SourceDefinition> candidates) : candidates_(candidates) {
    constexpr std::array<std::string_view, 2> kSpeciesAttributes = {"s_Species", "species"};
    std::vector<std::string> names;
    for (std::size_t position = 0; position < candidates.size(); ++position) {
        const SourceDefinition& candidate = candidates[position];
        names.clear();
        std::optional<SourceDefinition> level = candidate;
        for (std::size_t steps = 0; level && steps <= kMaxSourceInheritanceDepth; ++steps) {
            if (const OrderedSourceElement* types = first_child_element_named(level->element(), "types"))
                append_descendant_loose_names(*types, names);
            level = find_source_base_definition(*level);
        }
        if (const OrderedSourceElement* shared = find_inherited_source_element(candidate, "TQAIEntityDataShared"))
            if (const auto species = find_source_attribute_value(*shared, kSpeciesAttributes))
                names.push_back(loose_name_form(*species));
        for (std::string& name : names) {
            std::vector<std::size_t>& positions = positions_by_name_[std::move(name)];
            if (positions.empty() || positions.back() != position)
                positions.push_back(position);
        }
    }
}

std::span<const std::size_t> DerivedDefinitionIndex::positions_deriving_from(std::string_view key) const {
    const auto found = positions_by_name_.find(loose_name_form(key));
    if (found == positions_by_name_.end())
        return {};
    return found->second;
}

std::optional<SourceDefinition> find_derived_source_document_with_attribute(const SourceDefinition& definition,
                                                                            const DerivedDefinitionIndex& derived,
                                                                            std::string_view element_name,
                                                                            std::string_view attribute_name) {
    const std::span<const SourceDefinition> candidates = derived.candidates();
    std::optional<SourceDefinition> best;
    for (const std::size_t position : derived.positions_deriving_from(definition.key)) {
        const SourceDefinition& candidate = candidates[position];
        if (best && candidate.key >= best->key)
            continue;
        if (source_document_derives_with_attribute(definition, candidate, element_name, attribute_name))
            best = candidate;
    }
    return best;
}

tl::expected<RatingInputKind, WorldDefinitionLoweringError> parse_rating_input(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, RatingInputKind>, 7> kWords = {{
        {"animalwelfare", RatingInputKind::AnimalWelfare},
        {"guestsatisfaction", RatingInputKind::GuestSatisfaction},
        {"education", RatingInputKind::Education},
        {"variety", RatingInputKind::Variety},
        {"scenery", RatingInputKind::Scenery},
        {"finance", RatingInputKind::Finance},
        {"cleanliness", RatingInputKind::Cleanliness},
    }};
    const std::string word = normalize_source_key(text);
    for (const auto& [name, kind] : kWords)
        if (word == name)
            return kind;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "rating input", word)));
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_authored_gate_distance_cm(
    std::span<const OrderedSourceElement* const> gate_elements, const SourceDefinition& definition,
    const OrderedSourceDocument& document, const OrderedSourceElement& element, std::string_view attribute_name) {
    std::optional<std::string_view> value;
    if (first_gate_element_with(gate_elements, attribute_name, value) == nullptr || value->empty())
        return tl::unexpected(new_source_element_error_from_string(
            definition.document(), definition.element(), fmt::format("authored gate lacks {}", attribute_name)));
    const auto metres = parse_typed_field_f64(*value, document, element, attribute_name);
    if (!metres)
        return tl::unexpected(metres.error());
    const auto centimetres = metres_to_stored_centimetres(*metres, document, element);
    if (!centimetres)
        return tl::unexpected(centimetres.error());
    if (*centimetres < 0 || *centimetres > 65535)
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("invalid authored gate {}", attribute_name)));
    return static_cast<std::uint16_t>(*centimetres);
}

tl::expected<std::string_view, WorldDefinitionLoweringError> read_authored_gate_text(
    std::span<const OrderedSourceElement* const> gate_elements, const OrderedSourceDocument& document,
    const OrderedSourceElement& element, std::string_view attribute_name) {
    std::optional<std::string_view> value;
    if (first_gate_element_with(gate_elements, attribute_name, value) == nullptr || value->empty())
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("authored gate lacks {}", attribute_name)));
    return *value;
}

}  // namespace kelvane_game_assets::world_definitions::lower
