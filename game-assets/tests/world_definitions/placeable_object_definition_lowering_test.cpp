// Classic typed-binder objects into object, placeable, facility and catalogue records, in the object and the
// adoption form.
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_object_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::CatalogueCategory;
using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ObjectDefinition;
using kelvane_game_assets::world_definitions::ObjectKind;
using kelvane_game_assets::world_definitions::ObjectPlacementClass;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

const ModelSceneTable kScenes = {{"models/hut.nif", "scenes/hut.glb#Scene0"},
                                 {"models/lion.nif", "scenes/lion.glb#Scene0"}};

// A placeable object: model on the main binder, placement button and event.
constexpr std::string_view kPlaced =
    "<TQNamedBinder binderName='mainObj'><TQSceneGraphComponent modelfile='Models/Hut.nif'/></TQNamedBinder>"
    "<UIToggleButton><default image='UI/Hut.png'/><UIHelpInfo ids='Help_Hut'/></UIToggleButton>"
    "<event msg='FA_SetPlacementObject'/>";

struct Outcome {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

Outcome lower_documents(std::initializer_list<SourceFile> files, std::string_view key,
                        LoweredDefinitionFragment fragment = {}) {
    LoweringSourceSet set(files);
    Outcome outcome{{}, std::move(fragment)};
    outcome.result =
        lower_placeable_object_definition(set.definition(key), set.definitions(), nullptr, kScenes, outcome.fragment);
    return outcome;
}

Outcome lower_hut(std::string_view inside, std::string_view attributes = "") {
    const std::string xml =
        "<TQTypedBinder id='hut' " + std::string(attributes) + ">" + std::string(inside) + "</TQTypedBinder>";
    return lower_documents({{"entities/hut.xml", xml}}, "hut");
}

TEST(PlaceableObjectDefinitionLowering, AFullObjectWithPlaceableAndCatalogueRow) {
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto outcome =
        lower_hut(std::string(kPlaced) +
                  "<types><shelter/><tree/></types>"
                  "<FAPlacementData icon3Doffset='0.5 1 -2' icon3Dscale='big'><cfootprint width='2' height='1'/>"
                  "</FAPlacementData><FAEconomyComponent cost='12.5'><FATransaction name='Upkeep' period='monthly'"
                  " cost='1.25'/></FAEconomyComponent><TQGBiomeData location='Savanna'><Grass/><Sand/></TQGBiomeData>"
                  "<TQAIEntityDataShared b_DonationAcceptor='yes'/><TQGroundFitComponent/><TQRealPhysicsComponent"
                  " shapeRadius='3'/><FAAITrickComponent/>");
    ASSERT_TRUE(outcome.result) << outcome.result.error().display();
    EXPECT_TRUE(logs.events().empty());
    ASSERT_EQ(outcome.fragment.objects.size(), 1u);
    const ObjectDefinition& object = outcome.fragment.objects[0];
    EXPECT_EQ(object.id, stable_id_from_source_key("hut"));
    EXPECT_EQ(object.names.front(), "hut");
    EXPECT_EQ(object.scene_id, stable_id_from_name("scenes/hut.glb#Scene0"));
    EXPECT_EQ(object.icon_id, stable_id_from_source_key("ui/hut.png"));
    EXPECT_EQ(object.help_id, stable_id_from_source_key("help_hut"));
    EXPECT_EQ(object.price_cents, 1250);
    EXPECT_EQ(object.upkeep_cents_per_month, 125);
    EXPECT_EQ(object.icon_offset_cm, (std::array<std::int16_t, 3>{50, 100, -200}));
    EXPECT_EQ(object.icon_scale, 1.0F);
    EXPECT_EQ(object.scale, 1.0F);
    EXPECT_EQ(object.biome_ids,
              (std::vector<DefinitionId>{stable_id_from_source_key("grass"), stable_id_from_source_key("sand")}));
    EXPECT_EQ(object.biome_location_id, stable_id_from_source_key("savanna"));
    EXPECT_EQ(object.declared_properties, 256 + 1024);
    EXPECT_TRUE(object.ground_fit);
    ASSERT_TRUE(object.real_physics.has_value());
    EXPECT_EQ(object.real_physics->shape_radius, 3.0F);
    EXPECT_EQ(object.real_physics->max_splash_strength, 2.0F);
    EXPECT_TRUE(object.has_tricks);
    EXPECT_EQ(object.foliage_kind, 0);
    EXPECT_EQ(object.object_kind, static_cast<std::uint8_t>(ObjectKind::Shelter));
    EXPECT_EQ(object.placement_class, ObjectPlacementClass::Building);
    EXPECT_EQ(object.information_view_class_id, stable_id_from_name("Tree Info"));
    EXPECT_EQ(object.named_binders.size(), 1u);
    EXPECT_FALSE(object.food_container.has_value());
    EXPECT_FALSE(object.destruction.has_value());

    ASSERT_EQ(outcome.fragment.placeables.size(), 1u);
    EXPECT_EQ(outcome.fragment.placeables[0].footprint_cells.size(), 2u);
    EXPECT_EQ(outcome.fragment.placeables[0].price_cents, 1250);
    ASSERT_EQ(outcome.fragment.catalogue.size(), 1u);
    EXPECT_EQ(outcome.fragment.catalogue[0].subject_definition_id, object.id);
    EXPECT_EQ(outcome.fragment.catalogue[0].icon_id, object.icon_id);
}

TEST(PlaceableObjectDefinitionLowering, DocumentsThatAreNotLoweredHere) {
    const std::string button = "<UIToggleButton/>";
    const struct {
        std::string_view name;
        std::string xml;
    } cases[] = {
        {"not a typed binder", "<Binder id='hut'>" + std::string(kPlaced) + "</Binder>"},
        {"fence with a button", "<TQTypedBinder id='hut'><types><fence/></types>" + button + "</TQTypedBinder>"},
        {"path", "<TQTypedBinder id='hut'><types><path/></types>" + std::string(kPlaced) + "</TQTypedBinder>"},
        {"abstract", "<TQTypedBinder id='hut' abstract='TRUE'>" + std::string(kPlaced) + "</TQTypedBinder>"},
        {"no model, not an entity", "<TQTypedBinder id='hut'><UIToggleButton/></TQTypedBinder>"},
        {"model without main binder or placement event",
         "<TQTypedBinder id='hut'><TQSceneGraphComponent modelfile='models/hut.nif'/></TQTypedBinder>"},
        {"named binders none of them main, not an entity",
         "<TQTypedBinder id='hut'><TQNamedBinder binderName='roof'><TQSceneGraphComponent"
         " modelfile='models/hut.nif'/></TQNamedBinder><UIToggleButton/><event msg='FA_SETPLACEMENTOBJECT'/>"
         "</TQTypedBinder>"},
    };
    for (const auto& c : cases) {
        const auto outcome = lower_documents({{"entities/hut.xml", c.xml}}, "hut");
        ASSERT_TRUE(outcome.result) << c.name << ": " << outcome.result.error().display();
        EXPECT_TRUE(outcome.fragment.objects.empty()) << c.name;
        EXPECT_TRUE(outcome.fragment.placeables.empty()) << c.name;
    }

    LoweredDefinitionFragment holding_fence;
    holding_fence.objects.push_back(ObjectDefinition{stable_id_from_source_key("fence")});
    const SourceFile fence_file{"entities/fence.xml",
                                "<TQTypedBinder id='fence'><types><fence/><entity/></types></TQTypedBinder>"};
    EXPECT_EQ(lower_documents({fence_file}, "fence", holding_fence).fragment.objects.size(), 1u);
    EXPECT_EQ(lower_documents({fence_file}, "fence").fragment.objects.size(), 1u);
}

TEST(PlaceableObjectDefinitionLowering, PhysicalPresentationsOfAnEntityWithoutItsOwnModel) {
    const auto outcome = lower_hut(
        "<types><entity/></types><TQNamedBinder binderName='Roof'><TQSceneGraphComponent modelfile='models/hut.nif'/>"
        "</TQNamedBinder>");
    ASSERT_TRUE(outcome.result) << outcome.result.error().display();
    ASSERT_EQ(outcome.fragment.objects.size(), 1u);
    const ObjectDefinition& object = outcome.fragment.objects[0];
    EXPECT_EQ(object.scene_id, DefinitionId{});
    ASSERT_EQ(object.named_physical_presentations.size(), 1u);
    EXPECT_EQ(object.named_physical_presentations[0].attach_node, std::nullopt);
    EXPECT_TRUE(outcome.fragment.placeables.empty());
    EXPECT_TRUE(outcome.fragment.catalogue.empty());
}

TEST(PlaceableObjectDefinitionLowering, UnresolvedSimpleLodModelIsKeptWithAWarning) {
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto outcome = lower_hut(
        "<TQSimpleLODComponent modelfile='Models/Missing.nif'/><UIToggleButton/><event msg='FA_SETPLACEMENTOBJECT'/>");
    ASSERT_TRUE(outcome.result) << outcome.result.error().display();
    ASSERT_EQ(outcome.fragment.objects.size(), 1u);
    EXPECT_EQ(outcome.fragment.objects[0].scene_id, DefinitionId{});
    ASSERT_EQ(logs.events().size(), 1u);
    EXPECT_EQ(logs.events()[0].target, kAuthoredPlacementObjectSourceLoweringTarget);
    EXPECT_EQ(logs.count("world object has no presentation model; retaining its logical definition", "presentation",
                         "models/missing.nif"),
              1u);
}

TEST(PlaceableObjectDefinitionLowering, FoodContainersAndFlags) {
    const auto food = lower_hut(std::string(kPlaced) +
                                "<TQAIEntityDataInstance f_FoodLevel='100'/><TQAIEntityDataShared b_Water='Yes'"
                                " s_prop='Props/Bowl'/><types><Poop/></types>");
    ASSERT_TRUE(food.result) << food.result.error().display();
    const ObjectDefinition& object = food.fragment.objects.at(0);
    ASSERT_TRUE(object.food_container.has_value());
    EXPECT_EQ(object.food_container->food_level_q16, 6553600);
    EXPECT_TRUE(object.food_container->holds_water);
    EXPECT_EQ(object.food_container->prop_id, stable_id_from_name("props/bowl"));
    EXPECT_EQ(object.declared_properties, 8192);

    const auto no_prop = lower_hut(std::string(kPlaced) +
                                   "<TQAIEntityDataInstance f_FoodLevel='0'/><TQAIEntityDataShared s_prop='None'/>"
                                   "<FAPlacementData/>");
    ASSERT_TRUE(no_prop.result) << no_prop.result.error().display();
    EXPECT_EQ(no_prop.fragment.objects.at(0).food_container->prop_id, std::nullopt);
    EXPECT_EQ(no_prop.fragment.objects.at(0).food_container->food_level_q16, 0);
    EXPECT_EQ(no_prop.fragment.objects.at(0).declared_properties, 1024);

    const auto not_deletable = lower_hut(std::string(kPlaced) + "<FAPlacementData deletable='no'/>");
    ASSERT_TRUE(not_deletable.result);
    EXPECT_EQ(not_deletable.fragment.objects.at(0).declared_properties, 0);

    const auto saturated = lower_hut(std::string(kPlaced) + "<FAPlacementData icon3Doffset='400 0 -400'/>");
    ASSERT_TRUE(saturated.result);
    EXPECT_EQ(saturated.fragment.objects.at(0).icon_offset_cm, (std::array<std::int16_t, 3>{32767, 0, -32768}));
}

TEST(PlaceableObjectDefinitionLowering, Failures) {
    const std::string main_binder =
        "<TQNamedBinder binderName='mainObj'><TQSceneGraphComponent modelfile='models/hut.nif' scale='%'/>"
        "</TQNamedBinder><UIToggleButton/><event msg='FA_SETPLACEMENTOBJECT'/>";
    const auto with_scale = [&](std::string_view scale) {
        std::string xml = main_binder;
        xml.replace(xml.find('%'), 1, scale);
        return xml;
    };
    struct Case {
        std::string inside;
        std::string message;
    };
    const Case cases[] = {
        {with_scale("0"), "authored presentation scale must be finite and positive"},
        {with_scale("-1"), "authored presentation scale must be finite and positive"},
        {with_scale("inf"), "authored presentation scale must be finite and positive"},
        {with_scale("big"), "authored presentation scale must be finite and positive"},
        {"<TQNamedBinder binderName='mainObj'><TQSceneGraphComponent modelfile='Models/Gone.nif'/></TQNamedBinder>",
         "authored presentation models/gone.nif has no resolved model scene"},
        {std::string(kPlaced) + "<FAEconomyComponent cost='abc'/>", "invalid authored placement cost"},
        {std::string(kPlaced) + "<FATransaction name='upkeep' period='daily' cost='1'/>",
         "authored object upkeep does not use the supported monthly cadence"},
        {std::string(kPlaced) + "<FATransaction name='upkeep' cost='lots'/>", "invalid authored monthly upkeep"},
        {std::string(kPlaced) + "<TQRealPhysicsComponent maxSplashSpeed='fast'/>", "invalid maxSplashSpeed"},
        {std::string(kPlaced) + "<TQAIEntityDataInstance f_FoodLevel='100.5'/>",
         "invalid authored f_FoodLevel 100.5; expected 0..=100"},
        {std::string(kPlaced) + "<TQAIEntityDataInstance f_FoodLevel='-1'/>",
         "invalid authored f_FoodLevel -1; expected 0..=100"},
        {std::string(kPlaced) + "<TQAIEntityDataInstance f_FoodLevel='1'/><TQAIEntityDataShared b_Water='wet'/>",
         "invalid authored b_Water wet"},
        {std::string(kPlaced) + "<FAPlacementData icon3Doffset='1 2'/>", "invalid float triplet 1 2"},
        {std::string(kPlaced) + "<FAPlacementData deletable='maybe'/>", "invalid child boolean maybe"},
        {std::string(kPlaced) + "<FAPlacementData><cfootprint width='700' height='1'/></FAPlacementData>",
         "cfootprint has invalid authored width"},
    };
    for (const Case& c : cases) {
        const auto outcome = lower_hut(c.inside);
        ASSERT_FALSE(outcome.result) << c.inside;
        EXPECT_EQ(outcome.result.error().message, c.message) << c.inside;
    }
}

TEST(PlaceableObjectDefinitionLowering, AdoptionFormOfAnAbstractAnimal) {
    const auto outcome = lower_documents(
        {{"entities/lion.xml",
          "<TQTypedBinder id='lion' abstract='1'><types><animal/></types><UIToggleButton><default image='UI/Lion'/>"
          "</UIToggleButton><event msg='FA_SETPLACEMENTOBJECT'/><FAEconomyComponent cost='1500'/>"
          "<TQGBiomeData><a/><b primary='yes'/><c primary='0'/><d primary='TRUE'/></TQGBiomeData></TQTypedBinder>"},
         {"entities/lion_adult.xml",
          "<TQTypedBinder id='lion_adult'><types><lion/></types><TQActorComponent actorfile='Models/Lion.nif'"
          " scale='1.5'/></TQTypedBinder>"}},
        "lion");
    ASSERT_TRUE(outcome.result) << outcome.result.error().display();
    ASSERT_EQ(outcome.fragment.objects.size(), 1u);
    const ObjectDefinition& object = outcome.fragment.objects[0];
    EXPECT_EQ(object.biome_ids,
              (std::vector<DefinitionId>{stable_id_from_source_key("b"), stable_id_from_source_key("d"),
                                         stable_id_from_source_key("a"), stable_id_from_source_key("c")}));
    EXPECT_EQ(object.scene_id, stable_id_from_name("scenes/lion.glb#Scene0"));
    EXPECT_EQ(object.scale, 1.5F);
    EXPECT_EQ(object.price_cents, 150000);
    EXPECT_EQ(object.object_kind, static_cast<std::uint8_t>(ObjectKind::Animal));
    EXPECT_EQ(object.placement_class, ObjectPlacementClass::Other);
    EXPECT_TRUE(object.ground_fit);
    EXPECT_EQ(object.information_view_class_id, stable_id_from_name("Animal Info"));
    EXPECT_TRUE(outcome.fragment.placeables.empty());
    ASSERT_EQ(outcome.fragment.catalogue.size(), 1u);
    EXPECT_EQ(outcome.fragment.catalogue[0].entry_kind, 4);
    EXPECT_EQ(outcome.fragment.catalogue[0].category, CatalogueCategory::Animals);
    EXPECT_EQ(outcome.fragment.catalogue[0].icon_id, stable_id_from_source_key("ui/lion"));

    const auto no_actor = lower_documents({{"entities/lion.xml",
                                            "<TQTypedBinder id='lion' abstract='1'><types><animal/>"
                                            "</types><UIToggleButton/><event msg='FA_SETPLACEMENTOBJECT'/>"
                                            "</TQTypedBinder>"}},
                                          "lion");
    ASSERT_TRUE(no_actor.result);
    EXPECT_TRUE(no_actor.fragment.objects.empty());

    struct Case {
        std::string inside;
        std::string message;
    };
    const Case cases[] = {
        {"<TQActorComponent actorfile='models/cat.nif'/>",
         "authored animal actor models/cat.nif has no resolved model scene"},
        {"<TQActorComponent actorfile='models/lion.nif' scale='0'/>",
         "authored animal presentation scale must be finite and positive"},
        {"<TQActorComponent actorfile='models/lion.nif'/><FAEconomyComponent cost='x'/>",
         "invalid authored animal cost"},
        {"<TQActorComponent actorfile='models/lion.nif'/><TQGBiomeData><a primary='often'/></TQGBiomeData>",
         "invalid authored primary biome boolean often"},
    };
    for (const Case& c : cases) {
        const auto failed =
            lower_documents({{"entities/lion.xml",
                              "<TQTypedBinder id='lion' abstract='1'><types><animal/></types><UIToggleButton/>"
                              "<event msg='FA_SETPLACEMENTOBJECT'/>" +
                                  c.inside + "</TQTypedBinder>"}},
                            "lion");
        ASSERT_FALSE(failed.result) << c.inside;
        EXPECT_EQ(failed.result.error().message, c.message);
    }
}

}  // namespace
}  // namespace lowering_test
