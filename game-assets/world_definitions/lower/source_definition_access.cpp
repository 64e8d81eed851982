#include "game-assets/world_definitions/lower/source_definition_access.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 5> kKeyAttributes = {"id", "typeName", "entityName", "binderType", "key"};
constexpr std::array<std::string_view, 4> kBaseAttributes = {"extends", "base", "parentType", "inherit"};
constexpr std::array<std::string_view, 5> kInheritanceAttributes = {"extends", "base", "parentType", "inherit",
                                                                    "template"};
constexpr std::array<std::string_view, 5> kPropertyValueAttributes = {"value", "val", "ref", "path", "name"};

constexpr bool is_ascii_alphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower_copy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

bool matches_any(std::string_view name, std::span<const std::string_view> candidates) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](std::string_view candidate) { return source_names_match_loosely(name, candidate); });
}

// Preorder over the descendants; stops as soon as `visit` returns true. Parsed trees are at most
// `kMaxSourceElementDepth` deep, so the recursion is bounded.
template <class Visit>
bool visit_descendants(const OrderedSourceElement& element, Visit& visit) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (visit(child) || visit_descendants(child, visit))
            return true;
    }
    return false;
}

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

// Walks the definition and its bases, nearest first, until `step` returns a value. Validated chains are at most
// `kMaxSourceInheritanceDepth` bases deep; an index that was not validated may hold a cycle or a longer chain, so the
// walk never takes more steps than that.
template <class Step>
auto search_base_chain(const SourceDefinition& definition, Step step) -> decltype(step(definition)) {
    std::optional<SourceDefinition> current = definition;
    for (std::size_t steps = 0; current && steps <= kMaxSourceInheritanceDepth; ++steps) {
        if (auto found = step(*current))
            return found;
        current = find_source_base_definition(*current);
    }
    return {};
}

// The definition and its bases, nearest first (bounded as above).
std::vector<SourceDefinition> base_chain(const SourceDefinition& definition) {
    std::vector<SourceDefinition> chain;
    search_base_chain(definition, [&](const SourceDefinition& current) -> const OrderedSourceElement* {
        chain.push_back(current);
        return nullptr;
    });
    return chain;
}

void append_declared_type_names(const OrderedSourceElement& element, std::vector<std::string>& names) {
    const OrderedSourceElement* types = first_child_named(element, "types");
    if (types == nullptr)
        return;
    auto visit = [&](const OrderedSourceElement& declared) {
        names.push_back(normalize_source_key(declared.name));
        return false;
    };
    visit_descendants(*types, visit);
}

// Only the ASCII letters and digits, lower-cased: two names match loosely exactly when these are equal.
std::string loose_name_form(std::string_view name) {
    std::string form;
    form.reserve(name.size());
    for (const char c : name)
        if (is_ascii_alphanumeric(c))
            form.push_back(ascii_lower(c));
    return form;
}

WorldDefinitionLoweringError entry_error(const WorldCatalogueIndexEntry& entry, std::string message) {
    return new_source_element_error_from_string(*entry.document, *entry.element, std::move(message));
}

}  // namespace

bool source_names_match_loosely(std::string_view a, std::string_view b) noexcept {
    // Each byte's loose form: the lower-case letter or digit, or 0 for a byte the match skips. Lowerings compare
    // names this way for nearly every element and attribute they read, so this is one table look-up per byte.
    static constexpr std::array<char, 256> kLoose = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            if (is_ascii_alphanumeric(static_cast<char>(c)))
                table[static_cast<std::size_t>(c)] = ascii_lower(static_cast<char>(c));
        return table;
    }();
    auto loose = [](char c) { return kLoose[static_cast<unsigned char>(c)]; };
    const char* p = a.data();
    const char* const p_end = p + a.size();
    const char* q = b.data();
    const char* const q_end = q + b.size();
    while (true) {
        while (p != p_end && loose(*p) == 0)
            ++p;
        while (q != q_end && loose(*q) == 0)
            ++q;
        if (p == p_end || q == q_end)
            return p == p_end && q == q_end;
        if (loose(*p) != loose(*q))
            return false;
        ++p;
        ++q;
    }
}

bool is_source_boolean_word_true(std::string_view text) noexcept {
    const std::string_view trimmed = kelvane_fpk::text::trim_white_space(text);
    auto equals = [&](std::string_view word) {
        return trimmed.size() == word.size() && std::equal(trimmed.begin(), trimmed.end(), word.begin(),
                                                           [](char a, char b) { return ascii_lower(a) == b; });
    };
    return equals("1") || equals("yes") || equals("true");
}

std::optional<std::string_view> find_source_attribute_value(const OrderedSourceElement& element,
                                                            std::span<const std::string_view> candidates) noexcept {
    for (std::string_view candidate : candidates)
        for (const source_document::SourceAttribute& attribute : element.attributes)
            if (source_names_match_loosely(attribute.name, candidate))
                return attribute.value.view();
    return std::nullopt;
}

std::optional<std::string_view> find_source_attribute_value(const OrderedSourceElement& element,
                                                            std::string_view name) noexcept {
    return find_source_attribute_value(element, std::span<const std::string_view>(&name, 1));
}

// ---- index ----

void index_source_element(WorldCatalogueIndex& index, const OrderedSourceDocument& document,
                          const OrderedSourceElement& element, bool is_document_root,
                          std::span<const std::string_view> qualifying_names) {
    index.declared_type_search.reset();
    std::optional<std::string_view> key_text = find_source_attribute_value(element, kKeyAttributes);
    if (!key_text) {
        const bool considered = is_document_root || find_source_attribute_value(element, kInheritanceAttributes) ||
                                matches_any(element.name, qualifying_names);
        if (!considered)
            return;
        key_text = find_source_attribute_value(element, "name");
    }
    std::string key;
    if (key_text && !kelvane_fpk::text::trim_white_space(*key_text).empty())
        key = normalize_source_key(*key_text);
    else if (is_document_root)
        key = source_document::normalized_source_path_string(document);
    else
        return;
    index.insert_or_assign(std::move(key), WorldCatalogueIndexEntry{&document, &element, is_document_root});
}

void index_source_element_descendants(WorldCatalogueIndex& index, const OrderedSourceDocument& document,
                                      const OrderedSourceElement& element,
                                      std::span<const std::string_view> qualifying_names) {
    auto visit = [&](const OrderedSourceElement& descendant) {
        index_source_element(index, document, descendant, false, qualifying_names);
        return false;
    };
    visit_descendants(element, visit);
}

tl::expected<WorldCatalogueIndex, WorldDefinitionLoweringError> resolve_indexed_inherited_binding(
    std::span<const OrderedSourceDocument* const> documents, std::span<const std::string_view> qualifying_names) {
    WorldCatalogueIndex index;
    for (const OrderedSourceDocument* document : documents) {
        index_source_element(index, *document, document->root, true, qualifying_names);
        index_source_element_descendants(index, *document, document->root, qualifying_names);
    }
    if (auto valid = validate_source_inheritance_chains(index); !valid)
        return tl::unexpected(std::move(valid.error()));
    index.declared_type_search = std::make_shared<const DeclaredTypeSearchTable>(index, documents);
    return index;
}

tl::expected<void, WorldDefinitionLoweringError> validate_source_inheritance_chains(const WorldCatalogueIndex& index) {
    // The number of bases below each key whose whole chain has been walked without failure. A later walk that
    // reaches one of them would find nothing new (had the later start been on that chain, the earlier walk would
    // have met it), so it stops there and validation stays linear even for chains thousands long.
    std::unordered_map<std::string_view, std::size_t> checked_depth;
    std::vector<std::string_view> walked;
    std::unordered_set<std::string_view> visited;
    for (const auto& [start_key, start_entry] : index) {
        visited.clear();
        walked.clear();
        std::string_view key = start_key;
        std::size_t depth_below_walk = 0;
        while (true) {
            if (const auto checked = checked_depth.find(key); checked != checked_depth.end()) {
                depth_below_walk = checked->second + 1;
                break;
            }
            const auto found = index.find(key);
            // A key enters the visited set only once it has been found, so a repeated key has an entry.
            if (!visited.insert(key).second)
                return tl::unexpected(entry_error(found->second, fmt::format("source inheritance cycle at {}", key)));
            if (found == index.end())
                return tl::unexpected(
                    WorldDefinitionLoweringError{std::string(kWorldCatalogueIndexPlaceholder),
                                                 fmt::format("missing indexed inheritance key {}", key),
                                                 {}});
            walked.push_back(found->first);
            const auto base = find_source_attribute_value(*found->second.element, kBaseAttributes);
            if (!base)
                break;
            const std::string base_key = normalize_source_key(*base);
            const auto base_entry = index.find(base_key);
            if (base_entry == index.end())
                return tl::unexpected(entry_error(found->second, fmt::format("unresolved source base {}", base_key)));
            key = base_entry->first;
        }
        if (walked.empty())
            continue;
        // Every base of a chain is searched again for each inherited property a lowering reads, so a chain far
        // deeper than any authored one would make lowering a set quadratic in its size.
        const std::size_t start_depth = depth_below_walk + walked.size() - 1;
        if (start_depth > kMaxSourceInheritanceDepth)
            return tl::unexpected(
                entry_error(start_entry, fmt::format("source inheritance chain too deep at {}", start_key)));
        for (std::size_t i = 0; i < walked.size(); ++i)
            checked_depth.emplace(walked[i], start_depth - i);
    }
    return {};
}

DeclaredTypeSearchTable::DeclaredTypeSearchTable(const WorldCatalogueIndex& index,
                                                 std::span<const OrderedSourceDocument* const> documents) {
    // Only the elements of declared types are searched many times over (once for every definition declaring them),
    // so only the documents that hold one are numbered.
    // Every definition inheriting a long list of types holds it again, so thousands of definitions extending one
    // that declares thousands of types would make the table quadratic in the set. Past a budget linear in the set
    // (in its definitions and the types they declare themselves), the remaining definitions are left to the walk.
    std::size_t budget = kDeclaredTypeSearchBaseBudget + 16 * index.size();
    auto count_declaration = [&](const OrderedSourceElement&) {
        budget += 4;
        return false;
    };
    for (const auto& [key, entry] : index)
        if (const OrderedSourceElement* types = first_child_named(*entry.element, "types"))
            visit_descendants(*types, count_declaration);
    std::size_t spent = 0;
    std::unordered_set<const OrderedSourceDocument*> type_documents;
    for (const auto& [key, entry] : index) {
        if (spent >= budget)
            break;
        const SourceDefinition definition{key, &index, entry};
        const std::vector<std::string> declared = collect_inherited_declared_types(definition);
        spent += declared.size() + 1;
        DeclaredTypes types{key, {}, {}};
        types.loose_type_names.reserve(declared.size());
        for (const std::string& type_name : declared)
            types.loose_type_names.push_back(loose_name_form(type_name));
        std::sort(types.loose_type_names.begin(), types.loose_type_names.end());
        types.loose_type_names.erase(std::unique(types.loose_type_names.begin(), types.loose_type_names.end()),
                                     types.loose_type_names.end());
        for (auto type_name = declared.rbegin(); type_name != declared.rend(); ++type_name) {
            if (source_names_match_loosely(*type_name, key))
                continue;
            const auto type = find_source_document_by_path(index, *type_name);
            if (!type)
                continue;
            types.elements.push_back(&type->element());
            if (subtrees_.emplace(&type->element(), Subtree{}).second)
                type_documents.insert(&type->document());
        }
        declared_types_.insert_or_assign(entry.element, std::move(types));
    }
    std::string name;
    for (const OrderedSourceDocument* document : documents)
        if (type_documents.erase(document) != 0)
            number_subtree(document->root, name);
}

void DeclaredTypeSearchTable::number_subtree(const OrderedSourceElement& element, std::string& name) {
    const auto position = static_cast<std::uint32_t>(elements_.size());
    elements_.push_back(&element);
    name.clear();
    for (const char c : element.name.view())
        if (is_ascii_alphanumeric(c))
            name.push_back(ascii_lower(c));
    auto named = positions_by_loose_name_.find(name);
    if (named == positions_by_loose_name_.end())
        named = positions_by_loose_name_.emplace(name, std::vector<std::uint32_t>()).first;
    named->second.push_back(position);
    for (const OrderedSourceElement& child : element.child_elements())
        number_subtree(child, name);
    if (const auto subtree = subtrees_.find(&element); subtree != subtrees_.end())
        subtree->second = Subtree{position, static_cast<std::uint32_t>(elements_.size())};
}

std::span<const std::uint32_t> DeclaredTypeSearchTable::positions_named(std::string_view name) const {
    const auto found = positions_by_loose_name_.find(loose_name_form(name));
    if (found == positions_by_loose_name_.end())
        return {};
    return found->second;
}

bool DeclaredTypeSearchTable::holds(const OrderedSourceElement& element) const {
    const auto subtree = subtrees_.find(&element);
    return subtree != subtrees_.end() && subtree->second.end != 0;
}

std::span<const std::uint32_t> DeclaredTypeSearchTable::descendant_positions(
    const OrderedSourceElement& element, std::span<const std::uint32_t> positions) const {
    const Subtree& subtree = subtrees_.at(&element);
    const auto first = std::upper_bound(positions.begin(), positions.end(), subtree.position);
    const auto last = std::lower_bound(first, positions.end(), subtree.end);
    return {first, last};
}

const OrderedSourceElement* DeclaredTypeSearchTable::first_descendant_at(
    const OrderedSourceElement& element, std::span<const std::uint32_t> positions) const {
    const std::span<const std::uint32_t> descendants = descendant_positions(element, positions);
    return descendants.empty() ? nullptr : elements_[descendants.front()];
}

void DeclaredTypeSearchTable::append_descendants_at(const OrderedSourceElement& element,
                                                    std::span<const std::uint32_t> positions,
                                                    std::vector<const OrderedSourceElement*>& out) const {
    for (const std::uint32_t position : descendant_positions(element, positions))
        out.push_back(elements_[position]);
}

const std::vector<const OrderedSourceElement*>* DeclaredTypeSearchTable::declared_type_elements(
    const SourceDefinition& definition) const {
    const auto found = declared_types_.find(definition.entry.element);
    if (found == declared_types_.end() || found->second.key != definition.key)
        return nullptr;
    return &found->second.elements;
}

std::optional<bool> DeclaredTypeSearchTable::declares_type(const SourceDefinition& definition,
                                                           std::string_view type_name) const {
    const auto found = declared_types_.find(definition.entry.element);
    if (found == declared_types_.end() || found->second.key != definition.key)
        return std::nullopt;
    return std::binary_search(found->second.loose_type_names.begin(), found->second.loose_type_names.end(),
                              loose_name_form(type_name));
}

std::optional<SourceDefinition> find_source_document_by_path(const WorldCatalogueIndex& index, std::string_view key) {
    auto found = index.find(key);
    if (found == index.end())
        found = index.find(normalize_source_key(key));
    if (found == index.end())
        return std::nullopt;
    return SourceDefinition{found->first, &index, found->second};
}

std::optional<std::string_view> find_source_definition_key_loosely(const SourceDefinition& definition,
                                                                   std::string_view name) {
    for (const auto& [key, entry] : *definition.index)
        if (source_names_match_loosely(key, name))
            return std::string_view(key);
    return std::nullopt;
}

std::optional<SourceDefinition> find_source_base_definition(const SourceDefinition& definition) {
    const auto base = find_source_attribute_value(definition.element(), kBaseAttributes);
    if (!base || definition.index == nullptr)
        return std::nullopt;
    return find_source_document_by_path(*definition.index, *base);
}

// ---- element searches ----

const OrderedSourceElement* find_source_descendant_element(const OrderedSourceElement& element, std::string_view name) {
    const OrderedSourceElement* found = nullptr;
    auto visit = [&](const OrderedSourceElement& descendant) {
        if (!source_names_match_loosely(descendant.name, name))
            return false;
        found = &descendant;
        return true;
    };
    visit_descendants(element, visit);
    return found;
}

bool source_element_has_descendant_named(const OrderedSourceElement& element, std::string_view name) {
    return find_source_descendant_element(element, name) != nullptr;
}

const OrderedSourceElement* find_source_descendant_element_with_attribute(const OrderedSourceElement& element,
                                                                          std::string_view name,
                                                                          std::string_view attribute_name,
                                                                          std::string_view attribute_value) {
    const OrderedSourceElement* found = nullptr;
    auto visit = [&](const OrderedSourceElement& descendant) {
        if (!source_names_match_loosely(descendant.name, name))
            return false;
        const auto value = find_source_attribute_value(descendant, attribute_name);
        if (!value || !source_names_match_loosely(*value, attribute_value))
            return false;
        found = &descendant;
        return true;
    };
    visit_descendants(element, visit);
    return found;
}

void collect_source_descendant_elements(const OrderedSourceElement& element, std::string_view name,
                                        std::vector<const OrderedSourceElement*>& out) {
    auto visit = [&](const OrderedSourceElement& descendant) {
        if (source_names_match_loosely(descendant.name, name))
            out.push_back(&descendant);
        return false;
    };
    visit_descendants(element, visit);
}

// ---- inheritance-aware searches ----

const OrderedSourceElement* find_inherited_source_element(const SourceDefinition& definition, std::string_view name) {
    return search_base_chain(definition, [&](const SourceDefinition& current) {
        return find_source_descendant_element(current.element(), name);
    });
}

const OrderedSourceElement* find_inherited_source_element_with_attribute(const SourceDefinition& definition,
                                                                         std::string_view name,
                                                                         std::string_view attribute_name,
                                                                         std::string_view attribute_value) {
    return search_base_chain(definition, [&](const SourceDefinition& current) {
        return find_source_descendant_element_with_attribute(current.element(), name, attribute_name, attribute_value);
    });
}

std::optional<std::string_view> find_inherited_source_property(const SourceDefinition& definition,
                                                               std::span<const std::string_view> candidates) {
    return search_base_chain(definition, [&](const SourceDefinition& current) -> std::optional<std::string_view> {
        if (auto value = find_source_attribute_value(current.element(), candidates))
            return value;
        for (const OrderedSourceElement& child : current.element().child_elements()) {
            if (!matches_any(child.name, candidates))
                continue;
            if (auto value = find_source_attribute_value(child, kPropertyValueAttributes))
                return value;
            for (const source_document::OrderedSourceNode& node : child.children)
                if (const source_document::SourceText* text = node.as_text())
                    return text->view();
        }
        return std::nullopt;
    });
}

std::optional<std::string_view> find_inherited_source_property(const SourceDefinition& definition,
                                                               std::string_view name) {
    return find_inherited_source_property(definition, std::span<const std::string_view>(&name, 1));
}

std::vector<const OrderedSourceElement*> collect_inherited_source_elements(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    std::vector<const OrderedSourceElement*> elements;
    search_base_chain(definition, [&](const SourceDefinition& current) {
        for (const OrderedSourceElement& child : current.element().child_elements())
            if (matches_any(child.name, candidates))
                elements.push_back(&child);
        return !elements.empty();
    });
    return elements;
}

bool source_document_declares_type(const SourceDefinition& definition, std::string_view type_name) {
    // Lowerings ask this many times for every definition; the indexed set's table answers without walking the chain.
    if (const DeclaredTypeSearchTable* table =
            definition.index ? definition.index->declared_type_search.get() : nullptr)
        if (const auto declared = table->declares_type(definition, type_name))
            return *declared;
    return search_base_chain(definition, [&](const SourceDefinition& current) {
        const OrderedSourceElement* types = first_child_named(current.element(), "types");
        return types != nullptr && source_element_has_descendant_named(*types, type_name);
    });
}

std::vector<std::string> collect_inherited_declared_types(const SourceDefinition& definition) {
    const std::vector<SourceDefinition> chain = base_chain(definition);
    std::vector<std::string> names;
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
        append_declared_type_names(level->element(), names);
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> unique;
    unique.reserve(names.size());
    for (std::string& name : names)
        if (seen.insert(name).second)
            unique.push_back(std::move(name));
    return unique;
}

std::string source_definition_type_name(const SourceDefinition& definition) {
    // An ambient spawn's "class" is its class of space ("air", "ground", "water"), never its type: an element named as
    // an ambient spawn, or whose "definitionType" names one, keeps that type whatever class it is written with.
    auto names_ambient_spawn = [](std::string_view text) {
        const std::string name = normalize_source_key(text);
        return name == "ambientspawn" || name == "ambientspawndefinition";
    };
    constexpr std::string_view kDefinitionType = "definitionType";
    const auto declared = find_inherited_source_property(definition, kDefinitionType);
    std::optional<std::string_view> property;
    if (names_ambient_spawn(definition.element().name) || (declared && names_ambient_spawn(*declared))) {
        property = declared;
    } else {
        constexpr std::array<std::string_view, 2> kTypeNameProperties = {kDefinitionType, "class"};
        property = find_inherited_source_property(definition, kTypeNameProperties);
    }
    const std::string_view text = property ? *property : definition.element().name.view();
    return ascii_lower_copy(kelvane_fpk::text::trim_white_space(text));
}

// ---- species tests and type ids ----

bool is_abstract_species_definition(const SourceDefinition& definition) {
    if (!source_document_declares_type(definition, "animal"))
        return false;
    const auto abstract = find_source_attribute_value(definition.element(), "abstract");
    if (!abstract || !is_source_boolean_word_true(*abstract))
        return false;
    if (find_inherited_source_element(definition, "UIToggleButton") == nullptr)
        return false;
    const OrderedSourceElement* shared = find_inherited_source_element(definition, "TQAIEntityDataShared");
    if (shared == nullptr)
        return false;
    const auto species = find_source_attribute_value(*shared, "s_Species");
    return species && source_names_match_loosely(*species, definition.key);
}

bool definition_is_of_type(const SourceDefinition& definition, const SourceDefinition& species) {
    if (!is_abstract_species_definition(species))
        return false;
    if (definition.key == species.key || source_document_declares_type(definition, species.key))
        return true;
    const OrderedSourceElement* shared = find_inherited_source_element(definition, "TQAIEntityDataShared");
    if (shared == nullptr)
        return false;
    const auto named = find_source_attribute_value(*shared, "s_Species");
    return named && source_names_match_loosely(*named, species.key);
}

std::vector<StableId> collect_definition_type_id_set(const SourceDefinition& definition) {
    using kelvane_game_data::stable_id::stable_id_from_name;
    std::set<StableId> ids;
    const std::vector<std::string> declared = collect_inherited_declared_types(definition);
    for (const std::string& name : declared)
        ids.insert(stable_id_from_name(ascii_lower_copy(name)));
    ids.insert(stable_id_from_name(ascii_lower_copy(definition.key)));

    std::vector<const OrderedSourceElement*> flag_sources;
    for (const std::string& name : declared) {
        if (source_names_match_loosely(name, definition.key))
            continue;
        if (const auto type = find_source_document_by_path(*definition.index, name))
            flag_sources.push_back(&type->element());
    }
    flag_sources.push_back(&definition.element());

    std::vector<const OrderedSourceElement*> data;
    for (const OrderedSourceElement* source : flag_sources) {
        data.clear();
        collect_source_descendant_elements(*source, "TQAIEntityDataShared", data);
        collect_source_descendant_elements(*source, "TQAIEntityDataInstance", data);
        for (const OrderedSourceElement* element : data) {
            for (const source_document::SourceAttribute& attribute : element->attributes) {
                const std::string name = ascii_lower_copy(attribute.name);
                if (!name.starts_with("b_"))
                    continue;
                const StableId id = stable_id_from_name(name);
                if (is_source_boolean_word_true(attribute.value))
                    ids.insert(id);
                else
                    ids.erase(id);
            }
        }
    }
    return {ids.begin(), ids.end()};
}

}  // namespace kelvane_game_assets::world_definitions::lower
