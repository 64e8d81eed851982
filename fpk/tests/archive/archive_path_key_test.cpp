// The archive lookup key: normalisation, component equality and order, file names, extensions and folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fpk/archive/archive_path_key.hpp"

namespace {

using kelvane_fpk::archive::archive_path_file_name;
using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::file_name_extension;
using kelvane_fpk::archive::normalize_archive_entry_path;

ArchiveKey key(std::string_view path) {
    return normalize_archive_entry_path(path);
}

TEST(ArchivePathKey, NormalisesSeparatorsAndAsciiCaseOnly) {
    struct Case {
        std::string_view path;
        std::string_view text;
    };
    const Case cases[] = {
        {"Data\\UI\\Main.XML", "data/ui/main.xml"},
        {"\xC3\x84RGER\\X.Xml", "\xC3\x84rger/x.xml"},  // non-ASCII letters keep their case
        {"", ""},
        {"A//B/./C/", "a//b/./c/"},  // nothing but separators and case changes
        {"data/m/../X.dds", "data/m/../x.dds"},
        {"bad\xFFname", "bad\xEF\xBF\xBDname"},  // invalid UTF-8 becomes U+FFFD
    };
    for (const Case& c : cases)
        EXPECT_EQ(key(c.path).text(), c.text) << c.path;
}

// A lookup key is built in place for short paths of valid UTF-8 and falls back to a full key otherwise; either way
// it must be exactly the full key's canonical text, hash and component count.
TEST(ArchivePathKey, LookupKeysMatchFullKeys) {
    const std::string long_path = std::string(300, 'A') + "\\" + std::string(300, 'b') + "/./c/";
    for (std::string_view path : std::initializer_list<std::string_view>{
             "Data\\UI\\Main.XML", "", "/", "//a//b/", "./a", "/./A", "a/./b/.", ".", "./", "a/../B", "\xC3\x84RGER\\x",
             "bad\xFFname", std::string_view(long_path)}) {
        const kelvane_fpk::archive::ArchiveLookupKey lookup(path);
        const ArchiveKey full_key = key(path);
        const auto full = full_key.view();
        EXPECT_EQ(lookup.view().canonical, full.canonical) << path;
        EXPECT_EQ(lookup.view().hash, full.hash) << path;
        EXPECT_EQ(lookup.view().component_count, full.component_count) << path;
    }
}

// The tables probe linearly from a key's hash, so names that an archive chose to share the low bits of a fixed hash
// would make mounting quadratic in its entries. These 32 names did, in their low 16 bits, before the hash was seeded
// per process; now they scatter.
TEST(ArchivePathKey, NamesChosenToShareAHashSlotDoNot) {
    const std::string_view names[] = {
        "c000000980wth9js", "c00000091y9uh9js", "c0000009xdkxh9js", "c0000009eavxh9js", "c00000097o22h9js",
        "c0000009era3h9js", "c0000009tpq3h9js", "c0000009jd93h9js", "c0000009v2c4h9js", "c0000009yv74h9js",
        "c0000009au96h9js", "c0000009hzedi9js", "c0000009f9hdi9js", "c0000009o00di9js", "c0000009x3zfi9js",
        "c00000096bcgi9js", "c00000096hfgi9js", "c0000009ebbji9js", "c0000009skgji9js", "c0000009672ji9js",
        "c0000009pmoki9js", "c0000009erjni9js", "c0000009q95ni9js", "c0000009sepoi9js", "c0000009ufusi9js",
        "c0000009c5iui9js", "c0000009va3ui9js", "c000000973dvi9js", "c0000009yvmvi9js", "c00000098jtvi9js",
        "c0000009648vi9js", "c00000097ypwi9js",
    };
    std::vector<std::size_t> slots;
    for (std::string_view name : names)
        slots.push_back(key(name).hash() & 0xFFFF);
    std::sort(slots.begin(), slots.end());
    const auto distinct = static_cast<std::size_t>(std::unique(slots.begin(), slots.end()) - slots.begin());
    EXPECT_GT(distinct, std::size(names) / 2);
}

TEST(ArchivePathKey, ComparesComponentByComponent) {
    EXPECT_EQ(key("a/b"), key("a//b"));
    EXPECT_EQ(key("a/b"), key("a/./b"));
    EXPECT_EQ(key("a/b"), key("a/b/"));
    EXPECT_EQ(key("A\\B"), key("a/b"));
    EXPECT_NE(key("./a"), key("a"));  // a leading "." is a component
    EXPECT_NE(key("data/m/../x.dds"), key("data/x.dds"));
    EXPECT_NE(key("/a"), key("a"));
}

TEST(ArchivePathKey, OrdersPrefixesFirstAndComponentsAsBytes) {
    std::vector<ArchiveKey> keys = {key("b"), key("a.b"), key("a/b"), key("a"), key("a/b/c"), key("a-"), key("")};
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> texts;
    for (const auto& k : keys)
        texts.push_back(k.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"", "a", "a/b", "a/b/c", "a-", "a.b", "b"}));
}

TEST(ArchivePathKey, FileNamesAndExtensions) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> file_name;
        std::optional<std::string_view> extension;
    };
    const Case cases[] = {
        {"models/lion.TQB", "lion.TQB", "TQB"},
        {"scripts/.lua", ".lua", std::nullopt},
        {"readme", "readme", std::nullopt},
        {"archive.tar.gz", "archive.tar.gz", "gz"},
        {"a/b/", "b", std::nullopt},
        {"a\\b.x\\.", "b.x", "x"},
        {"name.", "name.", ""},
        {"a/..", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"/", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto name = archive_path_file_name(c.path);
        EXPECT_EQ(name, c.file_name) << c.path;
        EXPECT_EQ(name ? file_name_extension(*name) : std::nullopt, c.extension) << c.path;
    }
}

TEST(ArchivePathKey, FoldersComponentsAndAncestry) {
    EXPECT_EQ(key("data/ui/a.xml").folder(), key("data/ui"));
    EXPECT_EQ(key("a.xml").folder(), key(""));
    EXPECT_FALSE(key("").parent().has_value());
    EXPECT_FALSE(key("/").parent().has_value());
    EXPECT_EQ(key("/a").parent(), key("/"));

    EXPECT_EQ(key("").component_count(), 0u);
    EXPECT_EQ(key("/").component_count(), 1u);  // a lone separator is a root component, not the root key
    EXPECT_EQ(key("a//b/").component_count(), 2u);
    EXPECT_EQ(key("/a/b").component_count(), 3u);

    EXPECT_TRUE(key("b/c").starts_with(key("b")));
    EXPECT_FALSE(key("bc").starts_with(key("b")));
    EXPECT_TRUE(key("b").starts_with(key("")));

    EXPECT_EQ(key("data/ui").join(key("b.xml")).text(), "data/ui/b.xml");
    EXPECT_EQ(key("").join(key("b.xml")).text(), "b.xml");
    EXPECT_EQ(key("data").join(key("/x")).text(), "/x");
    EXPECT_EQ(key("x").with_appended_extension("dds").text(), "x.dds");
}

}  // namespace
