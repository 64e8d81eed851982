// Guest types in the classic binder form and the authored form, through the kind dispatch of the lowering hub.
#include "game-assets/world_definitions/lower/guest_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

// The pieces of a complete guest binder; a test replaces the ones it is about.
std::string guest_binder(const std::map<std::string, std::string>& overrides = {}) {
    std::map<std::string, std::string> pieces = {
        {"attributes", ""},
        {"types", "<types><guest/><Guest_Adult_M/></types>"},
        {"shared",
         "<TQAIEntityDataShared s_Rarity='Common' f_PreferredAnimalViewFactor='0.25' s_Torsos='torso_a' "
         "s_Waist='waist_a' f_DonationThreshold='5' f_PreferredAnimalDonateFactor='2' f_sensorRadius='10'/>"},
        {"instance", "<TQAIEntityDataInstance f_departurePoints='-1.5'/>"},
        {"states",
         "<TQAIStateVar Name='hunger' Value='30'/><TQAIStateVar Name='thirst'/><TQAIStateVar Name='dessert'/>"
         "<TQAIStateVar Name='gift'/><TQAIStateVar Name='rest'/><TQAIStateVar Name='bathroom'/>"
         "<TQAIStateVar Name='social'/><TQAIStateVar Name='amusement'/>"
         "<TQAIStateVar Name='viewanimals' Value='2' TriggerThreshold='0.5'/>"},
        {"adjusts", "<TQAINeedAdjusts Name='keeper' hunger='3'/><TQAINeedAdjusts hunger='0.5' viewanimals='0.25'/>"},
        {"cash",
         "<FAEconomyComponent><FATransaction name='SetInitialCash' minCost='20' maxCost='50.5'/>"
         "</FAEconomyComponent>"},
        {"collision", "<TQGCollisionTester radius='0.35'/>"},
        {"ground",
         "<TQNamedBinder binderName='Ground'><TQLocoAnimSet><TQLocoAnimate><slow minAnimSpeed='1.25'/>"
         "<stop name='guest_stop'/></TQLocoAnimate></TQLocoAnimSet></TQNamedBinder>"},
        {"actor", "<TQActorComponent actorfile='Models/./Guests/../Guests/Guest.nif'/>"},
    };
    for (const auto& [piece, text] : overrides)
        pieces.at(piece) = text;
    std::string body;
    for (const auto& [piece, text] : pieces)
        if (piece != "attributes")
            body += text;
    return fmt::format("<TQTypedBinder id='visitor_1'{}>{}</TQTypedBinder>", pieces["attributes"], body);
}

struct Lowered {
    tl::expected<void, WorldDefinitionLoweringError> result;
    std::vector<GuestDefinition> guests;
};

Lowered lower_guest(const LoweringSourceSet& set, std::string_view key) {
    LoweredDefinitionFragment fragment;
    auto result = lower_guest_definition(set.definition(key), fragment);
    return {std::move(result), std::move(fragment.guests)};
}

std::string at(const LoweringSourceSet& set, std::string_view key, std::string_view path, std::string_view message) {
    const SourceDefinition definition = set.definition(key);
    return fmt::format("{}:{}..{}: {}", path, definition.element().span.start, definition.element().span.end, message);
}

TEST(GuestBinderTest, ReadsEverySettingThroughTheHub) {
    const LoweringSourceSet set{{"guests/visitor.xml", guest_binder()}};
    static const ModelSceneTable kNoScenes;
    const auto fragment = lower_source_definition(
        LoweringContext{set.definition("visitor_1"), set.definitions(), nullptr, &kNoScenes, {}});
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_FALSE(fragment->unsupported_source.has_value());
    ASSERT_EQ(fragment->guests.size(), 1u);
    const GuestDefinition& guest = fragment->guests[0];

    EXPECT_EQ(guest.id, stable_id_from_name("visitor_1"));
    EXPECT_EQ(guest.object_definition_id, guest.id);
    EXPECT_EQ(guest.rarity, GuestRarity::Common);
    EXPECT_EQ(guest.person_name_pool_id, stable_id_from_name("personname:guest_adult_m"));
    ASSERT_EQ(guest.needs.size(), 8u);
    EXPECT_EQ(guest.needs[0], (GuestNeedDefinition{GuestNeedKind::Hunger, 700, 700, -327680, 0, 1010, std::nullopt}));
    EXPECT_EQ(guest.needs[7].kind, GuestNeedKind::Amusement);
    EXPECT_EQ(std::pair(guest.minimum_cash_cents, guest.maximum_cash_cents), std::pair(2000, 5050));
    EXPECT_EQ(guest.collision_radius_cm, 35);
    EXPECT_EQ(guest.move_speed_mps, 1.25F);
    EXPECT_EQ(guest.preferred_animal_view_factor_q16, 16384u);
    EXPECT_TRUE(std::is_sorted(guest.type_ids.begin(), guest.type_ids.end()));
    EXPECT_NE(std::find(guest.type_ids.begin(), guest.type_ids.end(), stable_id_from_name("guest")),
              guest.type_ids.end());
    EXPECT_EQ(guest.initial_departure_points_q16, -98304);
    EXPECT_EQ(guest.actor_file_id, stable_id_from_name("models/guests/guest.nif"));
    EXPECT_EQ(guest.stop_animation_name, "guest_stop");
    EXPECT_EQ(guest.torso_look, "torso_a");
    EXPECT_EQ(guest.waist_look, "waist_a");
    EXPECT_EQ(guest.donation_policy, (GuestDonationPolicy{5.0F, 2.0F, 10.0F}));
    EXPECT_EQ(guest.view_animals_state, (GuestStateVariable{32768, std::nullopt, 131072, 16384}));
    EXPECT_EQ(guest.happiness_state, std::nullopt);
    EXPECT_TRUE(guest.destinations.empty());
    EXPECT_TRUE(guest.memory_reactions.empty());
    EXPECT_EQ(guest.memory_replacement, GuestMemoryReplacement::Oldest);
    EXPECT_EQ(std::tuple(guest.memory_capacity, guest.memory_retention_ticks, guest.patience_ticks),
              std::tuple(0, 0u, 0u));
}

TEST(GuestBinderTest, VariationsOfOneSetting) {
    struct Case {
        std::map<std::string, std::string> overrides;
        std::function<void(const std::vector<GuestDefinition>&)> check;
    };
    const auto one = [](std::function<void(const GuestDefinition&)> check) {
        return [check](const std::vector<GuestDefinition>& guests) {
            ASSERT_EQ(guests.size(), 1u);
            check(guests[0]);
        };
    };
    const auto none = [](const std::vector<GuestDefinition>& guests) { EXPECT_TRUE(guests.empty()); };
    const Case cases[] = {
        // An abstract binder needs nothing else.
        {{{"attributes", " abstract=' TRUE '"}, {"shared", ""}, {"cash", ""}}, none},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='Unique'/>"}}, none},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='RARE' f_PreferredAnimalViewFactor='1'/>"}},
         one([](const GuestDefinition& g) {
             EXPECT_EQ(g.rarity, GuestRarity::Rare);
             EXPECT_EQ(g.donation_policy, std::nullopt);
             EXPECT_EQ(g.torso_look, std::nullopt);
         })},
        {{{"types", "<types><Guest_Adult_M/><guest_young_f/><Other/></types>"}}, one([](const GuestDefinition& g) {
             EXPECT_EQ(g.person_name_pool_id, stable_id_from_name("personname:guest_young_f"));
         })},
        {{{"collision", "<TQGCollisionTester/><TQGCollisionTester radius='0.004'/>"}},
         one([](const GuestDefinition& g) { EXPECT_EQ(g.collision_radius_cm, 0); })},
        {{{"collision", "<TQGCollisionTester radius='700'/>"}},
         one([](const GuestDefinition& g) { EXPECT_EQ(g.collision_radius_cm, 65535); })},
        {{{"ground",
           "<TQNamedBinder binderName='air'><a><TQLocoAnimate><stop name='x'/></TQLocoAnimate></a>"
           "</TQNamedBinder><slow minAnimSpeed='2'/>"},
          {"actor", "<TQActorComponent actorfile='  '/>"}},
         one([](const GuestDefinition& g) {
             EXPECT_EQ(g.stop_animation_name, std::nullopt);
             EXPECT_EQ(g.move_speed_mps, 2.0F);
             EXPECT_EQ(g.actor_file_id, std::nullopt);
         })},
        {{{"states",
           "<TQAIStateVar Name='hunger'/><TQAIStateVar Name='thirst'/><TQAIStateVar Name='dessert'/>"
           "<TQAIStateVar Name='gift'/><TQAIStateVar Name='rest'/><TQAIStateVar Name='bathroom'/>"
           "<TQAIStateVar Name='social'/><TQAIStateVar Name='amusement'/>"
           "<TQAIStateVar Name='Happiness' Value='50' CessationThreshold='-0.5'/>"}},
         one([](const GuestDefinition& g) {
             EXPECT_EQ(g.view_animals_state, std::nullopt);
             EXPECT_EQ(g.happiness_state, (GuestStateVariable{std::nullopt, -32768, 3276800, 0}));
         })},
    };
    for (const Case& c : cases) {
        const std::string xml = guest_binder(c.overrides);
        const LoweringSourceSet set{{"guests/visitor.xml", xml}};
        const Lowered lowered = lower_guest(set, "visitor_1");
        ASSERT_TRUE(lowered.result) << xml << ": " << lowered.result.error().display();
        c.check(lowered.guests);
    }
}

TEST(GuestBinderTest, SettingsComeFromDeclaredTypes) {
    const LoweringSourceSet set{
        {"guests/base.xml", guest_binder({{"attributes", " abstract='1'"}, {"types", ""}})},
        {"guests/child.xml",
         "<TQTypedBinder id='child'><types><guest/><visitor_1/><Guest_Young_M/></types>"
         "<TQAIEntityDataShared s_Rarity='uncommon'/></TQTypedBinder>"},
    };
    EXPECT_TRUE(lower_guest(set, "visitor_1").guests.empty());
    const Lowered lowered = lower_guest(set, "child");
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    ASSERT_EQ(lowered.guests.size(), 1u);
    EXPECT_EQ(lowered.guests[0].rarity, GuestRarity::Uncommon);
    EXPECT_EQ(lowered.guests[0].preferred_animal_view_factor_q16, 16384u);
    EXPECT_EQ(lowered.guests[0].person_name_pool_id, stable_id_from_name("personname:guest_young_m"));
}

TEST(GuestBinderTest, FailuresBlameTheBinder) {
    const std::pair<std::map<std::string, std::string>, std::string_view> cases[] = {
        {{{"attributes", " abstract='yes'"}, {"shared", ""}}, "concrete Guest binder has no inherited s_Rarity"},
        {{{"shared", "<TQAIEntityDataShared s_Rarity=' Legendary '/>"}},
         "concrete Guest binder has unsupported rarity legendary"},
        {{{"types", "<types><guest/><Guest_Adult/></types>"}}, "concrete Guest binder has no person-name family"},
        {{{"adjusts", "<TQAINeedAdjusts Name='keeper' hunger='3'/><TQAINeedAdjusts Name=''/>"}},
         "concrete Guest binder has no default need adjustments"},
        {{{"states", "<TQAIStateVar Name='hunger'/>"}}, "Guest need thirst has no state"},
        {{{"cash", "<FATransaction name='SetCash' minCost='1' maxCost='2'/>"}},
         "concrete Guest binder has no initial-cash transaction"},
        {{{"cash", "<FATransaction name='set_initial_cash' minCost='1'/>"}}, "initial-cash transaction has no maxCost"},
        {{{"cash", "<FATransaction name='setInitialCash' minCost='lots' maxCost='1'/>"}}, "invalid minCost: lots"},
        {{{"cash", "<FATransaction name='setInitialCash' minCost='1' maxCost='3e8'/>"}},
         "money value exceeds stored cents"},
        {{{"collision", ""}}, "concrete Guest binder has no collision radius"},
        {{{"collision", "<TQGCollisionTester radius='wide'/>"}}, "invalid guest collision radius: wide"},
        {{{"ground", ""}}, "concrete Guest binder has no slow locomotion speed"},
        {{{"ground", "<slow minAnimSpeed='?'/>"}}, "invalid guest slow locomotion speed: ?"},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='common'/>"}},
         "concrete Guest binder has no preferred-animal view factor"},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='common' f_PreferredAnimalViewFactor='0'/>"}},
         "f_PreferredAnimalViewFactor must be finite and positive"},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='common' f_PreferredAnimalViewFactor='0.000001'/>"}},
         "f_PreferredAnimalViewFactor exceeds stored Q16"},
        {{{"shared", "<TQAIEntityDataShared s_Rarity='common' f_PreferredAnimalViewFactor='70000'/>"}},
         "f_PreferredAnimalViewFactor exceeds stored Q16"},
        {{{"instance", ""}}, "concrete Guest binder has no initial departure points"},
        {{{"instance", "<TQAIEntityDataInstance f_departurePoints='40000'/>"}}, "f_departurePoints exceeds stored Q16"},
        {{{"shared",
           "<TQAIEntityDataShared s_Rarity='common' f_PreferredAnimalViewFactor='1' "
           "f_DonationThreshold='0' f_PreferredAnimalDonateFactor='1' f_sensorRadius='1'/>"}},
         "invalid guest donation policy"},
        {{{"states",
           "<TQAIStateVar Name='hunger'/><TQAIStateVar Name='thirst'/><TQAIStateVar Name='dessert'/>"
           "<TQAIStateVar Name='gift'/><TQAIStateVar Name='rest'/><TQAIStateVar Name='bathroom'/>"
           "<TQAIStateVar Name='social'/><TQAIStateVar Name='amusement'/>"
           "<TQAIStateVar Name='viewanimals' Value=' '/>"}},
         "viewanimals has no supported fixed initial Value"},
        {{{"adjusts", "<TQAINeedAdjusts viewanimals='40000'/>"}}, "viewanimals exceeds signed Q16"},
        {{{"adjusts", "<TQAINeedAdjusts viewanimals='x'/>"}}, "invalid viewanimals: x"},
    };
    for (const auto& [overrides, message] : cases) {
        const std::string xml = guest_binder(overrides);
        const LoweringSourceSet set{{"guests/visitor.xml", xml}};
        const Lowered lowered = lower_guest(set, "visitor_1");
        ASSERT_FALSE(lowered.result) << xml;
        EXPECT_EQ(lowered.result.error().display(), at(set, "visitor_1", "guests/visitor.xml", message));
        EXPECT_TRUE(lowered.guests.empty());
    }
}

constexpr std::string_view kAuthoredFields =
    "rarity='Uncommon' f_PreferredAnimalViewFactor='1' initialDeparturePointsQ16='65536' radius='30' "
    "moveSpeedMps='1.5' patienceTicks='600' tourHistorySize='8' memoryRetentionTicks='3600'";

TEST(AuthoredGuestTest, ReadsFieldsAndChildren) {
    const LoweringSourceSet set{
        {"guests/visitor.xml",
         fmt::format("<guestDefinition id='visitor' {} minimumCashCents='100' maximumCashCents='900' "
                     "entity='Objects/Visitor' memoryReplacement='LowestAbsoluteValue' s_Torsos='t'>"
                     "<need kind='hunger' initial='400'/><guestNeed kind='energy'/>"
                     "<destination purpose='food' need='hunger'/><reaction kind='crowding' satisfactionDelta='-2'/>"
                     "</guestDefinition>",
                     kAuthoredFields)},
        {"guests/named.xml",
         fmt::format("<guestDefinition id='named' {} namePool=' Names/Visitors '><types><guest/><vip/></types>"
                     "<TQAIEntityDataShared f_DonationThreshold='5' f_sensorRadius='1'/></guestDefinition>",
                     kAuthoredFields)},
    };
    const Lowered visitor = lower_guest(set, "visitor");
    ASSERT_TRUE(visitor.result) << visitor.result.error().display();
    ASSERT_EQ(visitor.guests.size(), 1u);
    GuestDefinition expected;
    expected.id = stable_id_from_name("visitor");
    expected.object_definition_id = stable_id_from_name("objects/visitor");
    expected.type_ids = {expected.id};
    expected.person_name_pool_id = stable_id_from_name("personname:visitor");
    expected.rarity = GuestRarity::Uncommon;
    expected.needs = {{GuestNeedKind::Hunger, 400, 400, 0, 0, 1000, std::nullopt},
                      {GuestNeedKind::Energy, 1000, 1000, 0, 0, 1000, std::nullopt}};
    expected.destinations = {{GuestDestinationPurpose::Food, 0, GuestNeedKind::Hunger, 0, 0}};
    expected.memory_reactions = {{GuestMemoryKind::Crowding, -2, 0, 0}};
    expected.torso_look = "t";
    expected.memory_retention_ticks = 3600;
    expected.memory_capacity = 8;
    expected.memory_replacement = GuestMemoryReplacement::LowestAbsoluteValue;
    expected.minimum_cash_cents = 100;
    expected.maximum_cash_cents = 900;
    expected.preferred_animal_view_factor_q16 = 65536;
    expected.initial_departure_points_q16 = 65536;
    expected.move_speed_mps = 1.5F;
    expected.patience_ticks = 600;
    expected.collision_radius_cm = 30;
    EXPECT_EQ(visitor.guests[0], expected);

    // Two donation values of three give no policy and no error.
    const Lowered named = lower_guest(set, "named");
    ASSERT_TRUE(named.result) << named.result.error().display();
    ASSERT_EQ(named.guests.size(), 1u);
    EXPECT_EQ(named.guests[0].person_name_pool_id, stable_id_from_name("names/visitors"));
    EXPECT_EQ(named.guests[0].type_ids, (std::vector{stable_id_from_name("guest"), stable_id_from_name("vip")}));
    EXPECT_EQ(named.guests[0].donation_policy, std::nullopt);
    EXPECT_EQ(named.guests[0].memory_replacement, GuestMemoryReplacement::Oldest);
}

// A complete authored guest with one attribute replaced or added, and the given children.
std::string authored_guest(std::pair<std::string_view, std::string_view> replaced, std::string_view children) {
    std::map<std::string_view, std::string_view> attributes = {
        {"rarity", "Uncommon"},
        {"f_PreferredAnimalViewFactor", "1"},
        {"initialDeparturePointsQ16", "65536"},
        {"radius", "30"},
        {"moveSpeedMps", "1.5"},
        {"patienceTicks", "600"},
        {"tourHistorySize", "8"},
        {"memoryRetentionTicks", "3600"},
    };
    if (!replaced.first.empty())
        attributes[replaced.first] = replaced.second;
    std::string text = "<guestDefinition id='visitor'";
    for (const auto& [name, value] : attributes)
        text += fmt::format(" {}='{}'", name, value);
    return text + fmt::format(">{}</guestDefinition>", children);
}

TEST(AuthoredGuestTest, FailuresNameTheField) {
    struct Case {
        std::pair<std::string_view, std::string_view> replaced;
        std::string_view children;
        std::string_view message;
        bool at_definition;
    };
    const Case cases[] = {
        {{"rarity", "Epic"}, "", "unknown guest rarity epic", false},
        {{"memoryReplacement", "Newest"}, "", "unknown memory replacement newest", false},
        {{}, "<need kind='joy'/>", "unknown guest need joy", false},
        {{}, "<destination/>", "missing required child field purpose", false},
        {{}, "<reaction kind='x'/>", "unknown guest memory x", false},
        {{"f_DonationThreshold", "-1"}, "", "invalid guest donation policy", true},
        {{"f_PreferredAnimalViewFactor", "0"}, "", "f_PreferredAnimalViewFactor must be finite and positive", true},
        {{"minimumCashCents", "1.5"}, "", "invalid minimumCashCents: 1.5", true},
        {{"radius", "wide"}, "", "invalid radiusCm: wide", true},
        {{"patienceTicks", "-1"}, "", "invalid patienceTicks: -1", true},
        {{"patienceTicks", ""}, "", "invalid patienceTicks: ", true},
    };
    for (const Case& c : cases) {
        const std::string xml = authored_guest(c.replaced, c.children);
        const LoweringSourceSet set{{"guests/visitor.xml", xml}};
        const Lowered lowered = lower_guest(set, "visitor");
        ASSERT_FALSE(lowered.result) << xml;
        const std::string expected = c.at_definition ? at(set, "visitor", "guests/visitor.xml", c.message)
                                                     : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.result.error().display(), expected) << xml;
    }
    const LoweringSourceSet missing{{"guests/visitor.xml",
                                     "<guestDefinition id='visitor' rarity='common' f_PreferredAnimalViewFactor='1' "
                                     "initialDeparturePointsQ16='0' radius='1' moveSpeed='1' memoryCapacity='1' "
                                     "memoryRetentionTicks='1'/>"}};
    const Lowered lowered = lower_guest(missing, "visitor");
    ASSERT_FALSE(lowered.result);
    EXPECT_EQ(lowered.result.error().message, "missing required typed field patienceTicks");
}

TEST(AuthoredGuestTest, FieldsInheritedThroughTheDeepestAcceptedChain) {
    constexpr std::size_t kDepth = kMaxSourceInheritanceDepth + 1;
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i + 1 < kDepth; ++i)
        files.emplace_back(fmt::format("guests/c{}.xml", i),
                           fmt::format("<guestDefinition id='c{}' extends='c{}'/>", i, i + 1));
    files.emplace_back(
        fmt::format("guests/c{}.xml", kDepth - 1),
        fmt::format("<guestDefinition id='c{}' {}><need kind='gift'/></guestDefinition>", kDepth - 1, kAuthoredFields));
    const LoweringSourceSet set(files);
    const Lowered lowered = lower_guest(set, "c0");
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    ASSERT_EQ(lowered.guests.size(), 1u);
    EXPECT_EQ(lowered.guests[0].patience_ticks, 600u);
    ASSERT_EQ(lowered.guests[0].needs.size(), 1u);
    EXPECT_EQ(lowered.guests[0].needs[0].kind, GuestNeedKind::Gift);
}

TEST(GuestBinderDataTest, DonationPolicyNeedsAllThreeValues) {
    struct Case {
        std::string_view document;
        std::optional<GuestDonationPolicy> expected;
        std::string_view error;
    };
    const Case cases[] = {
        {"<g id='g'><TQAIEntityDataShared f_DonationThreshold='0.5' f_PreferredAnimalDonateFactor='2'/></g>",
         std::nullopt, ""},
        // The radius is never read when the threshold is missing.
        {"<g id='g'><TQAIEntityDataShared f_sensorRadius='abc'/></g>", std::nullopt, ""},
        // The threshold found as a root attribute through the inherited property.
        {"<g id='g' f_DonationThreshold='1.5'><TQAIEntityDataShared f_PreferredAnimalDonateFactor='2' "
         "f_sensorRadius='8'/></g>",
         GuestDonationPolicy{1.5F, 2.0F, 8.0F}, ""},
        {"<g id='g'><TQAIEntityDataShared f_DonationThreshold='0'/></g>", std::nullopt,
         "invalid guest donation policy"},
        {"<g id='g'><TQAIEntityDataShared f_DonationThreshold='-1'/></g>", std::nullopt,
         "invalid guest donation policy"},
        {"<g id='g'><TQAIEntityDataShared f_DonationThreshold='1' f_PreferredAnimalDonateFactor='inf'/></g>",
         std::nullopt, "invalid guest donation policy"},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{"guests/g.xml", c.document}};
        const auto policy = read_guest_donation_policy(set.definition("g"));
        if (c.error.empty()) {
            ASSERT_TRUE(policy) << c.document << ": " << policy.error().display();
            EXPECT_EQ(*policy, c.expected) << c.document;
        } else {
            ASSERT_FALSE(policy) << c.document;
            EXPECT_EQ(policy.error().display(), at(set, "g", "guests/g.xml", c.error));
        }
    }
}

TEST(GuestBinderDataTest, FixedStateVariables) {
    struct Case {
        std::string_view need;
        std::string_view children;
        std::optional<GuestStateVariable> expected;
        std::string_view error;
    };
    const Case cases[] = {
        {"viewanimals", "<TQAIStateVar Name='View_Animals' Value='0.5'/>",
         GuestStateVariable{std::nullopt, std::nullopt, 32768, 0}, ""},
        {"viewanimals", "<TQAIStateVar Name='hunger' Value='1'/>", std::nullopt, ""},
        {"happiness", "<TQAIStateVar Name='happiness' Value='-32768' TriggerThreshold='1'/>",
         GuestStateVariable{65536, std::nullopt, -2147483647 - 1, 0}, ""},
        // A need-adjusts element with a "Name" is passed over.
        {"happiness",
         "<TQAIStateVar Name='happiness' Value='0'/><TQAINeedAdjusts Name='k' happiness='3'/>"
         "<TQAINeedAdjusts hunger='1'/><TQAINeedAdjusts happiness='0.25'/>",
         GuestStateVariable{std::nullopt, std::nullopt, 0, 16384}, ""},
        {"viewanimals", "<TQAIStateVar Name='viewanimals' Value='  '/>", std::nullopt,
         "viewanimals has no supported fixed initial Value"},
        {"viewanimals", "<TQAIStateVar Name='viewanimals'/>", std::nullopt,
         "viewanimals has no supported fixed initial Value"},
        {"happiness", "<TQAIStateVar Name='happiness' Value='40000'/>", std::nullopt, "happiness exceeds signed Q16"},
        {"happiness", "<TQAIStateVar Name='happiness' Value='1' CessationThreshold='x'/>", std::nullopt,
         "invalid happiness: x"},
    };
    for (const Case& c : cases) {
        const std::string document = fmt::format("<g id='g'>{}</g>", c.children);
        const LoweringSourceSet set{{"guests/g.xml", document}};
        const auto variable = read_fixed_state_variable(set.definition("g"), c.need);
        if (c.error.empty()) {
            ASSERT_TRUE(variable) << document << ": " << variable.error().display();
            EXPECT_EQ(*variable, c.expected) << document;
        } else {
            ASSERT_FALSE(variable) << document;
            EXPECT_EQ(variable.error().display(), at(set, "g", "guests/g.xml", c.error));
        }
    }
}

TEST(GuestBinderDataTest, SourcePathIdsResolveDotSegments) {
    EXPECT_EQ(stable_id_of_source_path("entities/guests/../guests/actor.xml"),
              stable_id_of_source_path("entities/guests/actor.xml"));
    EXPECT_EQ(stable_id_of_source_path("Entities\\Guests\\./Actor.xml"),
              stable_id_from_name("entities/guests/actor.xml"));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
