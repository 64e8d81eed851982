// Object definition documents: explicit catalogue fields and the classic components they may carry.
#include "game-assets/world_definitions/lower/object_definition_documents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ObjectDefinition;
using kelvane_game_assets::world_definitions::ObjectKind;
using kelvane_game_assets::world_definitions::ObjectPlacementClass;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<ObjectDefinition, WorldDefinitionLoweringError> lower_object(std::string_view attributes,
                                                                          std::string_view inside = "") {
    LoweringSourceSet set({{"objects/bench.xml", "<object id='bench' " + std::string(attributes) + ">" +
                                                     std::string(inside) + "</object>"}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_object_definition(set.definition("bench"), fragment); !lowered) {
        EXPECT_TRUE(fragment.objects.empty());
        return tl::unexpected(lowered.error());
    }
    EXPECT_EQ(fragment.objects.size(), 1u);
    return fragment.objects.at(0);
}

TEST(ObjectDefinitionDocuments, AMinimalDocument) {
    const auto object = lower_object("kind='Scenery'");
    ASSERT_TRUE(object) << object.error().display();
    EXPECT_EQ(object->id, stable_id_from_source_key("bench"));
    EXPECT_FALSE(object->destruction.has_value());
    EXPECT_FALSE(object->real_physics.has_value());
    EXPECT_TRUE(object->named_binders.empty());
    EXPECT_TRUE(object->interaction_slots.empty());
    EXPECT_TRUE(object->biome_ids.empty());
    EXPECT_EQ(object->scale, 1.0F);
    EXPECT_EQ(object->icon_scale, 1.0F);
    EXPECT_EQ(object->placement_class, ObjectPlacementClass::Other);
    EXPECT_EQ(object->information_view_class_id, stable_id_from_name("Scenery Info"));
    EXPECT_EQ(object->foliage_kind, 3);
}

TEST(ObjectDefinitionDocuments, ExplicitFieldsAndComponents) {
    const auto object = lower_object(
        "objectType='bench' nameKey='Names/Bench' description='Desc_Bench' model='Prefabs/Bench' icon='UI/Bench'"
        " groundFit='yes' purchasePrice='12.5' upkeep='300' tags='indoor, viewable|deletable' affordances='rest view'",
        "<FAEntityDestructionData explosionEffect='FX\\Boom' explosionSound='Crash' rubbleBinderName='Rubble'"
        " entityRuinBinderName='Ruin' secsToRemove='1.5' numParticles='12' applyPhysToRubble='true'"
        " rubbleStartHeight='0.125'/>"
        "<TQRealPhysicsComponent/><FAPlacementData icon3Doffset='1 0 0' icon3Dscale='x'/>"
        "<TQGBiomeData location='Savanna'><Grass/><grass/></TQGBiomeData>");
    ASSERT_TRUE(object) << object.error().display();
    EXPECT_EQ(object->object_kind, static_cast<std::uint8_t>(ObjectKind::Bench));
    EXPECT_EQ(object->placement_class, ObjectPlacementClass::Building);
    EXPECT_EQ(object->help_id, stable_id_from_source_key("names/bench"));
    EXPECT_EQ(object->description_text_id, stable_id_from_source_key("desc_bench"));
    EXPECT_EQ(object->scene_id, stable_id_from_source_key("prefabs/bench"));
    EXPECT_EQ(object->icon_id, stable_id_from_source_key("ui/bench"));
    EXPECT_TRUE(object->ground_fit);
    EXPECT_EQ(object->price_cents, 1250);
    EXPECT_EQ(object->upkeep_cents_per_month, 300);
    EXPECT_EQ(object->declared_properties, 1544);
    EXPECT_EQ(object->affordances, 4u + 32u);
    EXPECT_EQ(object->icon_offset_cm, (std::array<std::int16_t, 3>{100, 0, 0}));
    EXPECT_EQ(object->icon_scale, 1.0F);
    EXPECT_EQ(object->biome_ids,
              (std::vector<DefinitionId>{stable_id_from_source_key("grass"), stable_id_from_source_key("grass")}));
    EXPECT_EQ(object->biome_location_id, stable_id_from_source_key("savanna"));
    ASSERT_TRUE(object->real_physics.has_value());
    EXPECT_EQ(object->real_physics->shape_radius, 1.0F);
    EXPECT_EQ(object->real_physics->max_splash_speed, 1.0F);
    EXPECT_EQ(object->real_physics->max_splash_strength, 2.0F);
    ASSERT_TRUE(object->destruction.has_value());
    EXPECT_EQ(object->destruction->explosion_effect_id, stable_id_from_source_key("particle/fx/boom"));
    EXPECT_EQ(object->destruction->explosion_sound_cue_id, stable_id_from_name("audio-cue:Crash"));
    EXPECT_NE(object->destruction->explosion_sound_cue_id, stable_id_from_name("audio-cue:crash"));
    EXPECT_EQ(object->destruction->rubble_binder_id, stable_id_from_source_key("rubble"));
    EXPECT_EQ(object->destruction->ruin_binder_id, stable_id_from_source_key("ruin"));
    EXPECT_EQ(object->destruction->remove_after_nanos, 1'500'000'000u);
    EXPECT_EQ(object->destruction->particle_count, 12);
    EXPECT_TRUE(object->destruction->apply_physics_to_rubble);
    EXPECT_EQ(object->destruction->rubble_start_height_cm, 13);
}

TEST(ObjectDefinitionDocuments, PlacementClassFromViewClassTypesOrKind) {
    struct Case {
        std::string_view attributes;
        std::string_view inside;
        ObjectPlacementClass placement_class;
    };
    const Case cases[] = {
        {"kind='scenery' informationViewClass='ZooWalls'", "", ObjectPlacementClass::ZooWall},
        {"kind='scenery' viewClass='curb'", "", ObjectPlacementClass::Curb},
        {"kind='gate'", "", ObjectPlacementClass::Fence},
        {"kind='scenery'", "<types><foliage/></types>", ObjectPlacementClass::Foliage},
        {"kind='bench'", "<types><curb/><building/></types>", ObjectPlacementClass::Curb},
    };
    for (const Case& c : cases) {
        const auto object = lower_object(c.attributes, c.inside);
        ASSERT_TRUE(object) << c.attributes << ": " << object.error().display();
        EXPECT_EQ(object->placement_class, c.placement_class) << c.attributes;
    }
    const auto huge = lower_object("kind='scenery'",
                                   "<FAEntityDestructionData explosionEffect='a' explosionSound='b'"
                                   " rubbleBinderName='c' entityRuinBinderName='d' secsToRemove='0'"
                                   " rubbleStartHeight='1e30'/>");
    ASSERT_TRUE(huge) << huge.error().display();
    EXPECT_EQ(huge->destruction->rubble_start_height_cm, 2147483647);
}

TEST(ObjectDefinitionDocuments, Failures) {
    const std::string destruction =
        "<FAEntityDestructionData explosionEffect='a' explosionSound='b' rubbleBinderName='c' entityRuinBinderName='d'";
    struct Case {
        std::string attributes;
        std::string inside;
        std::string message;
        std::string path;
    };
    const Case cases[] = {
        {"", "", "missing required typed field kind", "objects/bench.xml"},
        {"kind='chair'", "", "unknown object kind chair", "<world-definition-document>"},
        {"kind='scenery'", "<FAEntityDestructionData explosionEffect='a'/>",
         "missing required child field explosionSound", "<world-definition-document>"},
        {"kind='scenery'", destruction + " secsToRemove='soon'/>", "invalid destruction secsToRemove",
         "objects/bench.xml"},
        {"kind='scenery'", destruction + " secsToRemove='-1'/>", "seconds value exceeds stored duration",
         "objects/bench.xml"},
        {"kind='scenery'", destruction + " secsToRemove='1' numParticles='many'/>",
         "invalid child field numParticles: many", "<world-definition-document>"},
        {"kind='scenery'", "<TQRealPhysicsComponent shapeRadius='round'/>", "invalid shapeRadius", "objects/bench.xml"},
        {"kind='scenery'", "<FAPlacementData icon3Doffset='1 2'/>", "invalid float triplet 1 2",
         "<world-definition-document>"},
        {"kind='scenery' informationViewClass='Foliages'", "", "unknown information view class foliages",
         "<world-definition-document>"},
        {"kind='scenery' groundFit='sometimes'", "", "invalid boolean sometimes", "objects/bench.xml"},
        {"kind='scenery' upkeep='1.5'", "", "invalid upkeepCentsPerMonth: 1.5", "objects/bench.xml"},
        {"kind='scenery' tags='indoor sparkly'", "", "unknown flag sparkly", "<world-definition-document>"},
        {"kind='scenery' uses='eat fly'", "", "unknown flag fly", "<world-definition-document>"},
    };
    for (const Case& c : cases) {
        const auto object = lower_object(c.attributes, c.inside);
        ASSERT_FALSE(object) << c.attributes << c.inside;
        EXPECT_EQ(object.error().message, c.message);
        EXPECT_EQ(object.error().path, c.path) << c.message;
    }
}

}  // namespace
}  // namespace lowering_test
