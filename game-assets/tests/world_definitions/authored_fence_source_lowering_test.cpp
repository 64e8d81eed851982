// Fence types lowered from typed-binder documents: selection, the button-only form, the fence and object records,
// fitting points and the failures of the fence's own reads.
#include "game-assets/world_definitions/lower/authored_fence_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using SourceSet = lowering_test::LoweringSourceSet;

const ModelSceneTable kScenes{{"models/f90.nif", "scenes/f90"}, {"models/post.nif", "scenes/post"}};

constexpr std::string_view kFence90 =
    "<TQNamedBinder binderName='Fence90'><TQSimpleLODComponent modelfile='Models/F90.nif'/></TQNamedBinder>";

std::string button_for(std::string_view fence) {
    return fmt::format(
        "<UIToggleButton><event msg='FA_SetPlacementFence' string='{}'/><UIHelpInfo ids='Help_Fence'/>"
        "<default image='ui/fence.dds'/></UIToggleButton>",
        fence);
}

struct Lowered {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

// Lowers "fences/chainlink" of a set that also holds a declared type "fencebase".
Lowered lower_chainlink(std::string_view root_attributes, std::string_view content, std::string_view base = "") {
    const SourceSet set({
        {"fences/chainlink.xml",
         fmt::format("<TQTypedBinder id='ChainLink' {}><types><fence/><fencebase/></types>{}</TQTypedBinder>",
                     root_attributes, content)},
        {"fences/fencebase.xml", fmt::format("<TQTypedBinder id='fencebase'>{}</TQTypedBinder>", base)},
        {"fences/other.xml", "<TQTypedBinder id='Other'/>"},
    });
    Lowered lowered;
    lowered.result = lower_fence_definition(set.definition("chainlink"), kScenes, lowered.fragment);
    return lowered;
}

TEST(FenceDefinitionTest, LowersAFenceWithItsObjectAndCatalogueRows) {
    const Lowered lowered = lower_chainlink(
        "",
        std::string(kFence90) +
            "<TQNamedBinder binderName='start_post'><TQActorComponent actorfile='models/post.nif'/></TQNamedBinder>"
            "<FAFence gate=' other '/><FAEconomyComponent cost='12.5'><FATransaction name='buy'/></FAEconomyComponent>"
            "<f_FenceStrength value='40'/><TQGCollisionData score='0'/>" +
            button_for("chainlink"));
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    const LoweredDefinitionFragment& fragment = lowered.fragment;
    const StableId id = stable_id_from_name("chainlink");

    ASSERT_EQ(fragment.fences.size(), 1u);
    FenceDefinition fence;
    fence.id = id;
    fence.canonical_fence = id;
    fence.gate_fence_id = stable_id_from_name("other");
    fence.start_post_scene_id = stable_id_from_name("scenes/post");
    fence.fence90_scene_id = stable_id_from_name("scenes/f90");
    fence.edge_length_cm = 300;
    fence.strength = 40;
    EXPECT_EQ(fragment.fences[0], fence);

    ASSERT_EQ(fragment.objects.size(), 1u);
    const ObjectDefinition& object = fragment.objects[0];
    EXPECT_EQ(object.id, id);
    EXPECT_EQ(object.names, (std::vector<std::string>{"chainlink", "fencebase", "fence"}));
    EXPECT_EQ(object.object_kind, 9);
    EXPECT_EQ(object.price_cents, 1250);
    EXPECT_EQ(object.help_id, stable_id_from_name("help_fence"));
    EXPECT_EQ(object.icon_id, stable_id_from_name("ui/fence.dds"));
    ASSERT_EQ(object.transactions.size(), 1u);
    EXPECT_FALSE(object.has_tricks);

    ASSERT_EQ(fragment.catalogue.size(), 1u);
    EXPECT_EQ(fragment.catalogue[0].id, stable_id_from_name("catalogue/fence/chainlink"));
    EXPECT_EQ(fragment.catalogue[0].subject_definition_id, id);
}

TEST(FenceDefinitionTest, WhatIsAddedForEachKindOfDocument) {
    struct Case {
        std::string_view root_attributes;
        std::string content;
        std::size_t fences;
        std::size_t catalogue;
        StableId subject;
    };
    const Case cases[] = {
        {"abstract='TRUE'", std::string(kFence90) + button_for("chainlink"), 0, 0, {}},
        {"abstract='yes'", std::string(kFence90), 1, 0, {}},
        // Without a known fence90 model only the button of another fence counts.
        {"",
         "<TQNamedBinder binderName='fence90'><TQSimpleLODComponent modelfile='unknown.nif'/></TQNamedBinder>" +
             button_for("ChainLink"),
         0,
         0,
         {}},
        {"", button_for("Other"), 0, 1, stable_id_from_name("other")},
        {"", button_for("  "), 0, 0, {}},
        // A button naming another fence is not this fence's placement button.
        {"", std::string(kFence90) + button_for("Other"), 1, 0, {}},
    };
    for (const auto& [root_attributes, content, fences, catalogue, subject] : cases) {
        const Lowered lowered = lower_chainlink(root_attributes, content);
        ASSERT_TRUE(lowered.result) << content;
        EXPECT_EQ(lowered.fragment.fences.size(), fences) << content;
        EXPECT_EQ(lowered.fragment.objects.size(), fences) << content;
        ASSERT_EQ(lowered.fragment.catalogue.size(), catalogue) << content;
        if (catalogue == 1) {
            EXPECT_EQ(lowered.fragment.catalogue[0].subject_definition_id, subject) << content;
        }
    }

    for (const std::string_view other : {"<def id='x'><types><fence/></types></def>",
                                         "<TQTypedBinder id='x'><types><wall/></types></TQTypedBinder>"}) {
        const SourceSet set({{"x.xml", other}});
        LoweredDefinitionFragment fragment;
        ASSERT_TRUE(lower_fence_definition(set.definition("x"), kScenes, fragment));
        EXPECT_TRUE(fragment.fences.empty() && fragment.objects.empty() && fragment.catalogue.empty()) << other;
    }
}

TEST(FenceDefinitionTest, AGateGetsTheGateKindCode) {
    const SourceSet set(
        {{"fences/gate.xml",
          fmt::format("<TQTypedBinder id='g'><types><fence/><gate/></types>{}</TQTypedBinder>", kFence90)}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_fence_definition(set.definition("g"), kScenes, fragment));
    ASSERT_EQ(fragment.objects.size(), 1u);
    EXPECT_EQ(fragment.objects[0].object_kind, 10);
    EXPECT_EQ(fragment.objects[0].help_id, StableId{});
    EXPECT_EQ(fragment.objects[0].icon_id, StableId{});
    EXPECT_EQ(fragment.objects[0].price_cents, 0);
    EXPECT_TRUE(fragment.catalogue.empty());
    EXPECT_EQ(fragment.fences.size(), 1u);
}

TEST(FenceFittingPointsTest, DeclaredTypesFirstAndClearDiscardsWhatCameBefore) {
    const std::string base_binder =
        "<TQNamedBinder binderName='fence90'><FAFenceSegmentInfo><segmentLocs><a x='1'/><a x='2'/></segmentLocs>"
        "</FAFenceSegmentInfo></TQNamedBinder>";
    const auto own_binder = [](std::string_view first) {
        return fmt::format(
            "<TQNamedBinder binderName='Fence90'><FAFenceSegmentInfo><segmentLocs>{}<b y='2.5'/>text<b z='-1' x='3'/>"
            "</segmentLocs></FAFenceSegmentInfo></TQNamedBinder>"
            "<TQNamedBinder binderName='post'><FAFenceSegmentInfo><segmentLocs><clear/></segmentLocs>"
            "</FAFenceSegmentInfo></TQNamedBinder><TQNamedBinder binderName='plain'/>",
            first);
    };
    const auto points_of = [&](std::string_view first) {
        const Lowered lowered = lower_chainlink("", std::string(kFence90) + own_binder(first), base_binder);
        EXPECT_TRUE(lowered.result);
        return lowered.fragment.fences.at(0).fitting_points;
    };
    const StableId fence90 = stable_id_from_name("fence90");
    const StableId post = stable_id_from_name("post");
    using Points = std::vector<std::array<float, 3>>;
    EXPECT_EQ(points_of(""), (std::vector<FenceFittingPoints>{
                                 {fence90, Points{{1, 0, 0}, {2, 0, 0}, {0, 2.5F, 0}, {3, 0, -1}}}, {post, {}}}));
    EXPECT_EQ(points_of("<Clear/>"),
              (std::vector<FenceFittingPoints>{{fence90, Points{{0, 2.5F, 0}, {3, 0, -1}}}, {post, {}}}));
}

TEST(FenceDefinitionTest, Failures) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"<FAEconomyComponent cost='cheap'/>", "invalid authored fence cost"},
        {"<FAEconomyComponent cost='   '/>", "invalid authored fence cost"},
        {"<FAEconomyComponent cost='1e300'/>", "money value exceeds stored cents"},
        {"<TQNamedBinder binderName='x'><FAFenceSegmentInfo><segmentLocs><p x='abc'/></segmentLocs>"
         "</FAFenceSegmentInfo></TQNamedBinder>",
         "invalid fence fitting point"},
        {"<fenceStrength value='70000'/>", "invalid f_FenceStrength: 70000"},
        {"<TQGCollisionData score='high'/>", "invalid authored fence collision score"},
        {"<FAGate openDistance='1'/>", "authored gate lacks closeDistance"},
        {"<FAEconomyComponent><FATransaction/></FAEconomyComponent>", "transaction has no name"},
    };
    for (const auto& [content, message] : cases) {
        const Lowered lowered = lower_chainlink("", std::string(kFence90) + content);
        ASSERT_FALSE(lowered.result) << content;
        EXPECT_EQ(lowered.result.error().message, message) << content;
        EXPECT_EQ(lowered.result.error().path, "fences/chainlink.xml") << content;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
