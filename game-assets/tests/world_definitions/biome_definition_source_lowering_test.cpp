// Biome definitions (detail layers, colours, ids, climate, automatic-placement variations), biome object documents
// extending their base biome's ranges, primary-biome lists, terrain detail distances and model scene paths.
#include "game-assets/world_definitions/lower/biome_definition_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;
using lowering_test::OrderedSourceDocument;
using lowering_test::OrderedSourceElement;

constexpr std::string_view kBiomePath = "biomes/grassland.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_biome(std::string_view body,
                                                                                  std::string_view attributes = "") {
    const LoweringSourceSet set{
        {kBiomePath, "<TQGBiome " + std::string(attributes) + ">" + std::string(body) + "</TQGBiome>"}};
    return lower_through_hub(set, kBiomePath);
}

DefinitionId scene(std::string_view model) {
    return stable_id_from_name(scene_path_of_model_name(model));
}

TEST(BiomeDefinitionTest, AFullBiome) {
    const auto lowered = lower_biome(R"(
        <detailobjects>
          <low><GROUND objDensity="3"><object probability="5" nifFile=" Models\Grass.NIF "/><note/>
            <object weight="1"/></GROUND></low>
          <Med><shore density="+2"/><dirt><Object probability="4" model="pebble.nif"/></dirt></Med>
        </detailobjects>
        <decorativedetailobjects><cover><object probability="2" model="rock.nif"/></cover></decorativedetailobjects>
        <overviewColors coverR="10" coverG="20" uncoverB="30" uncoverA="40"/>
        <UIToggleButton name="foliage-mix-terrain"><x><autoPlacement>
          <Range0 threshold="0"><nothing weight="2"/></Range0></autoPlacement></x></UIToggleButton>
        <UIToggleButton name="Foliage-Mix"><autoPlacement>
          <Range1 threshold="200"><Tree weight="+3"/></Range1><range0 Threshold="100"><Bush weight="1"/></range0>
        </autoPlacement></UIToggleButton>
        <UIToggleButton name="water"><autoPlacement><Range0/></autoPlacement></UIToggleButton>
      )",
                                     R"(foliage="oak, palm" objects="ignored" displayName="Biome_Grass" icon="grass.dds"
        groundTexture="Grass" cliffHoriz="ch" cliffVert="cv" cliffDiag1="c1" cliffDiag2="c2" cliffUnaligned="cu"
        waterTexture="pond" objectMask="mask" minimumTemperatureC="-5" maximumTemperatureC="30"
        maximumHumidityPermille="800")");
    ASSERT_TRUE(lowered) << lowered.error().display();
    BiomeDefinition expected;
    expected.id = key_id(kBiomePath);
    expected.automatic_placement_variations = {
        {{{{{1, key_id("bush")}}, 100}, {{{3, key_id("tree")}}, 200}}, 0},
        {{{{{2, std::nullopt}}, 0}}, 1},
    };
    expected.foliage_object_ids = {key_id("oak"), key_id("palm")};
    expected.detail_layers = {
        {{{scene("models/grass.nif"), 5}, {DefinitionId{}, 1}}, 3, BiomeDetailSurface::Ground, BiomeDetailLevel::Low},
        {{{scene("pebble.nif"), 4}}, 1, BiomeDetailSurface::Ground, BiomeDetailLevel::Medium},
        {{{scene("rock.nif"), 2}}, 1, BiomeDetailSurface::Cover, BiomeDetailLevel::Decorative},
    };
    expected.name_text_id = key_id("biome_grass");
    expected.icon_id = key_id("grass.dds");
    expected.terrain_material_id = key_id("grass");
    expected.cliff_horizontal_id = key_id("ch");
    expected.cliff_vertical_id = key_id("cv");
    expected.cliff_diagonal_1_id = key_id("c1");
    expected.cliff_diagonal_2_id = key_id("c2");
    expected.cliff_unaligned_id = key_id("cu");
    expected.water_material_id = key_id("pond");
    expected.object_mask_id = key_id("mask");
    expected.overview_cover_rgba = {10, 20, 0, 255};
    expected.overview_uncover_rgba = {0, 0, 30, 40};
    expected.temperature_c = {-5, 30};
    expected.humidity_permille = {0, 800};
    EXPECT_EQ(lowered->biomes, std::vector{expected});
}

TEST(BiomeDefinitionTest, AnEmptyBiomeHasNoLayersAndOpaqueBlackColours) {
    const auto lowered = lower_biome("");
    ASSERT_TRUE(lowered) << lowered.error().display();
    BiomeDefinition expected;
    expected.id = key_id(kBiomePath);
    EXPECT_EQ(lowered->biomes, std::vector{expected});
    EXPECT_EQ(expected.overview_cliff_rgba, (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(BiomeDefinitionTest, AuthoredVariationsAreTakenInDocumentOrder) {
    const auto lowered = lower_biome(R"(<autoPlacementVariations>
        <water><Range0 threshold="9"><fish weight="1"/></Range0></water>
        <foliage-mix/></autoPlacementVariations>
        <UIToggleButton name="foliage-mix"><autoPlacement><Range0 threshold="1"/></autoPlacement></UIToggleButton>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->biomes.size(), 1U);
    EXPECT_EQ(lowered->biomes[0].automatic_placement_variations,
              (std::vector<BiomeAutomaticPlacementVariation>{{{{{{1, key_id("fish")}}, 9}}, 2}, {{}, 0}}));
}

TEST(BiomeDefinitionTest, BadDetailsColoursVariationsAndClimateFail) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    struct Case {
        std::string_view body;
        std::string_view attributes;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {"<detailobjects><ultra/></detailobjects>", "", kBiomePath, "unsupported biome detail level ultra"},
        {"<detailobjects><low><grass/></low></detailobjects>", "", kBiomePath,
         "unsupported biome detail surface grass"},
        {"<decorativedetailobjects><grass/></decorativedetailobjects>", "", kBiomePath,
         "unsupported biome detail surface grass"},
        {R"(<detailobjects><low><ground objDensity="0"/></low></detailobjects>)", "", kBiomePath,
         "biome detail density is zero"},
        {R"(<detailobjects><low><ground objDensity=" 3"/></low></detailobjects>)", "", kBiomePath,
         "biome detail density is not a positive u16"},
        {R"(<detailobjects><low><ground density="-1"/></low></detailobjects>)", "", kBiomePath,
         "biome detail density is not a positive u16"},
        {R"(<detailobjects><low><ground density="65536"/></low></detailobjects>)", "", kBiomePath,
         "biome detail density is not a positive u16"},
        {R"(<detailobjects><low><ground><object model="a"/></ground></low></detailobjects>)", "", kBiomePath,
         "biome detail choice has no probability"},
        {R"(<detailobjects><low><ground><object probability="4294967296"/></ground></low></detailobjects>)", "",
         kBiomePath, "biome detail probability is not a positive u32"},
        {R"(<detailobjects><low><ground><object weight="0"/></ground></low></detailobjects>)", "", kBiomePath,
         "biome detail probability is zero"},
        {R"(<overviewColors cliffA="256"/>)", "", kPlaceholder, "invalid child field cliffA: 256"},
        {R"(<autoPlacementVariations><desert/></autoPlacementVariations>)", "", kBiomePath,
         "unsupported biome automatic-placement variation desert"},
        {R"(<autoPlacementVariations><water><Zone0/></water></autoPlacementVariations>)", "", kBiomePath,
         "invalid biome automatic-placement range name Zone0"},
        {R"(<autoPlacementVariations><water><RANGE0/></water></autoPlacementVariations>)", "", kBiomePath,
         "invalid biome automatic-placement range name RANGE0"},
        {R"(<autoPlacementVariations><water><Range0/></water></autoPlacementVariations>)", "", kBiomePath,
         "biome automatic-placement Range0 has no threshold"},
        {R"(<autoPlacementVariations><water><Range0 threshold="256"/></water></autoPlacementVariations>)", "",
         kBiomePath, "biome automatic-placement Range0 threshold is not a byte"},
        {R"(<autoPlacementVariations><water><Range0 threshold="1"><a weight="0"/></Range0></water>
            </autoPlacementVariations>)",
         "", kBiomePath, "biome automatic-placement choice weight is not a positive u32"},
        {R"(<autoPlacementVariations><water><Range0 threshold="1"><a/></Range0></water></autoPlacementVariations>)", "",
         kBiomePath, "biome automatic-placement choice weight is not a positive u32"},
        {R"(<autoPlacementVariations><water><Range0 threshold="1"/><range0 threshold="2"/></water>
            </autoPlacementVariations>)",
         "", kBiomePath, "biome automatic-placement water ranges are not uniquely ordered"},
        {R"(<autoPlacementVariations><water><Range1 threshold="1"/></water></autoPlacementVariations>)", "", kBiomePath,
         "biome automatic-placement water ranges are not contiguous from Range0"},
        {"", R"(minimumTemperatureC="40000")", kBiomePath, "invalid minimumTemperatureC: 40000"},
        {"", R"(maximumHumidityPermille="-1")", kBiomePath, "invalid maximumHumidityPermille: -1"},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_biome(c.body, c.attributes);
        expect_lowering_error(lowered, c.path, c.message, c.body);
        if (!lowered && c.path == kBiomePath) {
            EXPECT_EQ(lowered.error().span.start, 0U) << c.body;
        }
    }
}

TEST(SceneModelPathTest, ReferencesBecomeLowerCaseSlashedScenePaths) {
    EXPECT_EQ(scene_path_of_model_name("  Models\\Plants\\Grass01.NIF \t"), "models/plants/grass01.nif#Scene");
    EXPECT_EQ(scene_path_of_model_name("rock.nif"), "rock.nif#Scene");
}

TEST(TerrainDetailDistanceTest, MetresBecomeWholeCentimetres) {
    const LoweringSourceSet set{{"terrain/terrain.xml", R"(<TQTerrain><DetailObjects a="2.5f" b="655.35" c="655.36"
        d="0.004" e="-1" f="far" g="Infinity" h="NaN" l="-inf" m="INF" i=" +1e1FF " j="0.005" k="1,5"/></TQTerrain>)"}};
    const auto& document = set.document(0);
    const OrderedSourceElement& element = *document.root.child_elements().begin();
    EXPECT_EQ(read_terrain_detail_distance_cm(element, document, "a"), 250);
    EXPECT_EQ(read_terrain_detail_distance_cm(element, document, "b"), 65535);
    EXPECT_EQ(read_terrain_detail_distance_cm(element, document, "i"), 1000);
    EXPECT_EQ(read_terrain_detail_distance_cm(element, document, "j"), 1);
    const std::pair<std::string_view, std::string_view> failures[] = {
        {"c", "TQTerrain DetailObjects c is outside the supported range"},
        {"d", "TQTerrain DetailObjects d is outside the supported range"},
        {"e", "TQTerrain DetailObjects e is outside the supported range"},
        {"g", "TQTerrain DetailObjects g is outside the supported range"},
        {"h", "TQTerrain DetailObjects h is outside the supported range"},
        // The words are numbers even though a trailing "f" is otherwise dropped.
        {"l", "TQTerrain DetailObjects l is outside the supported range"},
        {"m", "TQTerrain DetailObjects m is outside the supported range"},
        {"f", "TQTerrain DetailObjects f is not numeric"},
        {"k", "TQTerrain DetailObjects k is not numeric"},
        {"A", "TQTerrain DetailObjects has no A"},
        {"regionSize", "TQTerrain DetailObjects has no regionSize"},
    };
    for (const auto& [name, message] : failures) {
        const auto read = read_terrain_detail_distance_cm(element, document, name);
        ASSERT_FALSE(read) << name;
        EXPECT_EQ(read.error().message, message);
        EXPECT_EQ(read.error().path, "terrain/terrain.xml");
        EXPECT_EQ(read.error().span, element.span);
    }
}

TEST(PrimaryBiomeEntriesTest, PrimaryWordsAndTheirErrors) {
    const LoweringSourceSet set{{"entities/tree.xml", R"(<e><TQGBiomeData><Savannah primary="Yes"/><Desert/>
        <Tundra primary=" 0 "/></TQGBiomeData><TQGBiomeData><Swamp primary="maybe"/></TQGBiomeData></e>)"}};
    const auto& document = set.document(0);
    auto data = document.root.child_elements().begin();
    EXPECT_EQ(read_primary_biome_entries(&*data, document),
              (std::vector<PrimaryBiomeEntry>{
                  {true, key_id("savannah")}, {false, key_id("desert")}, {false, key_id("tundra")}}));
    const auto broken = read_primary_biome_entries(&*++data, document);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message, "invalid authored primary biome boolean maybe");
    EXPECT_EQ(broken.error().span, document.root.span);
    EXPECT_TRUE(read_primary_biome_entries(nullptr, document)->empty());
}

// A grassland biome with a foliage mix of two ranges (thresholds 10 and 20) and a water variation of one.
BiomeDefinition base_grassland() {
    BiomeDefinition biome;
    biome.id = key_id("grassland");
    biome.automatic_placement_variations = {{{{{{7, key_id("oak")}}, 10}, {{}, 20}}, 0}, {{{{}, 5}}, 2}};
    return biome;
}

tl::expected<std::vector<BiomeDefinition>, WorldDefinitionLoweringError> apply(
    std::initializer_list<lowering_test::SourceFile> files) {
    const LoweringSourceSet set(files);
    std::vector<const OrderedSourceDocument*> documents;
    for (std::size_t i = 0; i < files.size(); ++i)
        documents.push_back(&set.document(i));
    std::vector<BiomeDefinition> biomes = {BiomeDefinition{}, base_grassland()};
    biomes[0].id = key_id("desert");
    if (auto applied = apply_biome_object_documents(documents, biomes); !applied)
        return tl::unexpected(applied.error());
    return biomes;
}

TEST(BiomeObjectDocumentTest, ChoicesAreAppendedToTheBaseRanges) {
    const auto applied = apply({
        {"biomes/autoplacement/grassland/extra.xml", R"(<TQGBiomeObjects><Foliage-Mix><AUTOPLACEMENT>
            <Range0 threshold="10"><Nothing weight="3"/><Elm weight="+2"/></Range0><range1><Fir weight="1"/></range1>
            </AUTOPLACEMENT></Foliage-Mix></TQGBiomeObjects>)"},
        {"other/unrelated.xml", "<Biome/>"},
        {"biomes/autoplacement/Grassland/more.xml",
         R"(<tqgbiomeobjects><water><autoPlacement><Range0><Reed weight="4"/></Range0></autoPlacement></water>
            </tqgbiomeobjects>)"},
    });
    ASSERT_TRUE(applied) << applied.error().display();
    BiomeDefinition expected = base_grassland();
    auto& foliage = expected.automatic_placement_variations[0].ranges;
    foliage[0].choices.push_back({3, std::nullopt});
    foliage[0].choices.push_back({2, key_id("elm")});
    foliage[1].choices.push_back({1, key_id("fir")});
    expected.automatic_placement_variations[1].ranges[0].choices.push_back({4, key_id("reed")});
    EXPECT_EQ(applied->at(1), expected);
}

TEST(BiomeObjectDocumentTest, DocumentsThatDoNotFitTheirBaseFail) {
    struct Case {
        std::string_view path;
        std::string_view xml;
        std::string_view message;
        // The element blamed: 0 root, 1 variation, 2 range, 3 choice.
        int blamed;
    };
    constexpr std::string_view kPath = "biomes/autoplacement/grassland/extra.xml";
    const auto document = [](std::string_view range) {
        return "<TQGBiomeObjects><foliage-mix><autoPlacement>" + std::string(range) +
               "</autoPlacement></foliage-mix></TQGBiomeObjects>";
    };
    const std::string range_threshold_11 = document(R"(<Range0 threshold="11"><a weight="1"/></Range0>)");
    const std::string range_threshold_bad = document(R"(<Range0 threshold="x"/>)");
    const std::string uppercase_range = document("<RANGE0/>");
    const std::string bare_range = document("<Range/>");
    const std::string negative_range = document("<Range-1/>");
    const std::string range_five = document("<Range5/>");
    const std::string range_two = document("<Range2/>");
    const std::string weight_zero = document(R"(<Range0><a weight="0"/></Range0>)");
    const std::string weight_negative = document(R"(<Range0><a weight="-1"/></Range0>)");
    const std::string weight_missing = document("<Range0><a/></Range0>");
    const Case cases[] = {
        {"biomes/other/grassland/x.xml", "<TQGBiomeObjects/>",
         "TQGBiomeObjects is outside biomes/autoplacement/<biome>", 0},
        {"biomes/autoplacement.xml", "<TQGBiomeObjects/>", "TQGBiomeObjects is outside biomes/autoplacement/<biome>",
         0},
        {"biomes/autoplacement/tundra/x.xml", "<TQGBiomeObjects/>", "TQGBiomeObjects has no resolved base biome tundra",
         0},
        {kPath, "<TQGBiomeObjects><Foliage/></TQGBiomeObjects>", "unsupported TQGBiomeObjects variation Foliage", 0},
        {"biomes/autoplacement/desert/x.xml", "<TQGBiomeObjects><Water/></TQGBiomeObjects>",
         "TQGBiomeObjects variation Water has no base variation", 1},
        {kPath, "<TQGBiomeObjects><water><placement/></water></TQGBiomeObjects>",
         "TQGBiomeObjects variation water has no autoPlacement", 1},
        {kPath, range_threshold_11, "TQGBiomeObjects range Range0 threshold differs from its base range", 2},
        {kPath, range_threshold_bad, "TQGBiomeObjects range Range0 threshold is not a byte", 2},
        {kPath, uppercase_range, "invalid TQGBiomeObjects range name RANGE0", 0},
        {kPath, bare_range, "invalid TQGBiomeObjects range name Range", 0},
        {kPath, negative_range, "invalid TQGBiomeObjects range name Range-1", 0},
        {kPath, range_two, "TQGBiomeObjects range Range2 has no base range", 2},
        {kPath, range_five, "TQGBiomeObjects range Range5 has no base range", 2},
        {kPath, weight_zero, "TQGBiomeObjects choice weight is zero", 3},
        {kPath, weight_negative, "TQGBiomeObjects choice weight is not a positive u32", 3},
        {kPath, weight_missing, "TQGBiomeObjects choice has no weight", 3},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{c.path, c.xml}};
        const OrderedSourceDocument* documents[] = {&set.document(0)};
        std::vector<BiomeDefinition> biomes = {base_grassland(), BiomeDefinition{}};
        biomes[1].id = key_id("desert");
        const auto applied = apply_biome_object_documents(documents, biomes);
        ASSERT_FALSE(applied) << c.xml;
        EXPECT_EQ(applied.error().message, c.message) << c.xml;
        EXPECT_EQ(applied.error().path, normalize_source_key(c.path)) << c.xml;
        // Root, variation, autoPlacement, range and choice are each the first element of the one above.
        const int depth = c.blamed <= 1 ? c.blamed : c.blamed + 1;
        const OrderedSourceElement* blamed = &set.document(0).root;
        for (int level = 0; level < depth; ++level)
            blamed = &*blamed->child_elements().begin();
        EXPECT_EQ(applied.error().span, blamed->span) << c.xml;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
