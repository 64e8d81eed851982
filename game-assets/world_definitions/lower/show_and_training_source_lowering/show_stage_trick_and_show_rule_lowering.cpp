#include "game-assets/world_definitions/lower/show_and_training_source_lowering/show_stage_trick_and_show_rule_lowering.hpp"

#include <array>
#include <string_view>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;

// A typed field by the classic number rules, labelled with `label` in errors; `fallback` when absent.
template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_optional(const SourceDefinition& definition,
                                                            std::span<const std::string_view> candidates,
                                                            std::string_view label, T fallback, Parse parse) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return fallback;
    return parse(*text, definition.document(), definition.element(), label);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_show_stage(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kTricks = {"supportedTricks", "tricks"};
    constexpr std::array<std::string_view, 2> kObject = {"object", "entity"};
    constexpr std::array<std::string_view, 2> kPerformers = {"performerSlots", "participantSlots"};
    constexpr std::array<std::string_view, 2> kAdmission = {"admissionCents", "admission"};
    ShowStageDefinition stage;
    stage.supported_tricks = collect_source_stable_id_list(find_inherited_source_property(definition, kTricks));
    stage.id = stable_id_from_source_key(definition.key);
    stage.object_definition_id = read_typed_field_stable_id(definition, kObject);
    const auto performers = read_required_typed_field_u16(definition, kPerformers);
    if (!performers)
        return tl::unexpected(performers.error());
    const auto audience = read_required_typed_field_u16(definition, single_name("audienceCapacity"));
    if (!audience)
        return tl::unexpected(audience.error());
    const auto schedule = read_required_typed_field_u16(definition, single_name("scheduleSlots"));
    if (!schedule)
        return tl::unexpected(schedule.error());
    const auto admission =
        read_optional<std::int32_t>(definition, kAdmission, "admissionCents", 0, parse_typed_field_i32);
    if (!admission)
        return tl::unexpected(admission.error());
    stage.performer_slots = *performers;
    stage.audience_capacity = *audience;
    stage.schedule_slots = *schedule;
    stage.admission_cents = *admission;
    fragment.show_stages.push_back(std::move(stage));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_trick_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kSpecies = {"species", "eligibleSpecies"};
    constexpr std::array<std::string_view, 2> kAnimation = {"animation", "behavior"};
    constexpr std::array<std::string_view, 2> kEntertainment = {"entertainment", "entertainmentValue"};
    constexpr std::array<std::string_view, 3> kName = {"nameKey", "displayName", "displayNameToken"};
    constexpr std::array<std::string_view, 2> kIcon = {"icon", "iconPath"};
    TrickDefinition trick;
    trick.eligible_species = collect_source_stable_id_list(find_inherited_source_property(definition, kSpecies));
    trick.id = stable_id_from_source_key(definition.key);
    trick.animation_id = read_typed_field_stable_id(definition, kAnimation);
    const auto training = read_required_typed_field_u32(definition, single_name("trainingTicks"));
    if (!training)
        return tl::unexpected(training.error());
    const auto difficulty = read_required_typed_field_u16(definition, single_name("difficulty"));
    if (!difficulty)
        return tl::unexpected(difficulty.error());
    const auto welfare = read_typed_field_u16_or(definition, single_name("welfareCost"), 0);
    if (!welfare)
        return tl::unexpected(welfare.error());
    const auto entertainment = read_required_typed_field_u16(definition, kEntertainment);
    if (!entertainment)
        return tl::unexpected(entertainment.error());
    trick.name_id = read_typed_field_stable_id(definition, kName);
    trick.icon_id = read_typed_field_stable_id(definition, kIcon);
    trick.target_id = read_typed_field_stable_id(definition, single_name("target"));
    trick.training_ticks = *training;
    trick.difficulty = *difficulty;
    trick.welfare_cost = *welfare;
    trick.entertainment = *entertainment;
    fragment.tricks.push_back(std::move(trick));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_show_rule(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment) {
    ShowRuleDefinition rule;
    rule.id = stable_id_from_source_key(definition.key);
    const auto minimum_tricks = read_required_typed_field_u16(definition, single_name("minimumTricks"));
    if (!minimum_tricks)
        return tl::unexpected(minimum_tricks.error());
    const auto duration = read_typed_field_u32_pair(definition, "minimumDurationTicks", "maximumDurationTicks");
    if (!duration)
        return tl::unexpected(duration.error());
    const auto cooldown = read_required_typed_field_u32(definition, single_name("cooldownTicks"));
    if (!cooldown)
        return tl::unexpected(cooldown.error());
    constexpr std::string_view kPayout = "payoutPerGuestCents";
    const auto payout =
        read_optional<std::int32_t>(definition, single_name(kPayout), kPayout, 0, parse_typed_field_i32);
    if (!payout)
        return tl::unexpected(payout.error());
    rule.minimum_tricks = *minimum_tricks;
    rule.minimum_duration_ticks = (*duration)[0];
    rule.maximum_duration_ticks = (*duration)[1];
    rule.cooldown_ticks = *cooldown;
    rule.payout_per_guest_cents = *payout;
    fragment.show_rules.push_back(rule);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
