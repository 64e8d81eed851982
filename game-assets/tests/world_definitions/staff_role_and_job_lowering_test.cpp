// Authored staff roles and staff jobs, through the kind dispatch and on their own.
#include "game-assets/world_definitions/lower/staff_role_and_job_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

constexpr std::string_view kPath = "staff/role.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> through_hub(const LoweringSourceSet& set,
                                                                                  std::string_view key) {
    static const ModelSceneTable kNoScenes;
    return lower_source_definition(LoweringContext{set.definition(key), set.definitions(), nullptr, &kNoScenes});
}

std::string at_document(const LoweringSourceSet& set, std::string_view message) {
    const auto& root = set.definition(kPath).element();
    return fmt::format("{}:{}..{}: {}", kPath, root.span.start, root.span.end, message);
}

TEST(StaffRoleTest, ReadsFieldsThroughTheHub) {
    struct Case {
        std::string_view document;
        std::function<void(const StaffDefinition&)> check;
    };
    const Case cases[] = {
        {"<staffDefinition staffType='Keeper' speed='1.5' radius='0.4'/>",
         [](const StaffDefinition& s) {
             StaffDefinition expected;
             expected.id = stable_id_from_name("staff/role.xml");
             expected.name_pool_id = stable_id_from_name("personname:staff/role.xml");
             expected.staff_kind = StaffRoleKind::Keeper;
             expected.move_speed_mps = 1.5F;
             expected.navigation_radius_m = 0.4F;
             EXPECT_EQ(s, expected);
         }},
        // Whole cents under every name.
        {"<staff role='educator' salary='150000' moveSpeed='1' radiusM='1' namePool=' Names:Educators ' "
         "object='Objects/Educator' permittedJobs='feed | repair, treat'/>",
         [](const StaffDefinition& s) {
             EXPECT_EQ(s.staff_kind, StaffRoleKind::Educator);
             EXPECT_EQ(s.wage_cents_per_month, 150000);
             EXPECT_EQ(s.name_pool_id, stable_id_from_name("names:educators"));
             EXPECT_EQ(s.secondary_id, stable_id_from_name("objects/educator"));
             EXPECT_EQ(s.permitted_job_bits, 97u);
             EXPECT_TRUE(s.job_overrides.empty());
         }},
        // "jobs" gives both the overrides and the job bits.
        {"<staff role='none' staffType='keeper' speed='1' radius='1' jobs='feed repair'/>",
         [](const StaffDefinition& s) {
             EXPECT_EQ(s.job_overrides,
                       (std::vector<DefinitionId>{stable_id_from_name("feed"), stable_id_from_name("repair")}));
             EXPECT_EQ(s.permitted_job_bits, 33u);
             EXPECT_EQ(s.staff_kind, StaffRoleKind::None);
         }},
        {"<staff role='maintenance' speed='1' radius='1' namePool='  ' wage='-5' jobOverrides='a;b' "
         "jobs='operateshow'/>",
         [](const StaffDefinition& s) {
             EXPECT_EQ(s.name_pool_id, stable_id_from_name(""));
             EXPECT_EQ(s.wage_cents_per_month, -5);
             EXPECT_EQ(s.job_overrides.size(), 2u);
             EXPECT_EQ(s.permitted_job_bits, 4096u);
         }},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        const auto fragment = through_hub(set, kPath);
        ASSERT_TRUE(fragment) << c.document << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source.has_value());
        ASSERT_EQ(fragment->staff.size(), 1u) << c.document;
        c.check(fragment->staff[0]);
    }
}

TEST(StaffRoleTest, FailuresAppendNothing) {
    struct Case {
        std::string_view document;
        std::string_view message;
        bool at_document;
    };
    const Case cases[] = {
        {"<staff speed='1' radius='1'/>", "missing required typed field role", true},
        {"<staff role='vet' speed='1' radius='1'/>", "unknown staff kind vet", false},
        {"<staff role='keeper' wage='ten' speed='1' radius='1'/>", "invalid wageCentsPerMonth: ten", true},
        {"<staff role='keeper' radius='1'/>", "missing required typed field moveSpeedMps", true},
        {"<staff role='keeper' speed='1'/>", "missing required typed field navigationRadiusM", true},
        {"<staff role='keeper' speed='fast' radius='1'/>", "invalid moveSpeedMps: fast", true},
        {"<staff role='keeper' speed='1' radius='1' permittedJobs='feeding'/>", "unknown flag feeding", false},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_staff_role(set.definition(kPath), fragment);
        ASSERT_FALSE(lowered) << c.document;
        const std::string expected = c.at_document ? at_document(set, c.message)
                                                   : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.error().display(), expected);
        EXPECT_TRUE(fragment.staff.empty());
    }
}

TEST(StaffJobTest, WorkByJobKind) {
    using namespace staff_job_work;
    struct Case {
        std::string_view document;
        StaffJobKind job;
        StaffJobWork work;
    };
    const Case cases[] = {
        {"<staffJob kind='feed' durationTicks='1' fillAmount='4'/>", StaffJobKind::Feed, Fill{4}},
        {"<staffJob kind='RefillWater' durationTicks='1'/>", StaffJobKind::RefillWater, Fill{1}},
        {"<staffJob kind='sweeplitter' durationTicks='1' cleanAmount='3'/>", StaffJobKind::SweepLitter, Clean{3}},
        {"<staffJob kind='sweeplitter' durationTicks='1'/>", StaffJobKind::SweepLitter, Clean{1}},
        {"<staffJob kind='maintaintank' durationTicks='1' amount='7' cleanAmount='9'/>", StaffJobKind::MaintainTank,
         Clean{7}},
        {"<staffJob kind='repair' durationTicks='1' repairAmount='2'/>", StaffJobKind::Repair, Repair{2}},
        {"<staffJob kind='treat' durationTicks='1'/>", StaffJobKind::Treat, Treat{}},
        {"<staffJob jobType='treat' durationTicks='1' treatment='Cures/Flu'/>", StaffJobKind::Treat,
         Treat{stable_id_from_name("cures/flu")}},
        {"<staffJob kind='entertain' durationTicks='1' amount='5'/>", StaffJobKind::Entertain, Engage{5}},
        {"<staffJob kind='tranquilize' durationTicks='1' tranquilizer='Darts'/>", StaffJobKind::Tranquilize,
         Tranquilize{stable_id_from_name("darts")}},
        // Capture reads no amount, so an unparsable one is no error.
        {"<staffJob kind='capture' durationTicks='1' amount='lots'/>", StaffJobKind::Capture, Capture{}},
        {"<staffJob kind='operateshow' durationTicks='1'/>", StaffJobKind::OperateShow, OperateShow{}},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        const auto fragment = through_hub(set, kPath);
        ASSERT_TRUE(fragment) << c.document << ": " << fragment.error().display();
        ASSERT_EQ(fragment->staff_jobs.size(), 1u);
        const StaffJobDefinition& job = fragment->staff_jobs[0];
        EXPECT_EQ(job.job, c.job) << c.document;
        EXPECT_EQ(job.work, c.work) << c.document;
        EXPECT_EQ(job.capability_bit, 1u << static_cast<unsigned>(c.job)) << c.document;
        EXPECT_EQ(job.id, stable_id_from_name(kPath));
    }
    const LoweringSourceSet full{
        {kPath, "<staffJob kind='SweepLitter' durationTicks='600' radiusCm='250' priority='-3'/>"}};
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_staff_job(full.definition(kPath), fragment));
    EXPECT_EQ(fragment.staff_jobs.at(0), (StaffJobDefinition{stable_id_from_name(kPath), 600, 16, 250, -3,
                                                             staff_job_work::Clean{1}, StaffJobKind::SweepLitter}));
}

TEST(StaffJobTest, FailuresAppendNothing) {
    struct Case {
        std::string_view document;
        std::string_view message;
        bool at_document;
    };
    const Case cases[] = {
        {"<staffJob durationTicks='1'/>", "missing required typed field kind", true},
        {"<staffJob kind='refill water' durationTicks='1'/>", "unknown staff job refill water", false},
        {"<staffJob kind='feed' durationTicks='1' fillAmount='-1'/>", "invalid amount: -1", true},
        // The work payload reads without error; the duration is still required.
        {"<staffJob kind='feed'/>", "missing required typed field durationTicks", true},
        {"<staffJob kind='feed' durationTicks='1' interactionRadiusCm='far'/>", "invalid interactionRadiusCm: far",
         true},
        {"<staffJob kind='feed' durationTicks='1' priority='40000'/>", "invalid priority: 40000", true},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_staff_job(set.definition(kPath), fragment);
        ASSERT_FALSE(lowered) << c.document;
        const std::string expected = c.at_document ? at_document(set, c.message)
                                                   : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.error().display(), expected);
        EXPECT_TRUE(fragment.staff_jobs.empty());
    }
}

TEST(StaffRoleAndJobTest, DuplicateIdsAreRejected) {
    const LoweringSourceSet set{{"staff/keeper.xml", "<staff id='keeper' role='keeper' speed='1' radius='1'/>"},
                                {"staff/feed.xml", "<staffJob id='feed' kind='feed' durationTicks='1'/>"}};
    for (const auto& [key, list] : {std::pair{"keeper", "staff"}, std::pair{"feed", "staff_jobs"}}) {
        WorldDefinitionLoweringAccumulator accumulated;
        for (int i = 0; i < 2; ++i) {
            auto fragment = through_hub(set, key);
            ASSERT_TRUE(fragment) << fragment.error().display();
            ASSERT_TRUE(merge_lowered_definition_fragment(accumulated, std::move(*fragment)));
        }
        const auto checked = reject_duplicate_definition_ids(accumulated);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, fmt::format("duplicate {} id", list));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
