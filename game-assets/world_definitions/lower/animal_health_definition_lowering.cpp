#include "game-assets/world_definitions/lower/animal_health_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Result = tl::expected<void, WorldDefinitionLoweringError>;

DefinitionId own_id(const SourceDefinition& definition) {
    return kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
}

// Reads a required typed field into `out`; the reader's error otherwise.
template <class T, class Reader>
Result read_into(T& out, Reader reader, const SourceDefinition& definition,
                 std::span<const std::string_view> candidates) {
    const auto read = reader(definition, candidates);
    if (!read)
        return tl::unexpected(read.error());
    out = *read;
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_disease_definition(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kSpecies = {"eligibleSpecies", "species"};
    constexpr std::array<std::string_view, 2> kChance = {"chancePerCheck", "probability"};
    DiseaseDefinition disease;
    disease.eligible_species_ids = collect_source_stable_id_list(find_inherited_source_property(definition, kSpecies));
    disease.symptom_ids = collect_source_stable_id_list(find_inherited_source_property(definition, "symptoms"));
    disease.treatment_ids = collect_source_stable_id_list(find_inherited_source_property(definition, "treatments"));
    disease.id = own_id(definition);
    Result read = read_into(disease.check_interval_ticks, read_required_typed_field_u32, definition,
                            single_name("checkIntervalTicks"));
    if (read)
        read = read_into(disease.chance_per_check, read_required_typed_field_u32, definition, kChance);
    if (read)
        read = read_into(disease.severity_per_tick_q16, read_required_typed_field_i32, definition,
                         single_name("severityPerTickQ16"));
    if (read)
        read = read_into(disease.vitality_per_tick_q16, read_required_typed_field_i32, definition,
                         single_name("vitalityPerTickQ16"));
    if (read)
        read = read_into(disease.fatal_threshold, read_required_typed_field_u16, definition,
                         single_name("fatalThreshold"));
    if (!read)
        return read;
    const std::pair<std::string_view, std::uint16_t*> hints[] = {
        {"firstHintThreshold", &disease.first_hint_threshold},
        {"secondHintThreshold", &disease.second_hint_threshold},
        {"thirdHintThreshold", &disease.third_hint_threshold}};
    for (const auto& [name, value] : hints) {
        const auto text = find_inherited_source_property(definition, name);
        if (!text)
            continue;
        const auto parsed = parse_typed_field_u16(*text, definition.document(), definition.element(), name);
        if (!parsed)
            return tl::unexpected(parsed.error());
        *value = *parsed;
    }
    fragment.diseases.push_back(std::move(disease));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_treatment_definition(const SourceDefinition& definition,
                                                                            LoweredDefinitionFragment& fragment) {
    TreatmentDefinition treatment;
    treatment.id = own_id(definition);
    treatment.disease_id = read_typed_field_stable_id(definition, single_name("disease"));
    const auto staff_word = read_required_typed_field_text(definition, single_name("requiredStaff"));
    if (!staff_word)
        return tl::unexpected(staff_word.error());
    const auto staff = parse_staff_kind(*staff_word);
    if (!staff)
        return tl::unexpected(staff.error());
    treatment.required_staff = *staff;
    Result read =
        read_into(treatment.duration_ticks, read_required_typed_field_u32, definition, single_name("durationTicks"));
    if (read)
        read = read_into(treatment.severity_delta, read_required_typed_field_i16, definition,
                         single_name("severityDelta"));
    if (read)
        read = read_into(treatment.vitality_delta, read_required_typed_field_i16, definition,
                         single_name("vitalityDelta"));
    if (!read)
        return read;
    treatment.research_id = read_typed_field_stable_id(definition, single_name("research"));
    fragment.treatments.push_back(treatment);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_tranquilizer_definition(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment) {
    const auto states =
        parse_source_flag_list(find_inherited_source_property(definition, "eligibleStates"), rampage_state_bit);
    if (!states)
        return tl::unexpected(states.error());
    TranquilizerDefinition tranquilizer;
    tranquilizer.eligible_states = static_cast<std::uint8_t>(*states);
    tranquilizer.id = own_id(definition);
    Result read =
        read_into(tranquilizer.duration_ticks, read_required_typed_field_u32, definition, single_name("durationTicks"));
    if (read)
        read = read_into(tranquilizer.recovery_ticks, read_required_typed_field_u32, definition,
                         single_name("recoveryTicks"));
    if (!read)
        return read;
    fragment.tranquilizers.push_back(tranquilizer);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_rampage_rule(const SourceDefinition& definition,
                                                                    LoweredDefinitionFragment& fragment) {
    RampageRule rule;
    rule.id = own_id(definition);
    rule.species_id = read_typed_field_stable_id(definition, single_name("species"));
    Result read = read_into(rule.welfare_below, read_required_typed_field_u16, definition, single_name("welfareBelow"));
    if (read)
        read = read_into(rule.disease_above, read_required_typed_field_u16, definition, single_name("diseaseAbove"));
    if (read)
        read = read_into(rule.probability, read_required_typed_field_u32, definition, single_name("probability"));
    if (read)
        read = read_into(rule.minimum_ticks, read_required_typed_field_u32, definition, single_name("minimumTicks"));
    if (!read)
        return read;
    rule.behavior_id = read_typed_field_stable_id(definition, single_name("behavior"));
    fragment.rampage_rules.push_back(rule);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
