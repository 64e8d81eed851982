// Finding faces: the embedded face, the sans-serif binding, installed families and the fallbacks for fonts that
// are missing or unreadable.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/text/font_collection.hpp"
#include "testing/logging/log_capture.hpp"

namespace engine {
namespace {

struct FamilyCase {
    FontWeight weight;
    bool italic;
};

TEST(FontCollectionTest, EmbeddedFaceIsComicNeueWithoutInstalledFonts) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const FaceId id = fonts.resolve(FontFamily::named("comic neue"), FontWeight::Normal, false);
    EXPECT_EQ(fonts.face(id).family(), "Comic Neue");
    EXPECT_FALSE(fonts.face(id).italic());
    EXPECT_TRUE(fonts.has_family("COMIC NEUE"));
    EXPECT_FALSE(embedded_comic_neue().empty());
}

TEST(FontCollectionTest, ClosestFaceServesAWeightTheFamilyLacks) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const FaceId regular = fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Normal, false);
    EXPECT_EQ(fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Bold, true), regular);
}

TEST(FontCollectionTest, SansSerifFallsBackToTheEmbeddedFaceWithOneWarning) {
    kelvane_testing::logging::LogCapture logs;
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const FaceId id = fonts.resolve(FontFamily::sans_serif(), FontWeight::Normal, false);
    fonts.resolve(FontFamily::sans_serif(), FontWeight::Bold, false);
    EXPECT_EQ(fonts.face(id).family(), "Comic Neue");
    EXPECT_EQ(fonts.generic_family_name(GenericFamily::SansSerif), "Comic Neue");
    EXPECT_EQ(logs.count("no installed sans-serif font; using the embedded face"), 1u);
}

TEST(FontCollectionTest, UnknownFamilyFallsBackToSansSerifAndWarnsOnce) {
    kelvane_testing::logging::LogCapture logs;
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const FaceId sans = fonts.resolve(FontFamily::sans_serif(), FontWeight::Normal, false);
    EXPECT_EQ(fonts.resolve(FontFamily::named("No Such Family"), FontWeight::Normal, false), sans);
    EXPECT_EQ(fonts.resolve(FontFamily::named("no such family"), FontWeight::Normal, false), sans);
    EXPECT_EQ(logs.count("font family not found; using the sans-serif family", "family", "No Such Family"), 1u);
    EXPECT_FALSE(fonts.has_family("No Such Family"));
}

TEST(FontCollectionTest, UnreadableBytesAreRefused) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {0x00, 0x01, 0x00, 0x00},
        std::vector<std::uint8_t>(4096, 0xAB),
    };
    for (const auto& bytes : cases) {
        auto added = fonts.add_font(bytes);
        ASSERT_FALSE(added.has_value());
        EXPECT_EQ(added.error(), FontError::UnreadableFont);
    }
    EXPECT_EQ(fonts.face_count(), 1u);
}

TEST(FontCollectionTest, AddedFontIsFoundByItsOwnFamilyName) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    std::span<const std::uint8_t> bytes = embedded_comic_neue();
    auto added = fonts.add_font(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(added.has_value());
    ASSERT_EQ(added->size(), 1u);
    EXPECT_EQ(fonts.face(added->front()).family(), "Comic Neue");
}

TEST(FontCollectionTest, BindingSansSerifToAnUnknownFamilyKeepsTheBinding) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    auto bound = fonts.bind_generic(GenericFamily::SansSerif, "Missing Sans");
    ASSERT_FALSE(bound.has_value());
    EXPECT_EQ(bound.error(), FontError::FamilyNotFound);
    ASSERT_TRUE(fonts.bind_generic(GenericFamily::SansSerif, "comic neue").has_value());
    EXPECT_EQ(fonts.generic_family_name(GenericFamily::SansSerif), "comic neue");
    EXPECT_EQ(fonts.face(fonts.resolve(FontFamily::sans_serif(), FontWeight::Normal, false)).family(), "Comic Neue");
}

// The machine's fonts come from scripts/bootstrap: Liberation Sans is installed, Arial may be.
TEST(FontCollectionTest, SansSerifPrefersArialThenLiberationSans) {
    FontCollection fonts;
    ASSERT_TRUE(fonts.has_family("Liberation Sans"));
    const std::string expected = fonts.has_family("Arial") ? "Arial" : "Liberation Sans";
    EXPECT_EQ(fonts.generic_family_name(GenericFamily::SansSerif), expected);
    const FaceId regular = fonts.resolve(FontFamily::sans_serif(), FontWeight::Normal, false);
    EXPECT_EQ(fonts.face(regular).family(), expected);
    EXPECT_EQ(fonts.face(regular).weight(), FontWeight::Normal);
}

TEST(FontCollectionTest, InstalledFamilyGivesItsBoldAndItalicFaces) {
    FontCollection fonts;
    const FamilyCase cases[] = {
        {FontWeight::Normal, false},
        {FontWeight::Bold, false},
        {FontWeight::Normal, true},
        {FontWeight::Bold, true},
    };
    for (const auto& [weight, italic] : cases) {
        const FontFace& face = fonts.face(fonts.resolve(FontFamily::named("Liberation Sans"), weight, italic));
        EXPECT_EQ(face.family(), "Liberation Sans");
        EXPECT_EQ(face.weight(), weight);
        EXPECT_EQ(face.italic(), italic);
    }
    // The same request again reuses the loaded face.
    const std::size_t loaded = fonts.face_count();
    fonts.resolve(FontFamily::named("Liberation Sans"), FontWeight::Bold, true);
    EXPECT_EQ(fonts.face_count(), loaded);
}

TEST(FontCollectionTest, AddedFaceWinsOverAnInstalledOneOfTheSameFamily) {
    FontCollection fonts;
    const FaceId id = fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Normal, false);
    EXPECT_EQ(id, 0u);  // the embedded face, added first
}

}  // namespace
}  // namespace engine
