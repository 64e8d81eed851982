#include "game-assets/world_definitions/lower/adoption_slot_policy_lowering.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

// The text as written: an optional "+" and one or more decimal digits, at most 65535.
std::optional<std::uint16_t> parse_source_u16_plain(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> plain_u16_attribute(const OrderedSourceElement& element, std::string_view name) {
    const auto text = find_source_attribute_value(element, name);
    return text ? parse_source_u16_plain(*text) : std::nullopt;
}

bool expansion_is_installed(const OrderedSourceElement& expansion) {
    const auto installed = find_source_attribute_value(expansion, "installed");
    if (!installed)
        return true;
    std::string word(kelvane_fpk::text::trim_white_space(*installed));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return word == "1" || word == "true";
}

}  // namespace

tl::expected<std::vector<AdoptionFameSlot>, WorldDefinitionLoweringError> read_adoption_fame_slots(
    const SourceDefinition& definition, const OrderedSourceElement& fameslots) {
    std::vector<AdoptionFameSlot> rows;
    for (const OrderedSourceElement& entry : fameslots.child_elements()) {
        if (!source_names_match_loosely(entry.name, "entry"))
            continue;
        const auto fame = plain_u16_attribute(entry, "fame");
        if (!fame)
            return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                           "adoption fame slot has invalid fame"));
        const auto slots = plain_u16_attribute(entry, "slots");
        if (!slots)
            return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                           "adoption fame slot has invalid slots"));
        const auto locid = find_source_attribute_value(entry, "locid");
        rows.push_back({*fame, *slots, locid ? stable_id_from_source_key(*locid) : DefinitionId{}});
    }
    return rows;
}

tl::expected<AdoptionSlotPolicy, WorldDefinitionLoweringError> lower_adoption_slot_policy(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions) {
    AdoptionSlotPolicy policy;
    const auto slots = plain_u16_attribute(definition.element(), "slots");
    if (!slots)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "FAAdoptionSlotMgr has no valid slots"));
    policy.slots = *slots;
    for (const OrderedSourceElement& child : definition.element().child_elements()) {
        if (!source_names_match_loosely(child.name, "fameslots"))
            continue;
        auto rows = read_adoption_fame_slots(definition, child);
        if (!rows)
            return tl::unexpected(std::move(rows.error()));
        policy.fame_slots = std::move(*rows);
        break;
    }
    std::uint32_t extra = 0;
    for (const SourceDefinition& candidate : set_definitions) {
        const OrderedSourceElement& expansion = candidate.element();
        if (!source_names_match_loosely(expansion.name, "FAExpansionInfo") || !expansion_is_installed(expansion))
            continue;
        extra =
            std::min<std::uint32_t>(extra + plain_u16_attribute(expansion, "extraAdoptionSlots").value_or(0), 65535);
    }
    policy.extra_slots = static_cast<std::uint16_t>(extra);
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
