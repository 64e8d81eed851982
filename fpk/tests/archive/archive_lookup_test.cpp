// Resolving references written in classic documents: the general lookup with alternative extensions and the
// special lookups of Lua scripts, models and textures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/tests/archive/archive_test_support.hpp"

namespace {

using namespace kelvane_fpk::archive;
using fpk_test::ArchiveFolder;

using Lookup = std::function<std::optional<std::filesystem::path>(const ArchiveSet&)>;

struct Case {
    const char* what;
    std::vector<std::string> files;  // one archive holding these stored names
    Lookup lookup;
    std::string expected;  // the stored entry path, or "" for nothing
};

void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ArchiveFolder folder;
        folder.add_files("a.fpk", c.files);
        const ArchiveSet set = folder.mount();
        const auto found = c.lookup(set);
        EXPECT_EQ(found ? found->string() : "", c.expected) << c.what;
    }
}

Lookup general(std::string referrer, std::string reference, std::span<const std::string_view> list) {
    return [=](const ArchiveSet& set) { return find_archive_source_with_extensions(set, referrer, reference, list); };
}
Lookup lua(std::string referrer, std::string reference) {
    return [=](const ArchiveSet& set) { return find_lua_script_source(set, referrer, reference); };
}
Lookup model(std::string referrer, std::string reference, bool prefer_tqb) {
    return [=](const ArchiveSet& set) { return find_with_model_extension(set, referrer, reference, prefer_tqb); };
}
Lookup texture(std::string referrer, std::string reference) {
    return [=](const ArchiveSet& set) { return find_texture_source(set, referrer, reference); };
}

TEST(ArchiveLookup, GeneralLookupTriesTheRootThenTheReferrersFolderThenTheFileName) {
    const auto docs = std::span<const std::string_view>(SOURCE_DOCUMENT_EXTENSIONS);
    run({
        {"trimmed and normalised",
         {"Models/Lion.nif"},
         general("", " \tModels\\LION.nif \n", ASSET_SOURCE_EXTENSIONS),
         "Models/Lion.nif"},
        {"an extension outside the list is rejected", {"ui/main.txt"}, general("", "ui/main.txt", docs), ""},
        {"an empty reference", {"a.xml"}, general("a.xml", "  ", docs), ""},
        {"the root first",
         {"b.xml", "data/ui/screens/b.xml"},
         general("data/ui/screens/a.xml", "b.xml", docs),
         "b.xml"},
        {"a unique name through the file-name index",
         {"data/ui/screens/b.xml"},
         general("data/ui/screens/a.xml", "b.xml", docs),
         "data/ui/screens/b.xml"},
        {"the referrer's folder when the name is not unique",
         {"other/b.xml", "data/ui/screens/b.xml"},
         general("data/ui/screens/a.xml", "b.xml", docs),
         "data/ui/screens/b.xml"},
        {"the file name alone reaches a unique file elsewhere",
         {"data/x/b.xml"},
         general("", "y/B.xml", docs),
         "data/x/b.xml"},
        {"alternatives in the root before later extensions",
         {"x.xml", "data/x.dl"},
         general("data/r.xml", "x", docs),
         "x.xml"},
        {"alternatives in the referrer's folder first",
         {"x.xml", "data/x.xml"},
         general("data/r.xml", "x", docs),
         "data/x.xml"},
        {"an explicit extension is never replaced", {"x.dl"}, general("", "x.xml", docs), ""},
        {"'..' is not resolved against the folder",
         {"textures/x.dds", "other/y.dds"},
         general("data/m/a.xml", "../textures/x.dds", TEXTURE_IMAGE_EXTENSIONS),
         "textures/x.dds"},
        {"'..' keys of their own",
         {"textures/x.dds", "data/textures/x.dds"},
         general("data/m/a.xml", "../textures/x.dds", TEXTURE_IMAGE_EXTENSIONS),
         ""},
    });
}

TEST(ArchiveLookup, LuaScriptsFallBackToTheOtherScriptExtensions) {
    run({
        {"as written", {"scripts/foo.lua", "scripts/foo.bin"}, lua("", "scripts/foo.lua"), "scripts/foo.lua"},
        {"only a compiled form", {"scripts/foo.bin"}, lua("", "scripts/foo.lua"), "scripts/foo.bin"},
        {"luac after bin", {"scripts/foo.luac"}, lua("", "scripts/foo.lua"), "scripts/foo.luac"},
        {"another extension", {"scripts/foo.lua"}, lua("", "scripts/foo.txt"), "scripts/foo.lua"},
        {"the referrer's folder", {"ai/common.lua", "other/common.lua"}, lua("ai/main.lua", "common"), "ai/common.lua"},
        {"nothing", {"scripts/bar.lua"}, lua("", "scripts/foo.lua"), ""},
    });
    run({{"the general lookup keeps the written extension",
          {"scripts/foo.bin"},
          general("", "scripts/foo.lua", LUA_SCRIPT_EXTENSIONS),
          ""}});
}

TEST(ArchiveLookup, ModelsFindTheirOtherFormat) {
    run({
        {"prefer tqb", {"models/lion.nif", "models/lion.tqb"}, model("", "models/lion.nif", true), "models/lion.tqb"},
        {"prefer tqb, only nif", {"models/lion.nif"}, model("", "models/lion.nif", true), "models/lion.nif"},
        {"nif as written",
         {"models/lion.nif", "models/lion.tqb"},
         model("", "models/lion.nif", false),
         "models/lion.nif"},
        {"tqb through the retry", {"models/lion.tqb"}, model("", "models/lion.nif", false), "models/lion.tqb"},
        {"another extension, nif first",
         {"models/lion.nif", "models/lion.tqb"},
         model("", "models/lion.kfm", false),
         "models/lion.nif"},
        {"another extension, tqb first",
         {"models/lion.nif", "models/lion.tqb"},
         model("", "models/lion.kfm", true),
         "models/lion.tqb"},
        {"no extension", {"models/lion.tqb"}, model("", " models/lion ", false), "models/lion.tqb"},
    });
}

TEST(ArchiveLookup, TexturesClimbFromTheReferrersFolderThroughSharedFolders) {
    run({
        {"the referrer's shared folder before a higher folder",
         {"data/lion_body.dds", "data/materials/shared/lion_body.png"},
         texture("Data/Materials/Lion.tqmat", "Lion_Body"),
         "data/materials/shared/lion_body.png"},
        {"a higher folder",
         {"data/lion_body.dds", "elsewhere/lion_body.dds"},
         texture("Data/Materials/Lion.tqmat", "Lion_Body"),
         "data/lion_body.dds"},
        {"the root's shared folder",
         {"shared/lion_body.tga"},
         texture("Data/Materials/Lion.tqmat", "Lion_Body"),
         "shared/lion_body.tga"},
        {"dds before png in one folder", {"m/skin.png", "m/skin.dds"}, texture("m/a.tqmat", "Skin"), "m/skin.dds"},
        {"a cursor is not a texture", {"m/skin.cur"}, texture("m/a.tqmat", "skin.CUR"), ""},
        {"no referrer, nothing", {"x.dds"}, texture("", "x.dds"), ""},
        {"'..' climbs by file name",
         {"data/x.dds", "other/x.dds"},
         texture("data/m/a.xml", "../textures/x.dds"),
         "data/x.dds"},
        {"the file-name index at the end",
         {"far/away/unique.dds"},
         texture("m/a.tqmat", "unique"),
         "far/away/unique.dds"},
        {"a written extension is kept", {"m/skin.dds"}, texture("m/a.tqmat", "skin.png"), ""},
    });
}

TEST(ArchiveLookup, ExistenceUsesTheFileNameIndexForBareNames) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"data/x.xml", "data/y.xml", "other/y.xml"});
    const ArchiveSet set = folder.mount();
    EXPECT_TRUE(archive_entry_exists(set, "DATA\\X.XML"));
    EXPECT_TRUE(archive_entry_exists(set, "x.xml"));
    EXPECT_FALSE(archive_entry_exists(set, "y.xml"));
    EXPECT_FALSE(archive_entry_exists(set, "data"));
    EXPECT_FALSE(archive_entry_exists(set, " data/x.xml"));  // not trimmed
}

}  // namespace
