// The relative source path and the archive lookup key.
#include "game-assets/source_document/path.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_assets::source_document {
namespace {

TEST(SourcePathTest, RelativePathResolvesSeparatorsDotsAndKeepsCase) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\\b/./../c", "a/c"},
        {"/a//b/", "a/b"},
        {"../a", "a"},
        {"a/../..", ""},
        {"A/./B", "A/B"},
        {"a/.../b", "a/.../b"},
        {" a /.x", " a /.x"},
        {"", ""},
        {"a/b/../../c/d", "c/d"},
        {"\\\\server\\x", "server/x"},
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(normalize_relative_source_path(path), relative) << path;
}

TEST(SourcePathTest, LookupKeyLowerCasesAsciiAndResolvesNothing) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Entities\\Units\\Lion.XML", "entities/units/lion.xml"},
        {"./a", "./a"},
        {"/a", "/a"},
        {"\xC3\x89t\xC3\xA9/A", "\xC3\x89t\xC3\xA9/a"},
        {"bad\xFFname", "bad\xEF\xBF\xBDname"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(normalized_source_path_string(path), key) << path;
    EXPECT_EQ(normalized_source_path_string(OrderedSourceDocument{"UI\\Main.xml", {}, SourceDocumentKind::Xml}),
              "ui/main.xml");
}

}  // namespace
}  // namespace kelvane_game_assets::source_document
