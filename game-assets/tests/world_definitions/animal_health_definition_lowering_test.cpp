// Diseases, treatments, tranquilizers and rampage rules lowered from typed fields, with the exact errors.
#include "game-assets/world_definitions/lower/animal_health_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_data::stable_id::stable_id_from_source_key;

using Lowering = std::function<tl::expected<void, WorldDefinitionLoweringError>(const SourceDefinition&,
                                                                                LoweredDefinitionFragment&)>;

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower(const Lowering& lowering,
                                                                            const std::string& xml) {
    LoweringSourceSet set({{"health/def.xml", xml}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lowering(set.definition("def"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

constexpr std::string_view kDiseaseNumbers =
    "checkIntervalTicks='600' severityPerTickQ16='-6554' vitalityPerTickQ16='12' fatalThreshold='900'";

TEST(DiseaseDefinitionLowering, ReadsListsNumbersAndHints) {
    const auto fragment = lower(lower_disease_definition,
                                "<disease id='def' species='lion, tiger;bear' symptoms='cough' probability='30' " +
                                    std::string(kDiseaseNumbers) + " secondHintThreshold='20'/>");
    ASSERT_TRUE(fragment) << fragment.error().display();
    ASSERT_EQ(fragment->diseases.size(), 1u);
    const auto& disease = fragment->diseases[0];
    EXPECT_EQ(disease.eligible_species_ids,
              (std::vector<DefinitionId>{stable_id_from_source_key("lion"), stable_id_from_source_key("tiger"),
                                         stable_id_from_source_key("bear")}));
    EXPECT_EQ(disease.symptom_ids, std::vector<DefinitionId>{stable_id_from_source_key("cough")});
    EXPECT_TRUE(disease.treatment_ids.empty());
    EXPECT_EQ(disease.id, stable_id_from_source_key("def"));
    EXPECT_EQ(disease.check_interval_ticks, 600u);
    EXPECT_EQ(disease.chance_per_check, 30u);
    EXPECT_EQ(disease.severity_per_tick_q16, -6554);
    EXPECT_EQ(disease.fatal_threshold, 900);
    EXPECT_EQ(disease.first_hint_threshold, 0);
    EXPECT_EQ(disease.second_hint_threshold, 20);

    const auto both = lower(lower_disease_definition,
                            "<disease id='def' eligibleSpecies='seal' species='lion'"
                            " chancePerCheck='5' probability='30' " +
                                std::string(kDiseaseNumbers) + "/>");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->diseases[0].eligible_species_ids, std::vector<DefinitionId>{stable_id_from_source_key("seal")});
    EXPECT_EQ(both->diseases[0].chance_per_check, 5u);
}

TEST(AnimalHealthLowering, FailuresAndTheirMessages) {
    struct Case {
        Lowering lowering;
        std::string xml;
        std::string message;
    };
    const std::string disease = "<disease id='def' " + std::string(kDiseaseNumbers);
    const std::string treatment = "<treatment id='def' durationTicks='10' severityDelta='-4' vitalityDelta='2' ";
    const Case cases[] = {
        {lower_disease_definition, disease + "/>", "missing required typed field chancePerCheck"},
        {lower_disease_definition, disease + " probability='1' secondHintThreshold='abc'/>",
         "invalid secondHintThreshold: abc"},
        {lower_treatment_definition, treatment + "/>", "missing required typed field requiredStaff"},
        {lower_treatment_definition, treatment + "requiredStaff='vet'/>", "unknown staff kind vet"},
        {lower_treatment_definition,
         "<treatment id='def' requiredStaff='keeper' durationTicks='1' severityDelta='-40000' vitalityDelta='1'/>",
         "invalid severityDelta: -40000"},
        {lower_tranquilizer_definition, "<tranquilizer id='def' eligibleStates='asleep' durationTicks='1'/>",
         "unknown flag asleep"},
        {lower_tranquilizer_definition, "<tranquilizer id='def' durationTicks='1'/>",
         "missing required typed field recoveryTicks"},
        {lower_rampage_rule, "<rampageRule id='def' welfareBelow='20' diseaseAbove='1' probability='3'/>",
         "missing required typed field minimumTicks"},
    };
    for (const Case& test : cases) {
        const auto fragment = lower(test.lowering, test.xml);
        ASSERT_FALSE(fragment) << test.xml;
        EXPECT_EQ(fragment.error().message, test.message) << test.xml;
    }
}

TEST(AnimalHealthLowering, TreatmentsTranquilizersAndRampageRules) {
    const auto treatment = lower(lower_treatment_definition,
                                 "<treatment id='def' disease='Flu' requiredStaff=' Veterinarian ' durationTicks='10'"
                                 " severityDelta='-4' vitalityDelta='2'/>");
    ASSERT_TRUE(treatment) << treatment.error().display();
    EXPECT_EQ(treatment->treatments[0].required_staff, 4);
    EXPECT_EQ(treatment->treatments[0].disease_id, stable_id_from_source_key("flu"));
    EXPECT_EQ(treatment->treatments[0].research_id, DefinitionId{});
    EXPECT_EQ(treatment->treatments[0].severity_delta, -4);

    const auto tranquilizer = lower(lower_tranquilizer_definition,
                                    "<tranquilizer id='def' eligibleStates='Escaped | Rampaging' durationTicks='5'"
                                    " recoveryTicks='7'/>");
    ASSERT_TRUE(tranquilizer) << tranquilizer.error().display();
    EXPECT_EQ(tranquilizer->tranquilizers[0].eligible_states, 3);
    EXPECT_EQ(tranquilizer->tranquilizers[0].recovery_ticks, 7u);

    const auto rule = lower(lower_rampage_rule,
                            "<rampageRule id='def' behavior='Rampage' welfareBelow='20'"
                            " diseaseAbove='1' probability='3' minimumTicks='4'/>");
    ASSERT_TRUE(rule) << rule.error().display();
    EXPECT_EQ(rule->rampage_rules[0].species_id, DefinitionId{});
    EXPECT_EQ(rule->rampage_rules[0].behavior_id, stable_id_from_source_key("rampage"));
    EXPECT_EQ(rule->rampage_rules[0].welfare_below, 20);
    EXPECT_EQ(rule->rampage_rules[0].minimum_ticks, 4u);
}

}  // namespace
}  // namespace lowering_test
