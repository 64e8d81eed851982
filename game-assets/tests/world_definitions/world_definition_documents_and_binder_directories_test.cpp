// Which archive entries are world-definition documents, the binder directories of the game context, and the order
// of the document list.
#include <gtest/gtest.h>

#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::TestInstallation;
using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::normalize_archive_entry_path;
using kelvane_fpk::io::IoErrorKind;

BinderDirectorySet directories(std::initializer_list<const char*> keys) {
    BinderDirectorySet set;
    for (const char* key : keys)
        set.insert(normalize_archive_entry_path(key));
    return set;
}

std::vector<ArchiveKey> listing(std::initializer_list<const char*> paths) {
    std::vector<ArchiveKey> keys;
    for (const char* path : paths)
        keys.push_back(normalize_archive_entry_path(path));
    return keys;
}

TEST(WorldDefinitionDocumentTest, AdmitsBinderEntitiesAndTheFixedDocumentsOnly) {
    const BinderDirectorySet binders = directories({"entities/objects/bench", "entities/transportation/track/ai"});
    const struct {
        const char* path;
        bool document;
    } cases[] = {
        {"ENTITIES/OBJECTS/BENCH/BENCH.XML", true},
        {"entities\\objects\\bench\\bench.maxml", true},
        {"entities/objects/bench/old/bench.xml", false},
        {"entities/objects/bench/bench.dds", false},
        {"entities/objects/bench/.xml", false},
        {"entities/objects/table/table.xml", false},
        {"entities/transportation/track/ai/testropeobj.xml", false},
        {"entities/transportation/track/ai/rope.xml", true},
        {"biomes/jungle.xml", true},
        {"biomes/biome.xml", false},
        {"biomes/jungle/trees.xml", false},
        {"biomes/readme.txt", false},
        {"biomes/jungle.old", false},
        {"locations/africa/initiallocs.xml", true},
        {"locations/africa/other.xml", false},
        {"world/environments/sky/clouds.xml", false},
        {"world/environments/skirt/a.xml", false},
        {"world/environments/desert.xml", true},
        {"world/environments/skyline.xml", true},
        {"ui/help/topics.dds", false},
        {"ui/help/topics.maxml", true},
        {"ai/tricks/jump.trk", true},
        {"ui/bestiary/entries/lion.xml", true},
        {"world/cameras/overhead.xml", true},
        {"world/lights/sun.fa2", true},
        {"AI\\FAAI.xml", true},
        {"ai/faai2.xml", false},
        {"config/timekeeper.xml", true},
        {"config/gamectxt.xml", false},
        {"config/cleantankaction.xml", true},
        {"world/retroworldlights.xml", true},
        {"ui/modes/tankmanip.xml", true},
        {"ui/modes/other.xml", false},
        {"config/timekeeper.xml/..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_world_definition_document(c.path, binders), c.document) << c.path;
}

TEST(WorldDefinitionDocumentTest, EntitiesOutsideBinderDirectoriesAreNeverDocuments) {
    EXPECT_FALSE(is_world_definition_document("entities/objects/bench/bench.xml", {}));
    EXPECT_TRUE(is_world_definition_document("ai/guestmgr.xml", {}));
}

// A binder path that climbs out of every folder ("..", "/", "") names the root: the files directly in it are
// documents, those of its folders are not.
TEST(WorldDefinitionDocumentTest, TheRootAsABinderDirectoryTakesTheFilesDirectlyInIt) {
    const BinderDirectorySet root = directories({""});
    EXPECT_TRUE(is_world_definition_document("Bench.xml", root));
    EXPECT_FALSE(is_world_definition_document("readme.txt", root));
    EXPECT_FALSE(is_world_definition_document("entities/bench.xml", root));
    EXPECT_FALSE(is_world_definition_document("bench.xml", directories({"entities"})));
}

TEST(WorldDefinitionDocumentList, KeepsOneBestiaryEntryAndSortsByPrecedenceClass) {
    const std::vector<ArchiveKey> entries =
        listing({"ai/faai.xml", "ui/bestiary/entries/Zebra.xml", "config/adoption.xml", "readme.txt",
                 "ui/bestiary/entries/aardvark.xml", "entities/units/staff/keeper.xml", "config/timekeeper.xml"});
    EXPECT_EQ(build_world_definition_document_list(entries, directories({"entities/units/staff"})),
              (std::vector<std::string>{"config/timekeeper.xml", "config/adoption.xml", "ai/faai.xml",
                                        "ui/bestiary/entries/aardvark.xml", "entities/units/staff/keeper.xml"}));
}

TEST(WorldDefinitionDocumentList, KeepDecidesOnBestiaryEntriesOnly) {
    EXPECT_TRUE(keep_world_definition_document(std::nullopt, ""));
    EXPECT_TRUE(keep_world_definition_document(std::nullopt, "ai/faai.xml"));
    EXPECT_FALSE(keep_world_definition_document(std::nullopt, "ui/bestiary/entries/lion.xml"));
    EXPECT_TRUE(keep_world_definition_document("ui/bestiary/entries/lion.xml", "UI\\Bestiary\\Entries\\Lion.xml"));
    EXPECT_FALSE(keep_world_definition_document("ui/bestiary/entries/lion.xml", "ui/bestiary/entries/zebra.xml"));
    EXPECT_FALSE(is_bestiary_entry_document_path("ui/bestiary/entries"));
}

TEST(GameContextBinderDirectories, AreReadResolvedAndHeldOnce) {
    TestInstallation installation;
    installation.archive("a.fpk",
                         {{"config/gamectxt.xml",
                           "<context><TQBinderRoot><b path=\"Entities\\Units\\Animals\\..\\Staff\"/>"
                           "<b Path=\"entities/objects\"/></TQBinderRoot><tqbinderroot><b path=\"ENTITIES/OBJECTS\"/>"
                           "</tqbinderroot><other><b path=\"ignored\"/></other></context>"}});
    const auto read = read_game_context_binder_directories(installation.source());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, directories({"entities/units/staff", "entities/objects"}));
}

TEST(GameContextBinderDirectories, FailuresLeaveNoPartialSet) {
    const struct {
        const char* content;
        IoErrorKind kind;
        const char* message;
    } cases[] = {
        {nullptr, IoErrorKind::NotFound, ""},
        {"<context><TQBinderRoot><b path=\"a\"/><b name=\"x\"/></TQBinderRoot></context>", IoErrorKind::InvalidData,
         "game context binder directory has no path"},
        {"<context><TQBinderRoot>", IoErrorKind::InvalidData, ""},
    };
    for (const auto& c : cases) {
        TestInstallation installation;
        if (c.content != nullptr)
            installation.archive("a.fpk", {{"config/gamectxt.xml", c.content}});
        const auto read = read_game_context_binder_directories(installation.source());
        ASSERT_FALSE(read) << (c.content ? c.content : "missing");
        EXPECT_EQ(read.error().kind, c.kind);
        if (*c.message != '\0') {
            EXPECT_EQ(read.error().message, c.message);
        }
    }
}

}  // namespace
