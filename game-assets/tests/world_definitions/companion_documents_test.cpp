// The companion documents of a world definition: the rules the root decides, the listings they read and the sort
// order of their results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/companion_documents.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::TestInstallation;
using parsed_source_fixture::parse;
using Paths = std::vector<std::string>;

std::vector<kelvane_fpk::archive::ArchiveKey> listing(const Paths& paths) {
    std::vector<kelvane_fpk::archive::ArchiveKey> keys;
    for (const std::string& path : paths)
        keys.push_back(kelvane_fpk::archive::normalize_archive_entry_path(path));
    return keys;
}

TEST(CompanionDocuments, RootRules) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/showmixer.xml", "<x/>"},
                                   {"xpinfo/a.XML", "<x/>"},
                                   {"xpinfo/old/b.xml", "<x/>"},
                                   {"xpinfo/c.txt", "x"}});
    const auto source = installation.source();
    struct Case {
        const char* what;
        const char* root_path;
        const char* xml;
        Paths companions;
    };
    const Case cases[] = {
        {"a puzzle manager root", "config/puzzlemgr.xml", "<FAPUZZLEMGR/>", {"ui/modes/modes.xml"}},
        {"a puzzle manager below the root", "config/puzzlemgr.xml", "<x><FAPuzzleMgr/></x>", {}},
        {"the guest manager in any case", "AI/GuestMgr.XML", "<x/>", {"ai/faai.xml"}},
        {"a guest manager backup", "ai/guestmgr.xml.bak", "<x/>", {}},
        {"a show manager adds only what exists",
         "ai/shows.xml",
         "<x><y><faaishowmgr/></y></x>",
         {"config/showmixer.xml"}},
        {"adoption adds the XML documents directly in xpInfo", "config/adoption.xml", "<x/>", {"xpinfo/a.xml"}},
        {"nothing special", "entities/a.xml", "<x/>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list_root_companion_documents(source, c.root_path, parse(c.xml)), c.companions) << c.what;
}

TEST(CompanionDocuments, BiomeAutomaticPlacement) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"biomes/autoplacement/savanna/b.xml", "<x/>"},
                                   {"biomes/autoplacement/savanna/A.xml", "<x/>"},
                                   {"biomes/autoplacement/savanna/deep/c.xml", "<x/>"},
                                   {"biomes/autoplacement/savanna/d.dds", "x"},
                                   {"biomes/autoplacement/savannah/e.xml", "<x/>"}});
    const auto source = installation.source();
    EXPECT_EQ(list_biome_autoplacement_documents(source, parse("<TQGBiome name=' Savanna '/>", "biomes/s.xml")),
              (Paths{"biomes/autoplacement/savanna/a.xml", "biomes/autoplacement/savanna/b.xml"}));
    // The attribute name is compared exactly.
    EXPECT_TRUE(
        list_biome_autoplacement_documents(source, parse("<TQGBiome Name='savanna'/>", "biomes/s.xml")).empty());
    EXPECT_TRUE(list_biome_autoplacement_documents(source, parse("<Biome name='savanna'/>", "biomes/s.xml")).empty());
}

TEST(CompanionDocuments, StaffVariants) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"entities/staff/keeper_male.xml", "<x/>"},
                                   {"entities/staff/keeper_female.xml", "<x/>"},
                                   {"entities/staff/keeper_male/x.xml", "<x/>"},
                                   {"entities/staff/keeperfemale.xml", "<x/>"}});
    const auto source = installation.source();
    const std::string event = "<ai><event msg='fa_setplacementobject'/></ai>";
    const auto binder = [&](const std::string& abstract, const std::string& types) {
        return parse("<TQTypedBinder abstract='" + abstract + "'>" + types + event + "</TQTypedBinder>", "k.xml");
    };
    struct Case {
        const char* what;
        const char* root_path;
        std::string abstract;
        std::string types;
        Paths variants;
    };
    const Case cases[] = {
        {"an abstract staff binder",
         "Entities/Staff/Keeper.xml",
         " TRUE ",
         "<types><Staff/></types>",
         {"entities/staff/keeper_female.xml", "entities/staff/keeper_male.xml"}},
        {"abstract written as 1",
         "entities/staff/keeper.xml",
         "1",
         "<types><a><staff/></a></types>",
         {"entities/staff/keeper_female.xml", "entities/staff/keeper_male.xml"}},
        {"abstract yes is not abstract", "entities/staff/keeper.xml", "yes", "<types><staff/></types>", {}},
        {"only the first types child counts", "entities/staff/keeper.xml", "1", "<types/><types><staff/></types>", {}},
        {"a root path without a dot", "entities/staff/keeper", "1", "<types><staff/></types>", {}},
        {"a root path without a slash", "keeper.xml", "1", "<types><staff/></types>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list_staff_variant_documents(source, c.root_path, binder(c.abstract, c.types)), c.variants) << c.what;
    const auto without_event = parse("<TQTypedBinder abstract='1'><types><staff/></types></TQTypedBinder>", "k.xml");
    EXPECT_TRUE(list_staff_variant_documents(source, "entities/staff/keeper.xml", without_event).empty());
}

TEST(CompanionDocuments, BestiaryEntriesAtAnyDepth) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ui/bestiary/entries/Lion.xml", "<x/>"},
                                   {"ui/bestiary/entries/cats/tiger.xml", "<x/>"},
                                   {"ui/bestiary/entries/.xml", "<x/>"},
                                   {"ui/bestiary/entries/lion.dds", "x"},
                                   {"ui/bestiary/other.xml", "<x/>"}});
    EXPECT_EQ(list_bestiary_entry_documents(installation.source()),
              (Paths{"ui/bestiary/entries/cats/tiger.xml", "ui/bestiary/entries/lion.xml"}));
    EXPECT_TRUE(is_bestiary_entry_root_path("UI/Bestiary/Entries/Lion.xml"));
    EXPECT_FALSE(is_bestiary_entry_root_path("ui/bestiary/entrie"));
}

TEST(CompanionDocuments, PrefixListingAndSortKey) {
    const auto keys = listing({"a/p_x.xml", "a/p_y/z.xml", "a/p_z.dds", "a/p_.xml", "a/q.xml", "a/p"});
    EXPECT_EQ(list_archive_xml_documents_with_prefix(keys, "a/p_"), (Paths{"a/p_x.xml", "a/p_.xml"}));
    EXPECT_TRUE(list_archive_xml_documents_with_prefix(listing({"x"}), "").empty());

    Paths paths{"a_c.xml", "A_b.xml", "Z\\x.xml", "z/x.xml", "a_B.xml"};
    sort_by_source_path_key(paths);
    EXPECT_EQ(paths, (Paths{"A_b.xml", "a_B.xml", "a_c.xml", "Z\\x.xml", "z/x.xml"}));
}

TEST(CompanionDocuments, SkyTracksAndViewingAreas) {
    const auto viewing = parse("<x><types><y><z><ViewingArea/></z></y></types></x>");
    const auto direct = parse("<x><ViewingArea/><types><other/></types></x>");
    const auto types_only = parse("<x><ViewingArea><types/></ViewingArea></x>");
    EXPECT_TRUE(declares_viewing_area(std::span(&viewing, 1)));
    EXPECT_FALSE(declares_viewing_area(std::span(&direct, 1)));
    EXPECT_FALSE(declares_viewing_area(std::span(&types_only, 1)));

    const auto track = parse("<x><a><FATRANSPORTSKYTRACK/></a></x>");
    EXPECT_TRUE(declares_sky_track(std::span(&track, 1)));
    EXPECT_FALSE(declares_sky_track(std::span(&direct, 1)));
}

}  // namespace
