// Asset paths: parsing of source, path and label, the normalisation rules, refusals, extensions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "engine/asset/asset_path.hpp"

namespace {

using engine::AssetPath;
using Kind = engine::AssetPathError::Kind;

struct Parsed {
    std::string text;
    std::string source;
    std::string path;
    std::optional<std::string> label;
};

TEST(AssetPath, ParsesAndNormalises) {
    const Parsed cases[] = {
        {"a/b.txt", "", "a/b.txt", std::nullopt},
        {"a\\b.txt", "", "a/b.txt", std::nullopt},
        {"a//b/./c.txt", "", "a/b/c.txt", std::nullopt},
        {"a/../b.txt", "", "b.txt", std::nullopt},
        {"a/b/", "", "a/b", std::nullopt},
        {"Textures/Rock.DDS", "", "Textures/Rock.DDS", std::nullopt},
        {"mods://x/y.png", "mods", "x/y.png", std::nullopt},
        {"scene.gltf#Mesh0", "", "scene.gltf", "Mesh0"},
        {"scene.gltf#Mesh0/Primitive1", "", "scene.gltf", "Mesh0/Primitive1"},
        {"a.txt#b#c", "", "a.txt", "b#c"},
        {"my-src.v2://a/./../b.txt#x", "my-src.v2", "b.txt", "x"},
        {"dir/c:x", "", "dir/c:x", std::nullopt},
    };
    for (const Parsed& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = AssetPath::parse(c.text);
        ASSERT_TRUE(p.has_value()) << p.error().message();
        EXPECT_EQ(p->source().name(), c.source);
        EXPECT_EQ(p->source().is_default(), c.source.empty());
        EXPECT_EQ(p->path(), c.path);
        EXPECT_EQ(p->label(), c.label);
    }
}

TEST(AssetPath, RefusesMalformedText) {
    const std::pair<std::string, Kind> cases[] = {
        {"", Kind::Empty},
        {".", Kind::Empty},
        {"a/..", Kind::Empty},
        {"mods://", Kind::Empty},
        {"../x.txt", Kind::EscapesRoot},
        {"a/../../x.txt", Kind::EscapesRoot},
        {"/etc/passwd", Kind::Absolute},
        {"\\x.txt", Kind::Absolute},
        {"\\\\server\\share\\x.txt", Kind::Absolute},
        {"c:/x.txt", Kind::Absolute},
        {"C:x.txt", Kind::Absolute},
        {"://x.txt", Kind::InvalidSource},
        {"a b://x.txt", Kind::InvalidSource},
        {"x.txt#", Kind::EmptyLabel},
        {std::string("a\0b.txt", 7), Kind::InvalidCharacter},
    };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text);
        auto p = AssetPath::parse(text);
        ASSERT_FALSE(p.has_value()) << p->to_string();
        EXPECT_EQ(p.error().kind, kind);
        EXPECT_EQ(p.error().text, text);
        EXPECT_FALSE(p.error().message().empty());
    }
}

TEST(AssetPath, Extension) {
    const std::pair<std::string, std::string> cases[] = {
        {"a/b.txt", "txt"}, {"a/.hidden", ""},          {"a/notes.", ""},       {"x.tar.gz", "gz"},
        {"a.dir/file", ""}, {"models/Lion.NIF", "NIF"}, {"s.gltf#m.x", "gltf"},
    };
    for (const auto& [text, extension] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AssetPath::parse(text)->extension(), extension);
    }
}

TEST(AssetPath, SpellingsOfOneFileAreOneKey) {
    auto a = AssetPath::parse("dir\\sub/../file.txt").value();
    auto b = AssetPath::parse("dir//./file.txt").value();
    EXPECT_EQ(a, b);
    std::unordered_set<AssetPath> set{a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_NE(a, AssetPath::parse("other://dir/file.txt").value());
    EXPECT_NE(a, AssetPath::parse("dir/file.txt#x").value());
    EXPECT_EQ(a.with_label("x"), AssetPath::parse("dir/file.txt#x").value());
    EXPECT_EQ(AssetPath::parse("dir/file.txt#x")->without_label(), a);
}

TEST(AssetPath, PrintsItsNormalForm) {
    for (const char* text : {"a/b.txt", "mods://a/b.txt", "mods://a/b.txt#Mesh0", "a.txt#x"}) {
        auto p = AssetPath::parse(text).value();
        EXPECT_EQ(p.to_string(), text);
        EXPECT_EQ(AssetPath::parse(p.to_string()).value(), p);
    }
    EXPECT_EQ(AssetPath::parse("mods://a\\..\\b.txt")->to_string(), "mods://b.txt");
}

TEST(AssetPath, NormalizesRelativePathsOnTheirOwn) {
    EXPECT_EQ(AssetPath::normalize_relative("").value(), "");
    EXPECT_EQ(AssetPath::normalize_relative("a/..").value(), "");
    EXPECT_EQ(AssetPath::normalize_relative("a\\b\\").value(), "a/b");
    EXPECT_EQ(AssetPath::normalize_relative("..").error().kind, Kind::EscapesRoot);
    EXPECT_EQ(AssetPath::normalize_relative("d:").error().kind, Kind::Absolute);
}

}  // namespace
