// Staff look variants (candidates in key order, the body from the nearest chain member with a main-object binder,
// the head scene and attach node, replacement sets, the candidates left out) and the catalogue records of hireable
// staff families.
#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;

const ModelSceneTable kScenes = {
    {"models/keeper_a.nif", "Scenes/KeeperA"},
    {"models/keeper_b.nif", "Scenes/KeeperB"},
    {"models/head.nif", "Scenes/Head"},
};

std::string body(std::string_view actor) {
    return fmt::format("<TQNamedBinder binderName='main_obj'><x><TQActorComponent actorFile='{}'/></x></TQNamedBinder>",
                       actor);
}
std::string head(std::string_view model) {
    return fmt::format("<TQNamedBinder binderName='headObj'><TQSceneGraphComponent modelfile='{}'/></TQNamedBinder>",
                       model);
}

std::vector<StaffLookVariant> all_variants(const SourceSet& set, std::string_view type) {
    StaffLookCandidates candidates = collect_staff_look_candidates(set.definitions(), type);
    std::vector<StaffLookVariant> variants;
    while (auto variant = next_staff_look_variant(candidates, kScenes))
        variants.push_back(std::move(*variant));
    return variants;
}

TEST(StaffLookVariantTest, VariantsInKeyOrderWithBodyHeadAndSets) {
    const SourceSet set({
        {"staff/keeper.xml", "<def id='keeper'>" + body("Models/Keeper_A.nif") + "</def>"},
        {"staff/b.xml", "<def id='keeper_b'><types><keeper/></types>" + body(" Models\\Keeper_B.nif ") +
                            head("Models/Head.nif") +
                            "<parentObj child='head_obj' attachnode=' Bip01 Head '/>"
                            "<parentObj child='headObj' attachnode='Other'/>"
                            "<replacementSet><group weight='2'><item/></group></replacementSet></def>"},
        // No main-object binder of its own: the body and the person-name key come from the type.
        {"staff/a.xml", "<def id='keeper_a' abstract='yes'><types><keeper/></types>" + head("Models/Missing.nif") +
                            "<parentObj child='headObj' attachnode='Bip01'/></def>"},
        {"staff/c.xml",
         "<def id='keeper_c' abstract=' True '><types><keeper/></types>" + body("Models/Keeper_A.nif") + "</def>"},
        {"staff/d.xml",
         "<def id='keeper_d' abstract='1'><types><keeper/></types>" + body("Models/Keeper_A.nif") + "</def>"},
    });
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const std::vector<StaffLookVariant> variants = all_variants(set, "keeper");
    ASSERT_EQ(variants.size(), 2u);

    const StaffLookVariant& a = variants[0];
    EXPECT_EQ(a.body_scene_id, stable_id_from_name("Scenes/KeeperA"));
    EXPECT_EQ(a.actor_file_id, stable_id_from_name("models/keeper_a.nif"));
    EXPECT_EQ(a.person_name_key_id, stable_id_from_name("personname:keeper"));
    EXPECT_EQ(a.head_attachment, std::nullopt);
    EXPECT_TRUE(a.replacement_sets.empty());

    const StaffLookVariant& b = variants[1];
    EXPECT_EQ(b.body_scene_id, stable_id_from_name("Scenes/KeeperB"));
    EXPECT_EQ(b.actor_file_id, stable_id_from_name("models/keeper_b.nif"));
    EXPECT_EQ(b.person_name_key_id, stable_id_from_name("personname:keeper_b"));
    EXPECT_EQ(b.head_attachment, (StaffHeadAttachment{"Bip01 Head", stable_id_from_name("Scenes/Head")}));
    ASSERT_EQ(b.replacement_sets.size(), 1u);
    EXPECT_EQ(b.replacement_sets[0].at(0).weight, 2.0F);
    EXPECT_TRUE(logs.events().empty());
}

TEST(StaffLookVariantTest, UnusableCandidatesArePassedOver) {
    const SourceSet set({
        {"staff/keeper.xml", "<def id='keeper'/>"},
        // A blank actor file does not supply the body; the type has none either.
        {"staff/a.xml", "<def id='keeper_a'><types><keeper/></types>" + body("  ") + "</def>"},
        {"staff/b.xml", "<def id='keeper_b'><types><keeper/></types>" + body("Models/Unknown.nif") + "</def>"},
        {"staff/c.xml", "<def id='keeper_c'><types><keeper/></types>" + body("Models/Keeper_A.nif") +
                            head("Models/Head.nif") +
                            "<parentObj child='headObj'/><parentObj child='headObj' "
                            "attachnode='Bip01'/></def>"},
    });
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const std::vector<StaffLookVariant> variants = all_variants(set, "keeper");
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].person_name_key_id, stable_id_from_name("personname:keeper_c"));
    EXPECT_EQ(variants[0].head_attachment, std::nullopt);
    const auto events = logs.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].target, kAuthoredStaffAndAnimalCatalogueLoweringTarget);
    EXPECT_EQ(events[0].message, "staff look has no resolved body scene; leaving it out");
    EXPECT_EQ(logs.count("staff look has no resolved body scene; leaving it out", "variant", "keeper_b"), 1u);
    EXPECT_EQ(logs.count("staff look has no resolved body scene; leaving it out", "actor", "Models/Unknown.nif"), 1u);
}

// ---- the staff family catalogue ----

const ModelSceneTable kFamilyScenes = {
    {"models/keepera.nif", "Scenes/KeeperA"},
    {"models/keeperb.nif", "Scenes/KeeperB"},
    {"models/sign.nif", "Scenes/Sign"},
};

// The pieces of a complete hireable keeper family; a test replaces the ones it is about.
std::string staff_family(const std::map<std::string, std::string>& overrides = {}) {
    std::map<std::string, std::string> pieces = {
        {"id", "keeper"},
        {"button", "<UIToggleButton><UIHelpInfo ids='UI:Keeper'/><default image='UI/Keeper.tga'/></UIToggleButton>"},
        {"event", "<event msg='FA_SET_PLACEMENT_OBJECT'/>"},
        {"economy", "<FAEconomyComponent cost='500'/><FATransaction name='Salary' cost='1500' period='Monthly'/>"},
        {"actor", ""},
        {"collision", "<TQGCollisionTester radius='0.4'/>"},
        {"placement", "<FAPlacementData icon3Doffset='0.1 0.2 -0.333' icon3Dscale='2' iconObj='MAIN_OBJ'/>"},
        {"nodes", "<virtualNodes><Feed x='1' y='2' z='3' yaw='90'/><rest/></virtualNodes>"},
        {"switch",
         "<TQBehLocoSwitchSet loopFlag='yes'><behaviorTable><ground behSet=' Walk '/></behaviorTable>"
         "</TQBehLocoSwitchSet>"},
    };
    for (const auto& [piece, text] : overrides)
        pieces.at(piece) = text;
    return fmt::format("<TQTypedBinder id='{}' abstract='1'><types><staff/></types>{}{}{}{}{}{}{}{}</TQTypedBinder>",
                       pieces["id"], pieces["button"], pieces["event"], pieces["economy"], pieces["actor"],
                       pieces["collision"], pieces["placement"], pieces["nodes"], pieces["switch"]);
}

std::string staff_variant(std::string_view id, std::string_view family, std::string_view actor,
                          std::string_view extra = "") {
    return fmt::format(
        "<TQTypedBinder id='{}'><types><staff/><{}/></types><TQNamedBinder binderName='mainObj'>"
        "<TQActorComponent actorfile='{}'/></TQNamedBinder>{}</TQTypedBinder>",
        id, family, actor, extra);
}

struct FamilyLowered {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

FamilyLowered lower_family(const SourceSet& set, std::string_view key = "keeper") {
    FamilyLowered lowered;
    lowered.result =
        lower_staff_family_catalogue(set.definition(key), set.definitions(), kFamilyScenes, lowered.fragment);
    return lowered;
}

TEST(StaffFamilyCatalogueTest, ObjectStaffAndCatalogueRecords) {
    const std::string family = staff_family();
    const std::string b = staff_variant("keeper_b", "keeper", "Models/KeeperB.nif", "<slow minAnimSpeed='2.5'/>");
    const std::string a = staff_variant("keeper_a", "keeper", "Models\\KeeperA.nif", "<slow minAnimSpeed='3'/>");
    const SourceSet set({{"staff/keeper.xml", family}, {"staff/b.xml", b}, {"staff/a.xml", a}});
    const FamilyLowered lowered = lower_family(set);
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    ASSERT_EQ(lowered.fragment.objects.size(), 1u);
    ASSERT_EQ(lowered.fragment.staff.size(), 1u);
    ASSERT_EQ(lowered.fragment.catalogue.size(), 1u);

    const auto keeper_id = stable_id_from_name("keeper");
    const ObjectDefinition& object = lowered.fragment.objects[0];
    EXPECT_EQ(object.id, keeper_id);
    EXPECT_EQ(object.help_id, stable_id_from_name("ui:keeper"));
    EXPECT_EQ(object.icon_id, stable_id_from_name("ui/keeper.tga"));
    EXPECT_EQ(object.price_cents, 50000);
    // The model definition is the deriving definition with the smaller key.
    EXPECT_EQ(object.scene_id, stable_id_from_name("Scenes/KeeperA"));
    EXPECT_EQ(object.icon_offset_cm, (std::array<std::int16_t, 3>{10, 20, -33}));
    EXPECT_EQ(object.icon_scale, 2.0F);
    EXPECT_EQ(object.icon_object_scene_id, std::nullopt);
    EXPECT_EQ(object.object_kind, static_cast<std::uint8_t>(ObjectKind::Staff));
    EXPECT_EQ(object.placement_class, ObjectPlacementClass::Other);
    EXPECT_TRUE(object.ground_fit);
    EXPECT_EQ(object.foliage_kind, 3);
    EXPECT_FALSE(object.has_tricks);

    const StaffDefinition& staff = lowered.fragment.staff[0];
    EXPECT_EQ(staff.id, keeper_id);
    EXPECT_EQ(staff.secondary_id, keeper_id);
    EXPECT_EQ(staff.staff_kind, StaffRoleKind::Keeper);
    EXPECT_EQ(staff.permitted_job_bits, 0x47u);
    EXPECT_EQ(staff.wage_cents_per_month, 150000);
    EXPECT_EQ(staff.move_speed_mps, 3.0F);
    EXPECT_EQ(staff.navigation_radius_m, 0.4F);
    EXPECT_EQ(staff.name_pool_id, stable_id_from_name("personname:keeper_adult_m"));
    EXPECT_EQ(staff.primary_actor_id, stable_id_from_name("models/keepera.nif"));
    EXPECT_EQ(staff.ground_behavior_set, " Walk ");
    EXPECT_TRUE(staff.ground_behavior_loops);
    EXPECT_TRUE(staff.job_overrides.empty());
    ASSERT_EQ(staff.looks.size(), 2u);
    EXPECT_EQ(staff.looks[0].body_scene_id, stable_id_from_name("Scenes/KeeperA"));
    EXPECT_EQ(staff.looks[1].body_scene_id, stable_id_from_name("Scenes/KeeperB"));
    ASSERT_EQ(staff.virtual_nodes.size(), 2u);
    EXPECT_EQ(staff.virtual_nodes[0].node_id, stable_id_from_name("feed"));
    EXPECT_EQ(staff.virtual_nodes[0].position, (std::array<float, 3>{1.0F, 3.0F, -2.0F}));
    EXPECT_FLOAT_EQ(staff.virtual_nodes[0].yaw, 1.5707963F);
    EXPECT_EQ(staff.virtual_nodes[1], (StaffVirtualNode{stable_id_from_name("rest"), {}, 0.0F}));

    const CatalogueEntry& entry = lowered.fragment.catalogue[0];
    EXPECT_EQ(entry.id, stable_id_from_name("catalogue/keeper"));
    EXPECT_EQ(entry.subject_definition_id, keeper_id);
    EXPECT_EQ(entry.kind_id, stable_id_from_name("staff"));
    EXPECT_EQ(entry.type_ids, std::vector<DefinitionId>{stable_id_from_name("staff")});
    EXPECT_EQ(entry.name_key_id, object.help_id);
    EXPECT_EQ(entry.icon_id, object.icon_id);
    EXPECT_EQ(entry.category, CatalogueCategory::Staff);
    EXPECT_EQ(entry.entry_kind, 8);
}

TEST(StaffFamilyCatalogueTest, VariationsOfOneSetting) {
    struct Case {
        std::map<std::string, std::string> family;
        std::function<void(const LoweredDefinitionFragment&)> check;
    };
    const auto staff = [](std::function<void(const StaffDefinition&)> check) {
        return [check](const LoweredDefinitionFragment& f) {
            ASSERT_EQ(f.staff.size(), 1u);
            check(f.staff[0]);
        };
    };
    const auto object = [](std::function<void(const ObjectDefinition&)> check) {
        return [check](const LoweredDefinitionFragment& f) {
            ASSERT_EQ(f.objects.size(), 1u);
            check(f.objects[0]);
        };
    };
    const auto nothing = [](const LoweredDefinitionFragment& f) {
        EXPECT_TRUE(f.objects.empty() && f.staff.empty() && f.catalogue.empty());
    };
    const Case cases[] = {
        {{{"button", ""}}, nothing},
        {{{"event", "<event msg='FA_OTHER'/>"}}, nothing},
        // The family's own main-object binder makes it the model definition.
        {{{"actor",
           "<TQNamedBinder binderName='mainObj'><TQActorComponent actorfile='Models/KeeperB.nif'/>"
           "</TQNamedBinder>"}},
         object([](const ObjectDefinition& o) { EXPECT_EQ(o.scene_id, stable_id_from_name("Scenes/KeeperB")); })},
        {{{"id", "entertainers"}}, staff([](const StaffDefinition& s) {
             EXPECT_EQ(s.staff_kind, StaffRoleKind::Entertainer);
             EXPECT_EQ(s.permitted_job_bits, 0x100u);
         })},
        {{{"id", "dinorecovery_team"}}, staff([](const StaffDefinition& s) {
             EXPECT_EQ(s.staff_kind, StaffRoleKind::Recovery);
             EXPECT_EQ(s.permitted_job_bits, 0x600u);
         })},
        {{{"id", "MC"}}, staff([](const StaffDefinition& s) { EXPECT_EQ(s.staff_kind, StaffRoleKind::Presenter); })},
        {{{"id", "worker"}, {"economy", "<FATransaction name='salary' cost='12.5'/>"}},
         staff([](const StaffDefinition& s) {
             EXPECT_EQ(s.staff_kind, StaffRoleKind::Maintenance);
             EXPECT_EQ(s.permitted_job_bits, 0x838u);
             EXPECT_EQ(s.wage_cents_per_month, 1250);
         })},
        {{{"economy", ""}, {"switch", ""}, {"nodes", ""}},
         [](const LoweredDefinitionFragment& f) {
             ASSERT_EQ(f.staff.size(), 1u);
             EXPECT_EQ(f.staff[0].wage_cents_per_month, 0);
             EXPECT_EQ(f.staff[0].ground_behavior_set, std::nullopt);
             EXPECT_FALSE(f.staff[0].ground_behavior_loops);
             EXPECT_TRUE(f.staff[0].virtual_nodes.empty());
             EXPECT_EQ(f.objects[0].price_cents, 0);
         }},
        {{{"placement", "<FAPlacementData iconObj='Sign'/>"}}, object([](const ObjectDefinition& o) {
             EXPECT_EQ(o.icon_object_scene_id, stable_id_from_name("Scenes/Sign"));
             EXPECT_EQ(o.icon_scale, 1.0F);
             EXPECT_EQ(o.icon_offset_cm, (std::array<std::int16_t, 3>{}));
         })},
        {{{"placement", "<FAPlacementData icon3Dscale='1e-40' icon3Doffset='1000 -1000 0.025'/>"}},
         object([](const ObjectDefinition& o) {
             EXPECT_GT(o.icon_scale, 0.0F);
             EXPECT_EQ(o.icon_offset_cm, (std::array<std::int16_t, 3>{32767, -32768, 3}));
         })},
    };
    for (const Case& c : cases) {
        const std::string family = staff_family(c.family);
        const std::string id = c.family.contains("id") ? normalize_source_key(c.family.at("id")) : "keeper";
        const std::string a = staff_variant("variant_a", id, "Models/KeeperA.nif",
                                            "<TQNamedBinder binderName='sign'><TQSceneGraphComponent "
                                            "modelfile='Models/Sign.nif'/></TQNamedBinder>");
        const SourceSet set({{"staff/family.xml", family}, {"staff/a.xml", a}});
        const FamilyLowered lowered = lower_family(set, id);
        ASSERT_TRUE(lowered.result) << family << ": " << lowered.result.error().display();
        c.check(lowered.fragment);
    }
}

TEST(StaffFamilyCatalogueTest, LooksLeaveOutAbstractAndUnresolvedVariants) {
    const std::string family = staff_family();
    const std::string a = staff_variant("keeper_a", "keeper", "Models/KeeperA.nif");
    const std::string b = staff_variant("keeper_b", "keeper", "Models/Unknown.nif");
    const std::string c = fmt::format(
        "<TQTypedBinder id='keeper_c' abstract='TRUE'><types><keeper/></types>{}"
        "</TQTypedBinder>",
        body("Models/KeeperA.nif"));
    const std::string d = fmt::format(
        "<TQTypedBinder id='keeper_d' abstract='0'><types><keeper/></types>{}"
        "</TQTypedBinder>",
        body("Models/KeeperB.nif"));
    const SourceSet set(
        {{"staff/keeper.xml", family}, {"staff/a.xml", a}, {"staff/b.xml", b}, {"staff/c.xml", c}, {"staff/d.xml", d}});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const FamilyLowered lowered = lower_family(set);
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    ASSERT_EQ(lowered.fragment.staff.size(), 1u);
    const auto& looks = lowered.fragment.staff[0].looks;
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].person_name_key_id, stable_id_from_name("personname:keeper_a"));
    EXPECT_EQ(looks[1].person_name_key_id, stable_id_from_name("personname:keeper_d"));
    EXPECT_EQ(logs.count("staff look has no resolved body scene; leaving it out", "variant", "keeper_b"), 1u);

    // No variant resolves its body: the three records all the same, without looks.
    const SourceSet unresolved(
        {{"staff/keeper.xml", staff_family({{"actor",
                                             "<TQNamedBinder binderName='mainObj'><TQActorComponent "
                                             "actorfile='Models/KeeperA.nif'/></TQNamedBinder>"}})},
         {"staff/b.xml", b}});
    const FamilyLowered without = lower_family(unresolved);
    ASSERT_TRUE(without.result) << without.result.error().display();
    ASSERT_EQ(without.fragment.staff.size(), 1u);
    EXPECT_TRUE(without.fragment.staff[0].looks.empty());
    EXPECT_EQ(without.fragment.objects.size(), 1u);
    EXPECT_EQ(without.fragment.catalogue.size(), 1u);
}

TEST(StaffFamilyCatalogueTest, FailuresBlameTheFamily) {
    struct Case {
        std::map<std::string, std::string> family;
        std::string_view variant_actor;
        std::string_view message;
        bool at_family = true;
    };
    const Case cases[] = {
        {{}, "Models/Missing.nif", "authored staff actor Models/Missing.nif has no resolved model scene"},
        {{{"economy", "<FAEconomyComponent cost='abc'/>"}}, "", "invalid authored staff hire cost"},
        {{{"economy", "<FAEconomyComponent cost='3e8'/>"}}, "", "money value exceeds stored cents"},
        {{{"economy", "<FATransaction name='salary' cost='x'/>"}}, "", "invalid authored monthly staff salary"},
        {{{"economy", "<FATransaction name='salary' cost='10' period='weekly'/>"}},
         "",
         "authored staff salary does not use the supported monthly cadence"},
        {{{"economy", "<FATransaction name='salary' period=''/>"}},
         "",
         "authored staff salary does not use the supported monthly cadence"},
        {{{"id", "keeper2"}}, "", "authored hireable staff role keeper2 has no canonical StaffRoleKind"},
        {{{"id", "vet"}}, "", "authored hireable staff role vet has no canonical StaffRoleKind"},
        {{{"collision", ""}}, "", "authored staff family has no TQGCollisionTester radius"},
        {{{"collision", "<TQGCollisionTester radius='wide'/>"}}, "", "invalid staff navigation radius: wide"},
        {{{"placement", "<FAPlacementData icon3Dscale='0'/>"}},
         "",
         "staff catalogue preview scale must be positive and finite"},
        {{{"placement", "<FAPlacementData icon3Dscale='-2'/>"}},
         "",
         "staff catalogue preview scale must be positive and finite"},
        {{{"placement", "<FAPlacementData icon3Dscale='1e99'/>"}},
         "",
         "staff catalogue preview scale must be positive and finite"},
        {{{"placement", "<FAPlacementData icon3Dscale='big'/>"}}, "", "invalid staff catalogue preview scale: big"},
        {{{"placement", "<FAPlacementData icon3Doffset='1 2'/>"}}, "", "invalid float triplet 1 2", false},
        {{{"placement", "<FAPlacementData iconObj='Flag'/>"}}, "", "staff iconObj Flag has no presentation"},
        {{{"placement", "<FAPlacementData iconObj='Board'/>"}},
         "",
         "staff iconObj model Models/Board.nif has no resolved scene"},
        {{{"switch", "<TQBehLocoSwitchSet><behaviorTable/></TQBehLocoSwitchSet>"}},
         "",
         "authored staff locomotion switch has no ground behavior"},
        {{{"switch", "<TQBehLocoSwitchSet><behaviorTable><ground behSet='  '/></behaviorTable></TQBehLocoSwitchSet>"}},
         "",
         "authored staff ground behavior has no behSet"},
        {{{"switch",
           "<TQBehLocoSwitchSet loopFlag='often'><behaviorTable><ground behSet='w'/></behaviorTable>"
           "</TQBehLocoSwitchSet>"}},
         "",
         "invalid child boolean often",
         false},
        {{{"nodes", "<virtualNodes><feed x='1' pitch='2'/></virtualNodes>"}},
         "",
         "staff virtual node feed has unmapped policy"},
        {{{"nodes", "<virtualNodes><feed><inner/></feed></virtualNodes>"}},
         "",
         "staff virtual node feed has unmapped policy"},
        {{{"nodes", "<virtualNodes><feed X='1'/></virtualNodes>"}}, "", "staff virtual node feed has unmapped policy"},
        {{{"nodes", "<virtualNodes><feed yaw='north'/></virtualNodes>"}}, "", "invalid staff virtual node coordinate"},
        {{{"nodes", "<virtualNodes><feed z='1e99'/></virtualNodes>"}}, "", "invalid staff virtual node coordinate"},
    };
    for (const Case& c : cases) {
        const std::string family = staff_family(c.family);
        const std::string id = c.family.contains("id") ? c.family.at("id") : "keeper";
        const std::string_view actor = c.variant_actor.empty() ? "Models/KeeperA.nif" : c.variant_actor;
        const std::string a =
            staff_variant("variant_a", id, actor,
                          "<TQNamedBinder binderName='board'><TQSceneGraphComponent modelfile='Models/Board.nif'/>"
                          "</TQNamedBinder><slow minAnimSpeed='1'/>");
        const SourceSet set({{"staff/family.xml", family}, {"staff/a.xml", a}});
        const FamilyLowered lowered = lower_family(set, id);
        ASSERT_FALSE(lowered.result) << family;
        const SourceDefinition& definition = set.definition(id);
        const std::string expected = c.at_family
                                         ? fmt::format("staff/family.xml:{}..{}: {}", definition.element().span.start,
                                                       definition.element().span.end, c.message)
                                         : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.result.error().display(), expected) << family;
        EXPECT_TRUE(lowered.fragment.staff.empty());
        EXPECT_TRUE(lowered.fragment.catalogue.empty());
    }
}

TEST(StaffFamilyCatalogueTest, ThroughTheHubWithTheDerivedDefinitionIndex) {
    const std::string family = staff_family();
    const std::string a = staff_variant("keeper_a", "keeper", "Models/KeeperA.nif");
    const SourceSet set({{"staff/keeper.xml", family}, {"staff/a.xml", a}});
    const DerivedDefinitionIndex derived(set.definitions());
    const auto fragment = lower_source_definition(
        LoweringContext{set.definition("keeper"), set.definitions(), nullptr, &kFamilyScenes, {}, &derived});
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_EQ(fragment->objects.size(), 1u);
    ASSERT_EQ(fragment->staff.size(), 1u);
    EXPECT_EQ(fragment->staff[0].looks.size(), 1u);
    ASSERT_EQ(fragment->catalogue.size(), 1u);
    EXPECT_NE(fragment->catalogue[0].ordering[2], kUnsetCatalogueOrdering);
    // A concrete variant is no family.
    const auto variant = lower_source_definition(
        LoweringContext{set.definition("keeper_a"), set.definitions(), nullptr, &kFamilyScenes, {}, &derived});
    ASSERT_TRUE(variant) << variant.error().display();
    EXPECT_TRUE(variant->staff.empty());
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
