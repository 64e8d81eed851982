// The world-definition assembly: the set-wide records it reads itself (tranquilliser mode, viewing-area slots,
// initial locations, terrain detail placement), which definitions it lowers, what it settles outside the fragment
// merge, and its failures.
#include "game-assets/world_definitions/lower/world_definition_lowering_tables.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_set_special_records.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::BehaviorAuxiliaryDefinitions;
using kelvane_game_assets::world_definitions::BiomeDetailPlacementPolicy;
using kelvane_game_assets::world_definitions::LocationDefinition;
using kelvane_game_assets::world_definitions::WorldDefinitionAsset;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;

tl::expected<WorldDefinitionAsset, WorldDefinitionLoweringError> lower_tables(const LoweringSourceSet& set,
                                                                              std::string_view requested) {
    static const ModelSceneTable kNoScenes;
    return lower_world_definition_tables(set.documents(), requested, BehaviorAuxiliaryDefinitions{}, kNoScenes, {});
}

std::string tranquilizer(std::string_view range, std::string_view use = "3e10",
                         std::string_view particle = "FX\\Tranq_Smoke ") {
    return "<FATranquilizeMode id='tranq' gunParticleSystem='" + std::string(particle) + "' gunMaxRangeInMeters='" +
           std::string(range) +
           "' gunChargePointsPerSec='5' gunChargeDecreasePointsPerSec='2' "
           "defaultTargetChargePoints='100' useDistance='" +
           std::string(use) +
           "' gunParticleDistance='-0.125' gunParticleXOffset='0.125' gunParticleZOffset='0' recoilDuration='0.5' "
           "misfireDuration='1.5'/>";
}

TEST(WorldDefinitionSpecialRecords, TranquilizerModeSettings) {
    const LoweringSourceSet set({{"ui/tranq.xml", tranquilizer("12.3")}});
    const auto settings = read_tranquilizer_mode_settings(set.definitions());
    ASSERT_TRUE(settings && *settings) << settings.error().display();
    EXPECT_EQ((*settings)->gun_max_range_cm, 1230);
    EXPECT_EQ((*settings)->gun_particle_x_offset_cm, 13);
    EXPECT_EQ((*settings)->gun_particle_distance_cm, -13);
    EXPECT_EQ((*settings)->use_distance_cm, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ((*settings)->gun_charge_points_per_second, 5.0F);
    EXPECT_EQ((*settings)->misfire_duration, 1.5F);
    EXPECT_EQ((*settings)->gun_particle_id, stable_id_from_name("particle/fx/tranq_smoke"));
    EXPECT_EQ((*settings)->shot_cue_id, stable_id_from_name("audio-cue:tranqmode_shot"));
    EXPECT_EQ((*settings)->green_reticule_id, stable_id_from_name("ui/minigames/tranqgun_reticule_green.dds"));

    const LoweringSourceSet not_a_number({{"ui/tranq.xml", tranquilizer("NaN")}});
    const auto saturated = read_tranquilizer_mode_settings(not_a_number.definitions());
    ASSERT_TRUE(saturated && *saturated) << saturated.error().display();
    EXPECT_EQ((*saturated)->gun_max_range_cm, 0);

    const LoweringSourceSet none({{"ui/other.xml", "<Other id='x'/>"}});
    EXPECT_EQ(read_tranquilizer_mode_settings(none.definitions()), std::nullopt);

    // Only the first in key order is read: the second's invalid field is never reported.
    const LoweringSourceSet two(
        {{"ui/a.xml", tranquilizer("1")},
         {"ui/b.xml", "<FATranquilizeMode id='tranz' gunParticleSystem='p' gunMaxRangeInMeters='x'/>"}});
    EXPECT_TRUE(read_tranquilizer_mode_settings(two.definitions()));

    const LoweringSourceSet missing({{"ui/tranq.xml", "<FATranquilizeMode id='tranq' gunMaxRangeInMeters='1'/>"}});
    EXPECT_EQ(read_tranquilizer_mode_settings(missing.definitions()).error().message,
              "missing required typed field gunParticleSystem");
}

std::string viewing_area(std::string_view key, std::string_view shared_attributes) {
    return "<TQTypedBinder id='" + std::string(key) + "'><TQAIEntityDataShared " + std::string(shared_attributes) +
           "/></TQTypedBinder>";
}

TEST(WorldDefinitionSpecialRecords, ViewingAreaSlots) {
    const LoweringSourceSet set({{"entities/va.xml", viewing_area("ViewingArea",
                                                                  "p_Dock_05='5 5 5' pDock01='1,5 2 3' "
                                                                  "P_DOCK_02='2 2 2' p_Dock_33='9 9 9'")}});
    const auto slots = read_viewing_area_slots(set.definitions());
    ASSERT_TRUE(slots && *slots) << slots.error().display();
    ASSERT_EQ((*slots)->slots.size(), 3U);
    EXPECT_EQ((*slots)->slots[0].position, (std::array<float, 3>{1.5F, 2.0F, 3.0F}));
    EXPECT_EQ((*slots)->slots[2].position, (std::array<float, 3>{5.0F, 5.0F, 5.0F}));
    EXPECT_EQ((*slots)->value, 1);

    const LoweringSourceSet underscored({{"entities/va.xml", viewing_area("Viewing_Area", "p_Dock_01='1 2 3'")}});
    EXPECT_EQ(read_viewing_area_slots(underscored.definitions()), std::nullopt);

    struct Case {
        std::string xml;
        std::string message;
    };
    const Case failures[] = {
        {"<TQTypedBinder id='viewingarea'/>", "ViewingArea is missing TQAIEntityDataShared"},
        {viewing_area("viewingarea", "p_Dock_1='1 2 3'"), "ViewingArea has no authored p_Dock slots"},
        {viewing_area("viewingarea", "p_Dock_07='1 2'"), "invalid authored viewing slot p_Dock_07: 1 2"},
        {viewing_area("viewingarea", "p_Dock_01='1 2 3 4'"), "invalid authored viewing slot p_Dock_01: 1 2 3 4"},
        {viewing_area("viewingarea", "p_Dock_01='1, 2, 3'"), "invalid authored viewing slot p_Dock_01: 1, 2, 3"},
        {viewing_area("viewingarea", "f_ViewPriority='40000' p_Dock_01='1 2 3'"), "invalid f_ViewPriority: 40000"},
    };
    for (const Case& test : failures) {
        const LoweringSourceSet failing({{"entities/va.xml", test.xml}});
        const auto read = read_viewing_area_slots(failing.definitions());
        ASSERT_FALSE(read) << test.xml;
        EXPECT_EQ(read.error().message, test.message);
        EXPECT_EQ(read.error().path, "entities/va.xml");
    }
}

TEST(WorldDefinitionSpecialRecords, InitialLocations) {
    EXPECT_TRUE(is_initial_locations_path("locations/world/initiallocs.xml"));
    EXPECT_TRUE(is_initial_locations_path("locations/initiallocs.xml"));
    EXPECT_FALSE(is_initial_locations_path("locations/initiallocs.xml.bak"));
    EXPECT_FALSE(is_initial_locations_path("world/locations/initiallocs.xml"));

    const LoweringSourceSet set(
        {{"locations/initiallocs.xml",
          "<En_tries><FALocationEntry name='Africa' locid='L1' nameKey='K1' icon='I\\A'/><note/>"
          "<falocationentry name=' asia ' nameKey='K2'/><FA_Location_Entry name='Europe'/></En_tries>"}});
    std::vector<LocationDefinition> locations;
    ASSERT_TRUE(read_initial_locations(set.documents(), locations));
    ASSERT_EQ(locations.size(), 3U);
    EXPECT_EQ(locations[0], (LocationDefinition{stable_id_from_name("africa"), stable_id_from_name("l1"),
                                                stable_id_from_name("i/a")}));
    EXPECT_EQ(locations[1], (LocationDefinition{stable_id_from_name("asia"), stable_id_from_name("k2"), StableId{}}));
    EXPECT_EQ(locations[2], (LocationDefinition{stable_id_from_name("europe"), StableId{}, StableId{}}));

    const LoweringSourceSet wrong_root({{"locations/initiallocs.xml", "<Locations/>"}});
    EXPECT_EQ(read_initial_locations(wrong_root.documents(), locations).error().message,
              "authored initial-location document root is not entries");
    const LoweringSourceSet nameless({{"locations/initiallocs.xml", "<entries><FALocationEntry icon='x'/></entries>"}});
    EXPECT_EQ(read_initial_locations(nameless.documents(), locations).error().message,
              "authored location entry has no name");
}

std::string terrain(std::string_view details) {
    return "<TQTerrain><DetailObjects " + std::string(details) + "/></TQTerrain>";
}

TEST(WorldDefinitionSpecialRecords, TerrainDetailPlacement) {
    const LoweringSourceSet set(
        {{"world/terrain.xml", terrain("regionSize='64' radius=' 80 ' solidDistance='12ff' fadeDistance='0.005'")}});
    const auto policy = read_terrain_detail_placement(set.documents());
    ASSERT_TRUE(policy && *policy) << policy.error().display();
    EXPECT_EQ(**policy, (BiomeDetailPlacementPolicy{6400, 8000, 1200, 1}));

    const LoweringSourceSet nested({{"world/terrain.xml", "<TQTerrain><a><DetailObjects/></a></TQTerrain>"}});
    EXPECT_EQ(read_terrain_detail_placement(nested.documents()), std::nullopt);

    struct Case {
        std::string details;
        std::string message;
    };
    constexpr std::string_view kOthers = " radius='1' solidDistance='1' fadeDistance='1'";
    const Case failures[] = {
        {"RegionSize='1'" + std::string(kOthers), "TQTerrain DetailObjects has no regionSize"},
        {"regionSize='1,5'" + std::string(kOthers), "TQTerrain DetailObjects regionSize is not numeric"},
        {"regionSize='655.36'" + std::string(kOthers),
         "TQTerrain DetailObjects regionSize is outside the supported range"},
        {"regionSize='0.004'" + std::string(kOthers),
         "TQTerrain DetailObjects regionSize is outside the supported range"},
        {"regionSize='655.35' radius='1e999' solidDistance='1' fadeDistance='1'",
         "TQTerrain DetailObjects radius is outside the supported range"},
    };
    for (const Case& test : failures) {
        const LoweringSourceSet failing({{"world/terrain.xml", terrain(test.details)}});
        const auto read = read_terrain_detail_placement(failing.documents());
        ASSERT_FALSE(read) << test.details;
        EXPECT_EQ(read.error().message, test.message);
    }
    const LoweringSourceSet two({{"world/a.xml", terrain("")}, {"world/b.xml", terrain("")}});
    const auto read = read_terrain_detail_placement(two.documents());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "multiple resolved TQTerrain detail placement policies");
    EXPECT_EQ(read.error().path, "world/a.xml");
}

constexpr std::string_view kClassicClock =
    "<TQTimeKeeper timeScale='60'><TQTIME_HEARTBEAT interval='1'/><TQTIME_SIMTICK interval='0.1'/>"
    "<TQTIME_SLOWTICK interval='5'/></TQTimeKeeper>";

TEST(WorldDefinitionLoweringTables, LowersOnlyTheRequestedDocument) {
    const LoweringSourceSet set({{"config/timekeeper.xml", kClassicClock},
                                 {"config/other.xml", "<Unknown id='other'/>"},
                                 {"entities/va.xml", viewing_area("viewingarea", "p_Dock_01='1 2 3'")}});
    const auto asset = lower_tables(set, "config/timekeeper.xml");
    ASSERT_TRUE(asset) << asset.error().display();
    ASSERT_TRUE(asset->simulation_timing);
    EXPECT_EQ(asset->simulation_timing->fixed_rate_hz, 10);

    // No document at the path: nothing is lowered, but the set-wide viewing area is still read.
    const auto nothing = lower_tables(set, "config/absent.xml");
    ASSERT_TRUE(nothing) << nothing.error().display();
    EXPECT_FALSE(nothing->simulation_timing);
    const LoweringSourceSet broken_viewing_area(
        {{"config/timekeeper.xml", kClassicClock}, {"entities/va.xml", "<TQTypedBinder id='viewingarea'/>"}});
    EXPECT_EQ(lower_tables(broken_viewing_area, "config/absent.xml").error().message,
              "ViewingArea is missing TQAIEntityDataShared");
}

// The biome-object documents of the whole set are fitted to the biomes lowered for the request, whatever was
// requested.
TEST(WorldDefinitionLoweringTables, BiomeObjectDocumentsOfTheSetAreFittedToTheLoweredBiomes) {
    const LoweringSourceSet set(
        {{"config/timekeeper.xml", kClassicClock}, {"biomes/autoplacement/tundra/x.xml", "<TQGBiomeObjects/>"}});
    const auto asset = lower_tables(set, "config/timekeeper.xml");
    ASSERT_FALSE(asset);
    EXPECT_EQ(asset.error().message, "TQGBiomeObjects has no resolved base biome tundra");
}

std::string show_platform(std::string_view transactions) {
    return "<TQTypedBinder binderType='showplatform_mm'><FAEconomyComponent>" + std::string(transactions) +
           "</FAEconomyComponent></TQTypedBinder>";
}

TEST(WorldDefinitionLoweringTables, ShowPlatformUpgradesOfTheRequestedShowPlatform) {
    constexpr std::string_view kPath = "entities/objects/buildings/ai/showplatform_mm.xml";
    const std::string three =
        "<FATransaction name='PurchaseCanopy' cost='500'/>"
        "<FATransaction name='sellcanopy' cost='250'/>"
        "<FATransaction name='purchasetv' cost='1200'/>";
    const LoweringSourceSet set(
        {{std::string(kPath), show_platform(three + "<FATransaction name='selltv' cost='600'/>")},
         {"config/timekeeper.xml", std::string(kClassicClock)}});
    const auto asset = lower_tables(set, kPath);
    ASSERT_TRUE(asset) << asset.error().display();
    ASSERT_TRUE(asset->show_platform_upgrades);
    EXPECT_EQ(asset->show_platform_upgrades->purchase_canopy_cents, 50000);
    EXPECT_EQ(asset->show_platform_upgrades->sell_big_screen_cents, 60000);
    EXPECT_EQ(asset->show_platform_upgrades->canopy_upgrade_id, stable_id_from_name("Canopy"));
    EXPECT_FALSE(lower_tables(set, "config/timekeeper.xml")->show_platform_upgrades);

    const LoweringSourceSet incomplete({{std::string(kPath), show_platform(three)}});
    const auto failed = lower_tables(incomplete, kPath);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "show platform must define both purchasecanopy and purchaseTV transactions");
    EXPECT_EQ(failed.error().path, kPath);
}

std::string authored_clock(std::string_view id, std::string_view rate) {
    return "<SimulationTimingDefinition id='" + std::string(id) + "' fixedHz='" + std::string(rate) +
           "' ticksPerDay='10' epochYear='1' epochMonth='1' epochDay='1' monthLengths='1 1 1 1 1 1 1 1 1 1 1 1'>"
           "<speed/></SimulationTimingDefinition>";
}

TEST(WorldDefinitionLoweringTables, SettingsOfSeveralDefinitionsTakeTheLastInKeyOrder) {
    const LoweringSourceSet set({{"config/clocks.xml", "<TQGManager>" + authored_clock("b", "20") +
                                                           authored_clock("a", "30") + "</TQGManager>"}});
    const auto asset = lower_tables(set, "config/clocks.xml");
    ASSERT_TRUE(asset) << asset.error().display();
    ASSERT_TRUE(asset->simulation_timing);
    EXPECT_EQ(asset->simulation_timing->fixed_rate_hz, 20);
}

std::string tank_edit(std::string_view id) {
    std::string xml = "<TerrDeformationUI id='" + std::string(id) + "'";
    for (const char* name : {"tankFloorSpeed", "tankWallSpeed", "tankFillDrainSpeed", "tankDynamicSpeedAdjFast",
                             "tankDynamicSpeedAdjSlow", "tankDynamicFillSpeedStartPct", "tankDynamicFillSpeedEndPct",
                             "tankDynamicDrainSpeedStartPct", "tankDynamicDrainSpeedEndPct"})
        xml += std::string(" ") + name + "='1'";
    return xml + "/>";
}

TEST(WorldDefinitionLoweringTables, Failures) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> documents;
        std::string requested;
        std::string display;
    };
    const Case cases[] = {
        {"unbound definition",
         {{"entities/odd.xml", "<Mystery id='odd'/>"}},
         "entities/odd.xml",
         "entities/odd.xml:0..19: 1 source roots/facts have no typed world-definition binding: mystery"},
        {"unbuilt kind",
         {{"entities/fence.xml", "<FenceDefinition id='f'/>"}},
         "entities/fence.xml",
         "entities/fence.xml:0..25: 1 source roots/facts have no typed world-definition binding: fencedefinition "
         "(unsupported world-definition lowering of kind Fence)"},
        {"a lowering's own failure",
         {{"entities/job.xml", "<StaffJob id='job'/>"}},
         "entities/job.xml",
         "entities/job.xml:0..20: missing required typed field kind"},
        {"two tank edit policies",
         {{"ui/tank.xml", "<TQGManager>" + tank_edit("a") + tank_edit("b") + "</TQGManager>"}},
         "ui/tank.xml",
         "<world-definition-document>:0..0: duplicate resolved TerrDeformationUI tank edit policy"},
        {"duplicate location ids",
         {{"locations/initiallocs.xml",
           "<entries><FALocationEntry name='Africa'/><FALocationEntry name=' africa'/></entries>"}},
         "locations/initiallocs.xml",
         "<world-definition-document>:0..0: duplicate locations id"},
        {"inheritance cycle",
         {{"entities/a.xml", "<TQPhysObj id='a' extends='b'/>"}, {"entities/b.xml", "<TQPhysObj id='b' extends='a'/>"}},
         "entities/a.xml",
         ""},
    };
    for (const Case& test : cases) {
        const LoweringSourceSet set(test.documents);
        const auto asset = lower_tables(set, test.requested);
        ASSERT_FALSE(asset) << test.name;
        if (!test.display.empty()) {
            EXPECT_EQ(asset.error().display(), test.display) << test.name;
        }
    }
}

}  // namespace
}  // namespace lowering_test
