// Gate policies of fences: distances, poll interval, animations, the moving binder and the types an open gate
// lets through, and every failure in the order the reads meet them.
#include "game-assets/world_definitions/lower/authored_gate_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_documents_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using lowering_source_documents_fixture::SourceSet;

constexpr std::string_view kGateAttributes =
    "physObj='Door' openAnim='Open Door' closeAnim='close' openForEntityType='Guest_Adult'";

// A gate fence "g" with the given own content; the set also holds the entity types the scores name.
struct GateFixture {
    explicit GateFixture(std::string_view content, std::string_view base = "")
        : set({{"fences/g.xml",
                fmt::format("<TQTypedBinder id='g'><types><fence/><gatebase/></types>{}</TQTypedBinder>", content)},
               {"fences/gatebase.xml", fmt::format("<def id='gatebase'>{}</def>", base)},
               {"guests/guest_adult.xml", "<def id='guest_adult'><types><guest/><staff/></types></def>"},
               {"animals/lion.xml", "<def id='lion'><types><animal/></types></def>"}}) {}

    tl::expected<GatePolicy, WorldDefinitionLoweringError> lower() const {
        return lower_gate_policy(set.definition("g"), table);
    }

    SourceSet set;
    ModelSceneTable table{{"models/door.nif", "scenes/door"}};
};

std::string gate(std::string_view numbers) {
    return fmt::format("<FAGate {} {}/>", numbers, kGateAttributes);
}

TEST(GatePolicyTest, ReadsAFullGate) {
    const GateFixture fixture(
        gate("openDistance='2.5' closeDistance='4' pollFreq='0.25'") +
        "<TQNamedBinder binderName='door'><TQActorComponent actorfile=' Models/Door.NIF ' modelfile='models/door.nif'/>"
        "</TQNamedBinder>"
        "<TQGCollisionData><typeAttrScores>text<lion attr='b_Open' score='0'/><guest_adult attr='bOpen' score='-0'/>"
        "<guest_adult attr='b_Open' score='9'/><zebra attr='b_Open' score='5'/><zebra attr='b_Open'/>"
        "<unknown attr='b_Closed' score='0'/></typeAttrScores></TQGCollisionData>");
    const auto policy = fixture.lower();
    ASSERT_TRUE(policy) << policy.error().display();
    GatePolicy expected;
    expected.open_anim = "Open Door";
    expected.close_anim = "close";
    std::vector<GateOpenTraversal> open = {{stable_id_from_name("lion"), 4}, {stable_id_from_name("guest_adult"), 3}};
    std::sort(open.begin(), open.end(),
              [](const auto& a, const auto& b) { return a.entity_type_id < b.entity_type_id; });
    expected.open_traversals = open;
    expected.phys_obj_scene_id = stable_id_from_name("scenes/door");
    expected.phys_obj_actor_id = stable_id_from_name("models/door.nif");
    expected.poll_interval_ns = 250000000;
    expected.open_distance_cm = 250;
    expected.close_distance_cm = 400;
    expected.open_for_entity_type_id = stable_id_from_name("guest_adult");
    EXPECT_EQ(*policy, expected);
}

TEST(GatePolicyTest, WithoutGateElementsThePolicyIsEmptyAndNothingIsRead) {
    const GateFixture fixture(
        "<TQGCollisionData><typeAttrScores><nosuch attr='b_Open' score='0'/></typeAttrScores></TQGCollisionData>");
    const auto policy = fixture.lower();
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(*policy, GatePolicy{});
    EXPECT_FALSE(policy->open_for_entity_type_id);
}

TEST(GatePolicyTest, OpenTraversalsAreAbsentWithoutOpenScoresAndEmptyWhenNoneOpens) {
    const std::string numbers = gate("openDistance='1' closeDistance='1' pollFreq='1'");
    const GateFixture none(numbers +
                           "<TQGCollisionData><typeAttrScores><lion attr='b_Closed' score='0'/>"
                           "</typeAttrScores></TQGCollisionData>");
    ASSERT_TRUE(none.lower());
    EXPECT_FALSE(none.lower()->open_traversals);
    const GateFixture closed(numbers +
                             "<TQGCollisionData><typeAttrScores><guest attr='b_Open' score='5'/>"
                             "</typeAttrScores></TQGCollisionData>");
    ASSERT_TRUE(closed.lower());
    EXPECT_EQ(closed.lower()->open_traversals, std::vector<GateOpenTraversal>{});
}

TEST(GatePolicyTest, TheDeclaredTypesGateAttributesFillInAndTheirScoresComeAfter) {
    const GateFixture fixture(
        "<FAGate openDistance='3'/><TQGCollisionData><typeAttrScores><lion attr='b_Open' score='1'/>"
        "</typeAttrScores></TQGCollisionData>",
        gate("openDistance='9' closeDistance='4' pollFreq='2'") +
            "<TQGCollisionData><typeAttrScores><lion attr='b_Open' score='0'/></typeAttrScores></TQGCollisionData>");
    const auto policy = fixture.lower();
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(policy->open_distance_cm, 300);
    EXPECT_EQ(policy->close_distance_cm, 400);
    EXPECT_EQ(policy->poll_interval_ns, 2000000000u);
    EXPECT_EQ(policy->open_traversals, std::vector<GateOpenTraversal>{});
    EXPECT_EQ(policy->phys_obj_scene_id, StableId{});
    EXPECT_EQ(policy->phys_obj_actor_id, StableId{});
}

TEST(GatePolicyTest, Failures) {
    const std::string scores = "<TQGCollisionData><typeAttrScores>{}</typeAttrScores></TQGCollisionData>";
    const std::pair<std::string, std::string_view> cases[] = {
        {"<FAGate closeDistance='1' pollFreq='1'/>", "authored gate lacks openDistance"},
        {"<FAGate openDistance='' closeDistance='1' pollFreq='1'/>", "authored gate lacks openDistance"},
        {"<FAGate openDistance='1' pollFreq='1'/>", "authored gate lacks closeDistance"},
        {"<FAGate openDistance='far' closeDistance='1' pollFreq='1'/>", "invalid openDistance: far"},
        {"<FAGate openDistance='1e300' closeDistance='1' pollFreq='1'/>", "source distance exceeds stored centimetres"},
        {"<FAGate openDistance='1' closeDistance='655.36' pollFreq='1'/>", "invalid authored gate closeDistance"},
        {"<FAGate openDistance='1' closeDistance='2'/>", "authored gate lacks pollFreq"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq=''/><FAGate pollFreq='1'/>",
         "authored gate lacks pollFreq"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='often'/>", "invalid pollFreq: often"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='-1'/>", "seconds value exceeds stored duration"},
        {"<FAGate openDistance='0' closeDistance='2' pollFreq='1'/>",
         "invalid authored gate distances or poll interval"},
        {"<FAGate openDistance='3' closeDistance='2' pollFreq='1'/>",
         "invalid authored gate distances or poll interval"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='0'/>",
         "invalid authored gate distances or poll interval"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='0.0000000001'/>",
         "invalid authored gate distances or poll interval"},
        {gate("openDistance='1' closeDistance='2' pollFreq='1'") +
             fmt::format(fmt::runtime(scores), "<lion attr='b_Open'/>"),
         "gate collision lacks score"},
        {gate("openDistance='1' closeDistance='2' pollFreq='1'") +
             fmt::format(fmt::runtime(scores), "<lion attr='b_Open' score='wide'/>"),
         "invalid gate collision score: wide"},
        {gate("openDistance='1' closeDistance='2' pollFreq='1'") +
             fmt::format(fmt::runtime(scores), "<lion attr='b_Open' score='-1'/>"),
         "invalid authored gate collision score"},
        {gate("openDistance='1' closeDistance='2' pollFreq='1'") +
             fmt::format(fmt::runtime(scores), "<lion attr='b_Open' score='1e999'/>"),
         "invalid authored gate collision score"},
        {gate("openDistance='1' closeDistance='2' pollFreq='1'") +
             fmt::format(fmt::runtime(scores), "<zebra attr='b_Open' score='0'/>"),
         "gate collision type has no authored ancestry"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='1' openAnim='o' closeAnim='c' openForEntityType='t'/>",
         "authored gate lacks physObj"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='1' physObj='d' openAnim='' closeAnim='c'/>",
         "authored gate lacks openAnim"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='1' physObj='d' openAnim='o'/>",
         "authored gate lacks closeAnim"},
        {"<FAGate openDistance='1' closeDistance='2' pollFreq='1' physObj='d' openAnim='o' closeAnim='c'/>",
         "authored gate lacks openForEntityType"},
    };
    for (const auto& [content, message] : cases) {
        const GateFixture fixture(content);
        const auto policy = fixture.lower();
        ASSERT_FALSE(policy) << content;
        EXPECT_EQ(policy.error(), (WorldDefinitionLoweringError{"fences/g.xml", std::string(message),
                                                                fixture.set.definition("g").element().span}))
            << content;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
