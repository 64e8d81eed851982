// Staff look variants: candidates in key order, the body from the nearest chain member with a main-object binder,
// the head scene and attach node, replacement sets, and the candidates left out.
#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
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

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
