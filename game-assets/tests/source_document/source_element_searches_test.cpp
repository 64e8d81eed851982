#include "game-assets/source_document/source_element_searches.hpp"

#include <gtest/gtest.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using parsed_source_fixture::parse;

TEST(SourceElementSearches, SceneGraphModelFileIsTheFirstNonEmptyOneInPreOrder) {
    const auto document = parse(R"(<e>
  <TQSceneGraphComponent modelfile="" ><TQSceneGraphComponent modelfile="Models\Foo.NIF"/></TQSceneGraphComponent>
  <TQSceneGraphComponent modelfile="later.nif"/>
</e>)");
    EXPECT_EQ(find_scene_graph_model_file(document.root), "Models/Foo.NIF");

    const auto second_ignored = parse(R"(<TQSceneGraphComponent modelfile="" modelfile2="x"/>)");
    EXPECT_EQ(find_scene_graph_model_file(second_ignored.root), std::nullopt);
    const auto other_case = parse(R"(<tqscenegraphcomponent modelfile="a.nif"/>)");
    EXPECT_EQ(find_scene_graph_model_file(other_case.root), std::nullopt);
}

TEST(SourceElementSearches, PhysicalObjectPositionNeedsAllThreeValues) {
    const auto document = parse(R"(<e>
  <TQPhysObj><position x="1" y="2"/><TQPhysObj><position x="1.5f" y="2ff" z="-3"/></TQPhysObj></TQPhysObj>
</e>)");
    EXPECT_EQ(find_physical_object_position(document.root), (std::array<float, 3>{1.5f, 2.0f, -3.0f}));

    const std::pair<const char*, std::optional<std::array<float, 3>>> cases[] = {
        {R"(<TQPhysObj><position x="1.5 " y="0" z="0"/></TQPhysObj>)", std::nullopt},
        {R"(<TQPhysObj><position x="inf" y="0" z="0"/></TQPhysObj>)", std::nullopt},
        {R"(<TQPhysObj><position x="1.5F" y="0" z="0"/></TQPhysObj>)", std::nullopt},
        {R"(<TQPhysObj><position x="INF" y="0" z="0"/></TQPhysObj>)", std::nullopt},
        {R"(<TQPhysObj><position x="Infinity" y="+2" z="1e1"/></TQPhysObj>)",
         std::array<float, 3>{std::numeric_limits<float>::infinity(), 2.0f, 10.0f}},
        {R"(<TQPhysObj><position/><position x="1" y="2" z="3"/></TQPhysObj>)", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(find_physical_object_position(parse(text).root), expected) << text;
    }
}

TEST(SourceElementSearches, TextAssetReferencesHaveKnownExtensions) {
    std::set<std::pair<std::string, std::string>> references;
    collect_text_asset_references("terrain", "water.dds,(rock.PNG); foo.bar x.psys\u3000.dds file. Y.JPEG z.tq",
                                  references);
    EXPECT_EQ(references, (std::set<std::pair<std::string, std::string>>{{"terrain", "water.dds"},
                                                                         {"terrain", "rock.png"},
                                                                         {"terrain", "x.psys"},
                                                                         {"terrain", ".dds"},
                                                                         {"terrain", "y.jpeg"}}));
}

TEST(SourceElementSearches, RecordsMatchByPathIgnoringCaseAndSlashes) {
    struct Record {
        std::string path;
    };
    const std::vector<Record> records = {{"Sounds\\Roar.WAV/"}, {"Sounds\\Roar.WAV"}, {"sounds/roar.wav"}};
    auto first = records.begin();
    const Record* found = find_record_by_path_ignoring_case(first, records.end(), "sounds/roar.wav",
                                                            [](const Record& r) -> std::string_view { return r.path; });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &records[1]);
    EXPECT_EQ(first, records.begin() + 2);
    EXPECT_EQ(find_record_by_path_ignoring_case(first, records.end(), "other",
                                                [](const Record& r) -> std::string_view { return r.path; }),
              nullptr);
    EXPECT_EQ(first, records.end());
}

TEST(SourceElementSearches, UiAndBiomeDocumentsAreSelected) {
    const auto ui = parse("<UI/>", "a/ui.xml");
    const auto in_ui_folder = parse("<Root/>", "ui/a.xml");
    const auto layout = parse("<UILayout/>", "lang/layout.xml");
    const auto biome = parse("<TQGBiome/>", "world/biome.xml");
    const auto other = parse("<TQGBiomes/>", "world/b.xml");
    const auto schema = parse("<ui/>", "schema/ui.xdr");
    const auto help = parse("<x><TQHelpEntry/></x>", "ui/help.xml");
    const std::vector<const OrderedSourceDocument*> documents = {&other,  &ui,     &other, &in_ui_folder,
                                                                 &schema, &layout, &help,  &biome};
    UiOrBiomeDocumentCursor cursor{documents};
    EXPECT_EQ(next_ui_or_biome_document(cursor), &ui);
    EXPECT_EQ(next_ui_or_biome_document(cursor), &in_ui_folder);
    EXPECT_EQ(next_ui_or_biome_document(cursor), &layout);
    EXPECT_EQ(next_ui_or_biome_document(cursor), &biome);
    EXPECT_EQ(next_ui_or_biome_document(cursor), nullptr);
}

}  // namespace
