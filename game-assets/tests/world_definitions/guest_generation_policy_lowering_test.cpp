// The guest manager's generation policy and the general behaviour-selection and need-adjustment numbers of the AI
// configuration document, through the kind dispatch and on their own.
#include "game-assets/world_definitions/lower/guest_generation_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::LoweringSourceSet;

constexpr std::string_view kManagerPath = "managers/guestmgr.xml";

// The typed fields of a complete guest manager; a test replaces or drops the ones it is about ("" drops one).
std::map<std::string, std::string> manager_fields() {
    return {
        {"On", "1"},
        {"UseAITestType", "0"},
        {"MaxGuestsBase", "100"},
        {"MaxGuestsPerStar", "7"},
        {"SpawnAtEntrance", "true"},
        {"DisplacementX", "1.5"},
        {"DisplacementY", "-2"},
        {"DisplacementXLeave", "3"},
        {"DisplacementYLeave", "4"},
        {"MinDelaySecs", "0.5"},
        {"MaxDelaySecs", "2"},
        {"DefaultEmitterX", "10"},
        {"DefaultEmitterY", "20"},
        {"StaggerXY", "no"},
        {"StaggerSquare", "2.5"},
        {"BaseSpawnProbability", "0.25"},
        {"MinSpawnRate", "0.1"},
        {"NormalAdultAdmission", "12.5"},
        {"NormalChildAdmission", "6.25"},
        {"ZooFamePercentRateIncreasePerStar", "2.5"},
        {"RareThreshold", "90"},
        {"UncommonThreshold", "60"},
    };
}

constexpr std::string_view kSpawnEffects =
    "<FASpawnPriceEffects><TQPercentAdjust PercentRangeMin='0' PercentRangeMax='50' PercentDelta='1' "
    "PercentAdjust='2'/><Other/><tqpercentadjust PercentRangeMin='50' PercentRangeMax='100' PercentDelta='3' "
    "PercentAdjust='4'/></FASpawnPriceEffects>"
    "<FASpawnAnimalEffects NumSpeciesPerAdjust='5' PercentAdjustPerNumSpecies='1.5' MaxPercentAdjust='30'/>"
    "<FASpawnNeedEffects CriticalCheckInterval='1.5' MaxCriticalNeedHitsPerMonth='3' MaxEduPointsPerView='4' "
    "MaxEntPointsPerView='5'><FAMonitoredNeeds Hunger='1' BATHROOM='0'/></FASpawnNeedEffects>";

std::string guest_manager(const std::map<std::string, std::string>& changes = {},
                          std::string_view children = kSpawnEffects, std::string_view extra = "") {
    std::map<std::string, std::string> fields = manager_fields();
    for (const auto& [name, value] : changes)
        fields[name] = value;
    std::string text = "<FAAIGuestMgr";
    for (const auto& [name, value] : fields)
        if (!value.empty())
            text += fmt::format(" {}='{}'", name, value);
    return text + fmt::format("{}>{}</FAAIGuestMgr>", extra, children);
}

std::string faai(std::string_view general = "LowScore='0.1' OutsideRangeNeedValue='-1' StateThinkerInterval='3'") {
    return fmt::format("<FAAI><General {}/></FAAI>", general);
}

struct Lowered {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

Lowered lower_manager(const LoweringSourceSet& set, std::string_view key = kManagerPath) {
    Lowered lowered;
    lowered.result = lower_guest_generation_policy(set.definition(key), set.definitions(), lowered.fragment);
    return lowered;
}

std::string at_manager(const LoweringSourceSet& set, std::string_view message, std::string_view key = kManagerPath,
                       std::string_view path = kManagerPath) {
    const SourceDefinition manager = set.definition(key);
    return fmt::format("{}:{}..{}: {}", path, manager.element().span.start, manager.element().span.end, message);
}

TEST(GuestGenerationPolicyTest, ReadsEveryFieldThroughTheHub) {
    const LoweringSourceSet set{{kManagerPath, guest_manager()}, {"ai/faai.xml", faai()}};
    static const ModelSceneTable kNoScenes;
    const auto fragment =
        lower_source_definition(LoweringContext{set.definition(kManagerPath), set.definitions(), nullptr, &kNoScenes});
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_FALSE(fragment->unsupported_source.has_value());

    GuestGenerationPolicy expected;
    expected.price_effects = {{0.0F, 50.0F, 1.0F, 2.0F}, {50.0F, 100.0F, 3.0F, 4.0F}};
    expected.enabled = true;
    expected.use_ai_test_type = false;
    expected.max_guests_base = 100;
    expected.max_guests_per_half_star = 3;
    expected.spawn_at_entrance = true;
    expected.arrival_displacement = {1.5F, -2.0F};
    expected.leave_displacement = {3.0F, 4.0F};
    expected.min_spawn_delay_nanos = 500'000'000;
    expected.max_spawn_delay_nanos = 2'000'000'000;
    expected.default_emitter = {10.0F, 20.0F};
    expected.stagger_xy = false;
    expected.stagger_square = 2.5F;
    expected.base_spawn_probability = 0.25F;
    expected.min_spawn_rate = 0.1F;
    expected.adult_admission_cents = 1250;
    expected.child_admission_cents = 625;
    expected.fame_rate_increase_per_half_star_permille = 12;
    expected.rare_threshold = 90;
    expected.uncommon_threshold = 60;
    expected.num_species_per_adjust = 5;
    expected.percent_adjust_per_num_species = 1.5F;
    expected.max_percent_adjust = 30.0F;
    expected.critical_check_interval_nanos = 1'500'000'000;
    expected.max_critical_need_hits_per_month = 3;
    expected.max_education_points_per_view = 4;
    expected.max_entertainment_points_per_view = 5;
    expected.monitored_survey_signals = 17;
    EXPECT_EQ(fragment->guest_generation, expected);
    EXPECT_EQ(fragment->behavior_selection_policy, (BehaviorSelectionPolicy{0.1F, -1.0F, true}));
    EXPECT_EQ(fragment->need_adjustment, (NeedAdjustmentPolicy{6, true}));
}

TEST(GuestGenerationPolicyTest, VariationsOfOneSetting) {
    struct Case {
        std::string manager;
        std::string general;
        std::function<void(const LoweredDefinitionFragment&)> check;
    };
    const std::string general = "LowScore='0.1' OutsideRangeNeedValue='-1' StateThinkerInterval='3'";
    const Case cases[] = {
        {guest_manager({},
                       "<FASpawnAnimalEffects NumSpeciesPerAdjust='5' PercentAdjustPerNumSpecies='1' "
                       "MaxPercentAdjust='3'/><FASpawnNeedEffects CriticalCheckInterval='1' "
                       "MaxCriticalNeedHitsPerMonth='3' MaxEduPointsPerView='4' MaxEntPointsPerView='5'>"
                       "<FAMonitoredNeeds/></FASpawnNeedEffects>"),
         general,
         [](const LoweredDefinitionFragment& f) {
             EXPECT_TRUE(f.guest_generation->price_effects.empty());
             EXPECT_EQ(f.guest_generation->monitored_survey_signals, 0);
         }},
        {guest_manager({{"MaxGuestsPerStar", "1"}, {"ZooFamePercentRateIncreasePerStar", "0.1"}}), general,
         [](const LoweredDefinitionFragment& f) {
             EXPECT_EQ(f.guest_generation->max_guests_per_half_star, 0u);
             EXPECT_EQ(f.guest_generation->fame_rate_increase_per_half_star_permille, 0);
         }},
        {guest_manager(),
         "LowScore='0' OutsideRangeNeedValue='0' StateThinkerInterval='1' AI_On='0' Need_Adjust_On='No'",
         [](const LoweredDefinitionFragment& f) {
             EXPECT_EQ(f.behavior_selection_policy, (BehaviorSelectionPolicy{0.0F, 0.0F, false}));
             EXPECT_EQ(f.need_adjustment, (NeedAdjustmentPolicy{2, false}));
         }},
        {guest_manager(), "LowScore='0' OutsideRangeNeedValue='0' StateThinkerInterval='2147483647'",
         [](const LoweredDefinitionFragment& f) {
             EXPECT_EQ(f.need_adjustment, (NeedAdjustmentPolicy{4294967294u, true}));
         }},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kManagerPath, c.manager}, {"ai/faai.xml", faai(c.general)}};
        const Lowered lowered = lower_manager(set);
        ASSERT_TRUE(lowered.result) << c.manager << ": " << lowered.result.error().display();
        ASSERT_TRUE(lowered.fragment.guest_generation.has_value());
        c.check(lowered.fragment);
    }
}

TEST(GuestGenerationPolicyTest, SpawnEffectsAndGeneralComeFromBaseDocuments) {
    // The manager's own root has price effects but no need effects: those come from its base, and the AI
    // configuration's "General" from the base of the document at its path, which carries a key of its own.
    const LoweringSourceSet set{
        {"managers/base.xml",
         "<FAAIGuestMgr id='guestbase'><FASpawnNeedEffects CriticalCheckInterval='2' MaxCriticalNeedHitsPerMonth='1' "
         "MaxEduPointsPerView='1' MaxEntPointsPerView='1'><Other/><FAMonitoredNeeds gift=''/></FASpawnNeedEffects>"
         "<FASpawnPriceEffects><TQPercentAdjust PercentRangeMin='9' PercentRangeMax='9' PercentDelta='9' "
         "PercentAdjust='9'/></FASpawnPriceEffects></FAAIGuestMgr>"},
        {kManagerPath, guest_manager({},
                                     "<FASpawnPriceEffects/><FASpawnAnimalEffects NumSpeciesPerAdjust='1' "
                                     "PercentAdjustPerNumSpecies='1' MaxPercentAdjust='1'/>",
                                     " extends='guestbase'")},
        {"ai/base.xml", faai("LowScore='7' OutsideRangeNeedValue='8' StateThinkerInterval='9'")},
        {"ai/faai.xml", "<FAAI id='aiconfig' extends='ai/base.xml'/>"},
    };
    const Lowered lowered = lower_manager(set);
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    EXPECT_TRUE(lowered.fragment.guest_generation->price_effects.empty());
    EXPECT_EQ(lowered.fragment.guest_generation->critical_check_interval_nanos, 2'000'000'000u);
    EXPECT_EQ(lowered.fragment.guest_generation->monitored_survey_signals, 8);
    EXPECT_EQ(lowered.fragment.need_adjustment, (NeedAdjustmentPolicy{18, true}));
}

TEST(GuestGenerationPolicyTest, FailuresBlameTheGuestManager) {
    struct Case {
        std::string manager;
        std::string general;
        std::string_view message;
        bool at_manager = true;
    };
    const std::string general = "LowScore='0.1' OutsideRangeNeedValue='-1' StateThinkerInterval='3'";
    const std::string need_effects =
        "<FASpawnAnimalEffects NumSpeciesPerAdjust='5' PercentAdjustPerNumSpecies='1' MaxPercentAdjust='3'/>"
        "<FASpawnNeedEffects CriticalCheckInterval='1' MaxCriticalNeedHitsPerMonth='3' MaxEduPointsPerView='4' "
        "MaxEntPointsPerView='5'>";
    const Case cases[] = {
        {guest_manager(), "", "guest policy is missing ai/faai.xml General"},
        {guest_manager(), "LowScore='1e99' OutsideRangeNeedValue='0' StateThinkerInterval='0'",
         "non-finite behavior selection policy"},
        {guest_manager(), "LowScore='0' OutsideRangeNeedValue='-1e99' StateThinkerInterval='3'",
         "non-finite behavior selection policy"},
        {guest_manager(), "LowScore='0' OutsideRangeNeedValue='0' StateThinkerInterval='0'",
         "invalid StateThinkerInterval"},
        {guest_manager(), "LowScore='0' OutsideRangeNeedValue='0' StateThinkerInterval='2147483648'",
         "invalid StateThinkerInterval"},
        {guest_manager(), "OutsideRangeNeedValue='0' StateThinkerInterval='3'", "missing required child field LowScore",
         false},
        {guest_manager(), "LowScore='0' OutsideRangeNeedValue='0' StateThinkerInterval='3' AI_On='maybe'",
         "invalid child boolean maybe", false},
        {guest_manager({}, "<FASpawnNeedEffects/>"), general, "FAAIGuestMgr is missing FASpawnAnimalEffects"},
        {guest_manager({}, "<FASpawnAnimalEffects/>"), general, "FAAIGuestMgr is missing FASpawnNeedEffects"},
        {guest_manager({}, need_effects + "<Other/></FASpawnNeedEffects>"), general,
         "FASpawnNeedEffects is missing FAMonitoredNeeds"},
        {guest_manager({}, need_effects + "<FAMonitoredNeeds Hunger='1' Rest='1'/></FASpawnNeedEffects>"), general,
         "unsupported monitored guest survey signal rest"},
        {guest_manager({}, "<FASpawnPriceEffects><TQPercentAdjust PercentRangeMin='0'/></FASpawnPriceEffects>"),
         general, "missing required child field PercentRangeMax", false},
        {guest_manager({{"MaxGuestsBase", ""}}), general, "missing required typed field MaxGuestsBase"},
        {guest_manager({{"On", "maybe"}}), general, "invalid boolean maybe"},
        {guest_manager({{"DisplacementYLeave", ""}}), general, "missing required typed field DisplacementYLeave"},
        {guest_manager({{"MinDelaySecs", "-1"}}), general, "seconds value exceeds stored duration"},
        {guest_manager({{"NormalChildAdmission", "3e8"}}), general, "money value exceeds stored cents"},
        {guest_manager({{"ZooFamePercentRateIncreasePerStar", "6553.6"}}), general,
         "percentage exceeds stored permille"},
        {guest_manager({{"RareThreshold", "70000"}}), general, "invalid RareThreshold: 70000"},
        // The first animal-effects element is the one read.
        {guest_manager({}, "<FASpawnAnimalEffects NumSpeciesPerAdjust='x'/>" + need_effects +
                               "<FAMonitoredNeeds/></FASpawnNeedEffects>"),
         general, "invalid child field NumSpeciesPerAdjust: x", false},
    };
    for (const Case& c : cases) {
        const std::string configuration = c.general.empty() ? "<FAAI/>" : faai(c.general);
        const LoweringSourceSet set{{kManagerPath, c.manager}, {"ai/faai.xml", configuration}};
        const Lowered lowered = lower_manager(set);
        ASSERT_FALSE(lowered.result) << c.manager << c.general;
        const std::string expected =
            c.at_manager ? at_manager(set, c.message) : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.result.error().display(), expected) << c.manager << c.general;
        EXPECT_FALSE(lowered.fragment.guest_generation.has_value());
    }
    // Without the AI configuration document at all.
    const LoweringSourceSet alone{{kManagerPath, guest_manager()}};
    const Lowered lowered = lower_manager(alone);
    ASSERT_FALSE(lowered.result);
    EXPECT_EQ(lowered.result.error().display(), at_manager(alone, "guest policy is missing ai/faai.xml General"));
}

TEST(GuestGenerationPolicyTest, GeneralPoliciesStayWrittenWhenTheManagerFails) {
    const LoweringSourceSet set{{kManagerPath, guest_manager({{"On", ""}})}, {"ai/faai.xml", faai()}};
    const Lowered lowered = lower_manager(set);
    ASSERT_FALSE(lowered.result);
    EXPECT_EQ(lowered.result.error().message, "missing required typed field On");
    EXPECT_TRUE(lowered.fragment.behavior_selection_policy.has_value());
    EXPECT_TRUE(lowered.fragment.need_adjustment.has_value());
    EXPECT_FALSE(lowered.fragment.guest_generation.has_value());
}

TEST(GuestGenerationPolicyTest, ASecondPolicyIsRejected) {
    const LoweringSourceSet set{
        {kManagerPath, guest_manager()}, {"managers/other.xml", "<FAAIGuestMgr id='other'/>"}, {"ai/faai.xml", faai()}};
    // Twice into one fragment.
    Lowered lowered = lower_manager(set);
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    const auto again = lower_guest_generation_policy(set.definition("other"), set.definitions(), lowered.fragment);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().display(),
              at_manager(set, "duplicate resolved FAAIGuestMgr policy", "other", "managers/other.xml"));

    // Two managers of one set: each lowers into its own fragment and the merge rejects the second.
    const LoweringSourceSet two{{kManagerPath, guest_manager()},
                                {"managers/other.xml", guest_manager({}, kSpawnEffects, " id='other'")},
                                {"ai/faai.xml", faai()}};
    Lowered first = lower_manager(two);
    Lowered second = lower_manager(two, "other");
    ASSERT_TRUE(first.result && second.result);
    WorldDefinitionLoweringAccumulator merged;
    ASSERT_TRUE(merge_lowered_definition_fragment(merged, std::move(first.fragment)));
    const auto rejected = merge_lowered_definition_fragment(merged, std::move(second.fragment));
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().message, "duplicate resolved guest_generation");
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
