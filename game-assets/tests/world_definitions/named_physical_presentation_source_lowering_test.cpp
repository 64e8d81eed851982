// Sub-models on named binders: binders standing on their own, and binders a "parentObj" entry hangs on the main
// model.
#include "game-assets/world_definitions/lower/named_physical_presentation_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::NamedPhysicalPresentation;
using kelvane_game_data::stable_id::stable_id_from_name;

const ModelSceneTable kScenes = {{"models/a.nif", "Scenes/A.glb#Scene0"}, {"models/b.nif", "scenes/b.glb#Scene0"}};

using Lowering = tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> (*)(
    const SourceDefinition&, const ModelSceneTable&);

tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> lower(Lowering lowering,
                                                                                         std::string_view inside) {
    LoweringSourceSet set(
        {{"entities/thing.xml", "<TQTypedBinder id='thing'>" + std::string(inside) + "</TQTypedBinder>"}});
    return lowering(set.definition("thing"), kScenes);
}

TEST(PhysicalBinderPresentations, OneRecordPerBinderNameWithItsSceneScaleAndFlags) {
    const auto lowered =
        lower(lower_physical_binder_presentations,
              "<TQNamedBinder binderName='Roof' required='TRUE'><TQSceneGraphComponent modelfile='Models\\A.nif'"
              " scale='2'/></TQNamedBinder>"
              "<TQNamedBinder binderName=' roof '><TQSceneGraphComponent modelfile='models/b.nif'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Finished_Event_OBJ' required='  '><TQSimpleLODComponent"
              " modelfile='models/b.nif' scale='1e-40'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Crate'><TQPhysObj/><TQSceneGraphComponent modelfile='missing.nif'/>"
              "</TQNamedBinder>"
              "<TQNamedBinder binderName='Loose' required='false'><TQSceneGraphComponent modelfile='missing.nif'/>"
              "</TQNamedBinder>"
              "<TQNamedBinder binderName='Empty'><TQSceneGraphComponent modelfile=' '/></TQNamedBinder>");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->size(), 3u);
    EXPECT_EQ((*lowered)[0],
              (NamedPhysicalPresentation{std::nullopt, stable_id_from_name("roof"),
                                         stable_id_from_name("Scenes/A.glb#Scene0"), 2.0F, true, true, false}));
    EXPECT_EQ((*lowered)[1].binder_id, stable_id_from_name("finished_event_obj"));
    EXPECT_FALSE((*lowered)[1].initially_visible);
    EXPECT_TRUE((*lowered)[1].required);
    EXPECT_GT((*lowered)[1].scale, 0.0F);
    EXPECT_EQ((*lowered)[2].binder_id, stable_id_from_name("crate"));
    EXPECT_EQ((*lowered)[2].scene_id, DefinitionId{});
}

TEST(PhysicalBinderPresentations, Failures) {
    struct Case {
        std::string_view inside;
        std::string_view message;
    };
    const Case cases[] = {
        {"<TQNamedBinder binderName='Roof' required='no'><TQSceneGraphComponent modelfile='models/a.nif'/>"
         "</TQNamedBinder>",
         "physical binder Roof has an unsupported required value"},
        {"<TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='Missing.nif'/></TQNamedBinder>",
         "physical binder Roof references unresolved scene Missing.nif"},
        {"<TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='models/a.nif' scale='0'/>"
         "</TQNamedBinder>",
         "physical binder scale must be positive"},
        {"<TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='models/a.nif' scale='-1'/>"
         "</TQNamedBinder>",
         "physical binder scale must be positive"},
        {"<TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='models/a.nif' scale='big'/>"
         "</TQNamedBinder>",
         "physical binder scale must be positive"},
        {"<TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='models/a.nif' scale='1e39'/>"
         "</TQNamedBinder>",
         "physical binder scale must be positive"},
    };
    for (const Case& c : cases) {
        const auto lowered = lower(lower_physical_binder_presentations, c.inside);
        ASSERT_FALSE(lowered) << c.inside;
        EXPECT_EQ(lowered.error().message, c.message);
        EXPECT_EQ(lowered.error().path, "entities/thing.xml");
    }
}

TEST(ParentedBinderPresentations, EntriesOnTheMainObjectWithResolvedScenes) {
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto lowered =
        lower(lower_parented_binder_presentations,
              "<parentObj parent='MainObj' child='Sign' attachnode=' Bone 01 ' rottype='USE'/>"
              "<parentObj parent='other' child='Lamp' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Flag' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Flag' attachnode='n2'/>"
              "<parentObj parent='mainObj' child='Caps' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Claimed' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Actor' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Lost' attachnode='n'/>"
              "<parentObj parent='mainObj' child='Sign' attachnode=' '/>"
              "<swap child='claimed'/>"
              "<TQNamedBinder binderName='sign'><TQSceneGraphComponent modelfile='models/a.nif'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Flag' required='0'><TQSceneGraphComponent modelfile='models/a.nif'/>"
              "</TQNamedBinder>"
              "<TQNamedBinder binderName='Caps' required='FALSE'><TQSceneGraphComponent modelfile='models/b.nif'"
              " scale='3'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Claimed'><TQSceneGraphComponent modelfile='models/a.nif'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Actor'><TQActorComponent actorfile='models/a.nif'/></TQNamedBinder>"
              "<TQNamedBinder binderName='Lost'><TQSceneGraphComponent modelfile='Lost.nif'/></TQNamedBinder>");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(
        *lowered,
        (std::vector<NamedPhysicalPresentation>{
            {"Bone 01", stable_id_from_name("sign"), stable_id_from_name("Scenes/A.glb#Scene0"), 1.0F, true, true,
             true},
            {"n", stable_id_from_name("caps"), stable_id_from_name("scenes/b.glb#Scene0"), 3.0F, true, true, false},
        }));
    ASSERT_EQ(logs.events().size(), 1u);
    EXPECT_EQ(logs.events()[0].target, kNamedPhysicalPresentationSourceLoweringTarget);
    EXPECT_EQ(logs.count("parented binder has no resolved model scene; leaving it out", "binder", "Lost"), 1u);
    EXPECT_EQ(logs.count("parented binder has no resolved model scene; leaving it out", "model", "Lost.nif"), 1u);
    EXPECT_EQ(logs.count("parented binder has no resolved model scene; leaving it out", "definition", "thing"), 1u);

    const auto bad_scale =
        lower(lower_parented_binder_presentations,
              "<parentObj parent='mainObj' child='Sign' attachnode='n'/>"
              "<TQNamedBinder binderName='sign'><TQSceneGraphComponent modelfile='models/a.nif' scale='0'/>"
              "</TQNamedBinder>");
    ASSERT_FALSE(bad_scale);
    EXPECT_EQ(bad_scale.error().message, "parented binder scale must be positive");
}

TEST(ParentedBinderPresentations, ChildrenClaimedInADeclaredTypeAreNotPresented) {
    LoweringSourceSet set({{"entities/base.xml", "<TQTypedBinder id='base'><swap child=' SIGN '/></TQTypedBinder>"},
                           {"entities/shop.xml",
                            "<TQTypedBinder id='shop'><types><base/></types>"
                            "<parentObj parent='mainObj' child='Sign' attachnode='n'/>"
                            "<TQNamedBinder binderName='sign'><TQSceneGraphComponent modelfile='models/a.nif'/>"
                            "</TQNamedBinder></TQTypedBinder>"}});
    const auto lowered = lower_parented_binder_presentations(set.definition("shop"), kScenes);
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_TRUE(lowered->empty());
}

}  // namespace
}  // namespace lowering_test
