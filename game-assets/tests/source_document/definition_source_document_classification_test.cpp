#include "game-assets/source_document/definition_source_document_classification.hpp"

#include <gtest/gtest.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using parsed_source_fixture::parse;
using Class = DefinitionSourceDocumentClass;

struct ClassCase {
    std::string_view path;
    std::string_view text;
    Class expected;
};

TEST(DefinitionSourceDocumentClassification, FirstMatchingRuleDecides) {
    const ClassCase cases[] = {
        // Schemas and text keys come before everything else.
        {"ui/schema.xdr", "<ui/>", Class::SchemasAndMovieLists},
        {"schema/ui.xdr", "<Schema/>", Class::SchemasAndMovieLists},
        {"schema/ui.xml", "<ui/>", Class::SchemasAndMovieLists},
        {"anims/lion.txtkeys", "<keys/>", Class::TextKeys},
        // The tank-floor settings need the attribute with exactly this spelling.
        {"a/terr.xml", R"(<TerrDeformationUI tankFloorSpeed="2"/>)", Class::WorldSettings},
        {"a/terr.xml", R"(<TerrDeformationUI TankFloorSpeed="2"/>)", Class::Unclassified},
        {"a/terr.xml", "<TerrDeformationUI/>", Class::Unclassified},
        {"ui/help.xml", "<help><page><tqhelpentry/></page></help>", Class::WorldSettings},
        // User-interface roots and the ui/ folder.
        {"a/app.xml", "<FAApp/>", Class::UserInterface},
        {"a/b.xml", "<UI/>", Class::UserInterface},
        {"ui/anything.xml", "<Root/>", Class::UserInterface},
        {"lang/menu.xml", "<UILayout/>", Class::UserInterface},
        {"a/list.xml", "<uiListBox/>", Class::UserInterface},
        {"a/feedback.xml", "<FATourDataFeedback/>", Class::UserInterface},
        // String tables: a LOC_STRING below the root, or the lang/ folder; the root itself is not searched.
        {"a/strings.xml", "<t><g><LOC_STRING/></g></t>", Class::LocalizedStrings},
        {"a/strings.xml", "<LOC_STRING/>", Class::Unclassified},
        {"Lang/1033/x.xml", "<x/>", Class::LocalizedStrings},
        // Behaviour tasks by kind before the scenario folders.
        {"scenario/s1/task.tsk", "<t/>", Class::BehaviorTasks},
        {"a/b.beh", "<b/>", Class::BehaviorTasks},
        {"a/tricks.xml", "<Tricks/>", Class::BehaviorTasks},
        {"a/puzzle.xml", "<FAPuzzle/>", Class::WorldSettings},
        {"maps/zoo.xml", "<map/>", Class::ScenariosAndMaps},
        {"a/save.xml", "<SaveRoot/>", Class::ScenariosAndMaps},
        {"photochall/c.xml", "<c/>", Class::ScenariosAndMaps},
        // Sound: folders (world/sound without a separator), tell-tale children and manager roots.
        {"sounds/x.xml", "<x/>", Class::Sound},
        {"world/soundtags.xml", "<x/>", Class::Sound},
        {"a/b.xml", "<x><SoundTags/></x>", Class::Sound},
        {"a/b.xml", "<x><y><tqsoundtag/></y></x>", Class::Sound},
        {"a/b.xml", "<TQSoundStageMgr/>", Class::Sound},
        {"ai/ambientsmgr.xml", "<FAAIAmbientsMgr/>", Class::Sound},
        {"a/b.xml", "<x><TQParticleDictionary/></x>", Class::ParticleEffects},
        {"a/b.xml", "<TQDX9Renderer/>", Class::ParticleEffects},
        // Entities: the folder, whatever the root, and a few roots anywhere.
        {"Entities\\Animals\\Lion.xml", "<Lion/>", Class::EntityDefinitions},
        {"objects/rock.xml", "<TQPhysObj/>", Class::EntityDefinitions},
        {"a/b.xml", "<TQTypedBinder/>", Class::EntityDefinitions},
        // world/terrain comes before the root-name table.
        {"world/terrain/fog.xml", "<fog/>", Class::Terrain},
        {"world/terrainx.xml", "<x/>", Class::Terrain},
        {"world/fog.xml", "<Fog/>", Class::WorldSettings},
        {"world/biome.xml", "<TQGBiome/>", Class::WorldSettings},
        {"a/b.xml", "<TQTerrain/>", Class::Terrain},
        {"a/b.xml", "<binder/>", Class::BindersAndExpansionInfo},
        {"a/movies.xml", "<FAMovieList/>", Class::SchemasAndMovieLists},
        {"managers/photo.xml", "<FAPhotoManager/>", Class::Managers},
        {"a/b.xml", "<TQTimeKeeper/>", Class::Managers},
        {"a/b.xml", "<FAAIStaffWaterCleaningMgr/>", Class::Managers},
        {"xpinfo/x.xml", "<anything/>", Class::BindersAndExpansionInfo},
        {"a/b.xml", "<anything/>", Class::Unclassified},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(classify_definition_source_document(parse(c.text, c.path)), c.expected) << c.path << " " << c.text;
    }
}

TEST(DefinitionSourceDocumentClassification, ChildSearchSkipsNonElementsAndIgnoresCase) {
    const auto document = parse("<r>text<!-- LOC_STRING --><a><B/></a></r>");
    EXPECT_TRUE(any_child_element_contains_named(document.root.children, "b"));
    EXPECT_TRUE(any_child_element_contains_named(document.root.children, "A"));
    EXPECT_FALSE(any_child_element_contains_named(document.root.children, "r"));
    EXPECT_FALSE(any_child_element_contains_named(document.root.children, "LOC_STRING"));
}

}  // namespace
