#include "game-assets/world_definitions/lower/bestiary_source_lowering.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

struct PendingHelpEntry {
    std::string order_key;
    // In the order first linked, each once.
    std::vector<std::string> children;
    std::uint16_t ordinal = 0;
};

struct HelpEntryWalk {
    const OrderedSourceDocument* document = nullptr;
    std::map<std::string, PendingHelpEntry, std::less<>> entries;
    std::uint16_t next_ordinal = 0;
};

bool is_help_entry(const OrderedSourceElement& element) {
    static const std::string kHelpEntry = normalize_source_key("TQHelpEntry");
    return normalize_source_key(element.name) == kHelpEntry;
}

// Documents nest at most a few hundred elements deep, so the walk recurses.
tl::expected<void, WorldDefinitionLoweringError> walk_help_entries(HelpEntryWalk& walk,
                                                                   const OrderedSourceElement& element,
                                                                   const std::string* parent) {
    const std::string* identity = parent;
    if (is_help_entry(element)) {
        const auto fail = [&](std::string_view message) {
            return tl::unexpected(new_source_element_error(*walk.document, element, message));
        };
        const auto entry = find_source_attribute_value(element, "entry");
        if (!entry || kelvane_fpk::text::trim_white_space(*entry).empty())
            return fail("TQHelpEntry has no non-empty entry identity");
        const auto order = find_source_attribute_value(element, "order");
        auto found = walk.entries.find(normalize_source_key(*entry));
        if (found != walk.entries.end()) {
            if (order)
                found->second.order_key = normalize_source_key(*order);
        } else {
            if (walk.next_ordinal == std::numeric_limits<std::uint16_t>::max())
                return fail("TQHelpEntry set exceeds u16 ordering");
            found = walk.entries
                        .emplace(normalize_source_key(*entry),
                                 PendingHelpEntry{normalize_source_key(order ? *order : *entry), {}, walk.next_ordinal})
                        .first;
            ++walk.next_ordinal;
        }
        if (parent != nullptr) {
            const auto parent_entry = walk.entries.find(*parent);
            if (parent_entry == walk.entries.end())
                return fail("TQHelpEntry parent was not lowered");
            auto& children = parent_entry->second.children;
            if (std::find(children.begin(), children.end(), found->first) == children.end())
                children.push_back(found->first);
        }
        identity = &found->first;
    }
    for (const OrderedSourceElement& child : element.child_elements())
        if (auto walked = walk_help_entries(walk, child, identity); !walked)
            return walked;
    return {};
}

bool root_has_help_entry_child(const OrderedSourceElement& root) {
    return std::any_of(root.child_elements().begin(), root.child_elements().end(), is_help_entry);
}

DefinitionId optional_typed_field_id(const SourceDefinition& definition, std::span<const std::string_view> names) {
    return read_typed_field_stable_id(definition, names);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_help_entry_documents(
    std::span<const OrderedSourceDocument* const> documents, WorldDefinitionLoweringAccumulator& definition) {
    HelpEntryWalk walk;
    for (const OrderedSourceDocument* document : documents) {
        if (!root_has_help_entry_child(document->root))
            continue;
        walk.document = document;
        if (auto walked = walk_help_entries(walk, document->root, nullptr); !walked)
            return walked;
    }
    for (const auto& [identity, entry] : walk.entries) {
        std::vector<const std::string*> children;
        for (const std::string& child : entry.children)
            children.push_back(&walk.entries.find(child)->first);
        std::sort(children.begin(), children.end(), [&](const std::string* a, const std::string* b) {
            const std::string& a_order = walk.entries.find(*a)->second.order_key;
            const std::string& b_order = walk.entries.find(*b)->second.order_key;
            return a_order != b_order ? a_order < b_order : *a < *b;
        });
        BestiaryEntryDefinition page;
        for (const std::string* child : children)
            page.related_ids.push_back(stable_id_from_name(*child));
        page.id = stable_id_from_name(identity);
        page.subject_id = page.id;
        page.title_key_id = stable_id_from_name(identity + ":entry");
        page.body_key_id = stable_id_from_name(identity + ":text");
        page.order = entry.ordinal;
        definition.definition.bestiary.push_back(std::move(page));
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_bestiary_entry_definition(const SourceDefinition& definition,
                                                                                 LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kTitle = {"titleKey", "title"};
    constexpr std::array<std::string_view, 2> kBody = {"bodyKey", "body"};
    BestiaryEntryDefinition page;
    page.related_ids = collect_source_stable_id_list(find_inherited_source_property(definition, "related"));
    page.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    page.subject_id = optional_typed_field_id(definition, single_name("subject"));
    page.title_key_id = optional_typed_field_id(definition, kTitle);
    page.body_key_id = optional_typed_field_id(definition, kBody);
    page.image_id = optional_typed_field_id(definition, single_name("image"));
    if (const auto order = find_inherited_source_property(definition, "order")) {
        const auto parsed = parse_typed_field_u16(*order, definition.document(), definition.element(), "order");
        if (!parsed)
            return tl::unexpected(parsed.error());
        page.order = *parsed;
    }
    fragment.bestiary.push_back(std::move(page));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
