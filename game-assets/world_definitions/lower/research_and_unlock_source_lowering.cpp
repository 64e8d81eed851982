#include "game-assets/world_definitions/lower/research_and_unlock_source_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::array<std::string_view, 2> kRequirement = {"requirement", "requirementType"};
constexpr std::array<std::string_view, 2> kFame = {"fame", "value"};
constexpr std::array<std::string_view, 2> kResearch = {"research", "value"};
constexpr std::array<std::string_view, 2> kScenario = {"scenario", "value"};
constexpr std::array<std::string_view, 2> kAward = {"award", "value"};
constexpr std::array<std::string_view, 2> kNameKey = {"nameKey", "displayName"};
constexpr std::array<std::string_view, 2> kCost = {"costCents", "cost"};
constexpr std::string_view kTarget = "target";
constexpr std::string_view kDurationTicks = "durationTicks";
constexpr std::string_view kEntityData = "TQAIEntityDataShared";

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

tl::expected<UnlockRequirement, WorldDefinitionLoweringError> read_unlock_requirement(
    const SourceDefinition& definition) {
    const std::string word =
        normalize_source_key(find_inherited_source_property(definition, kRequirement).value_or("always"));
    UnlockRequirement requirement;
    if (word == "always")
        return requirement;
    if (word == "fame") {
        const auto fame = read_required_typed_field_u16(definition, kFame);
        if (!fame)
            return tl::unexpected(fame.error());
        requirement.kind = UnlockRequirement::Kind::Fame;
        requirement.minimum_fame = *fame;
        return requirement;
    }
    constexpr std::array<std::pair<std::string_view, UnlockRequirement::Kind>, 3> kIdRequirements = {{
        {"research", UnlockRequirement::Kind::Research},
        {"scenario", UnlockRequirement::Kind::Scenario},
        {"award", UnlockRequirement::Kind::Award},
    }};
    const std::array<std::span<const std::string_view>, 3> candidates = {kResearch, kScenario, kAward};
    for (std::size_t i = 0; i < kIdRequirements.size(); ++i) {
        if (word != kIdRequirements[i].first)
            continue;
        requirement.kind = kIdRequirements[i].second;
        requirement.requirement_id = read_typed_field_stable_id(definition, candidates[i]);
        return requirement;
    }
    return tl::unexpected(definition_error(definition, fmt::format("unknown {} {}", "unlock requirement", word)));
}

// "1" or "true" exactly, letters in any case; nothing around them.
bool is_exact_true_word(std::string_view text) {
    if (text == "1")
        return true;
    return text.size() == 4 && std::equal(text.begin(), text.end(), std::string_view("true").begin(),
                                          [](char a, char b) { return (a | 0x20) == b; });
}

tl::expected<ResearchDuration, WorldDefinitionLoweringError> read_research_unlock_time(
    const SourceDefinition& definition) {
    const auto seconds = read_entity_data_number(definition, "f_researchUnlockTime");
    if (!seconds)
        return tl::unexpected(seconds.error());
    if (!*seconds)
        return ResearchDuration{};
    const auto nanos = seconds_to_stored_duration_nanos(**seconds, definition.document(), definition.element());
    if (!nanos)
        return tl::unexpected(nanos.error());
    return ResearchDuration::nanos(*nanos);
}

tl::expected<std::int64_t, WorldDefinitionLoweringError> read_research_cost_cents(const SourceDefinition& definition) {
    const auto dollars = read_entity_data_number(definition, "f_researchCost");
    if (!dollars)
        return tl::unexpected(dollars.error());
    const auto cents = dollars_to_stored_cents(dollars->value_or(0.0), definition.document(), definition.element());
    if (!cents)
        return tl::unexpected(cents.error());
    return *cents;
}

tl::expected<float, WorldDefinitionLoweringError> read_research_fame_requirement(const SourceDefinition& definition) {
    const auto fame = read_entity_data_number(definition, "f_FameReq");
    if (!fame)
        return tl::unexpected(fame.error());
    const double value = fame->value_or(0.0);
    if (!std::isfinite(value) || value < 0.0 || value > 65535.0)
        return tl::unexpected(definition_error(definition, "invalid research fame requirement"));
    return static_cast<float>(value);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_unlock_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment) {
    const auto requirement = read_unlock_requirement(definition);
    if (!requirement)
        return tl::unexpected(requirement.error());
    fragment.unlocks.push_back(UnlockDefinition{kelvane_game_data::stable_id::stable_id_from_source_key(definition.key),
                                                read_typed_field_stable_id(definition, single_name(kTarget)),
                                                *requirement});
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_research_definition(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment) {
    ResearchDefinition research;
    research.prerequisites = collect_source_stable_id_list(find_inherited_source_property(definition, "prerequisites"));
    research.unlocks = collect_source_stable_id_list(find_inherited_source_property(definition, "unlocks"));
    research.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    research.name_id = read_typed_field_stable_id(definition, kNameKey);
    const auto cost_text = read_required_typed_field_text(definition, kCost);
    if (!cost_text)
        return tl::unexpected(cost_text.error());
    const auto cost =
        parse_typed_field_price_cents(*cost_text, definition.document(), definition.element(), kCost.front());
    if (!cost)
        return tl::unexpected(cost.error());
    research.cost_cents = *cost;
    const auto ticks = read_required_typed_field_u64(definition, single_name(kDurationTicks));
    if (!ticks)
        return tl::unexpected(ticks.error());
    research.duration = ResearchDuration::ticks(*ticks);
    fragment.research.push_back(std::move(research));
    return {};
}

tl::expected<std::optional<double>, WorldDefinitionLoweringError> read_entity_data_number(
    const SourceDefinition& definition, std::string_view attribute_name) {
    const auto text = find_source_attribute_across_types(definition, kEntityData, attribute_name);
    if (!text)
        return std::nullopt;
    const auto value = parse_typed_field_f64(*text, definition.document(), definition.element(), attribute_name);
    if (!value)
        return tl::unexpected(value.error());
    return *value;
}

tl::expected<void, WorldDefinitionLoweringError> lower_researchable_entity(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment) {
    const auto researchable = find_source_attribute_across_types(definition, kEntityData, "b_Researchable");
    if (!researchable || !is_exact_true_word(*researchable))
        return {};
    const DefinitionId id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    const auto entry = std::find_if(fragment.catalogue.begin(), fragment.catalogue.end(),
                                    [&](const CatalogueEntry& e) { return e.subject_definition_id == id; });
    if (entry == fragment.catalogue.end())
        return {};
    const DefinitionId name_id = entry->name_key_id;
    const auto duration = read_research_unlock_time(definition);
    if (!duration)
        return tl::unexpected(duration.error());
    const auto cost = read_research_cost_cents(definition);
    if (!cost)
        return tl::unexpected(cost.error());
    const auto fame = read_research_fame_requirement(definition);
    if (!fame)
        return tl::unexpected(fame.error());

    fragment.research.push_back(ResearchDefinition{id, *duration, {}, {id}, name_id, *cost, *fame});
    UnlockRequirement requirement;
    requirement.kind = UnlockRequirement::Kind::Research;
    requirement.requirement_id = id;
    fragment.unlocks.push_back(UnlockDefinition{
        kelvane_game_data::stable_id::stable_id_from_source_key(fmt::format("research/{}", definition.key)), id,
        requirement});
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
