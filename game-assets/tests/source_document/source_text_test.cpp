// Compact shared texts: inline up to 23 bytes, one shared block beyond, value semantics throughout.
#include "game-assets/source_document/source_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelvane_game_assets::source_document {
namespace {

TEST(SourceTextTest, KeepsShortTextsInlineAndSharesLongOnes) {
    for (const std::size_t length : {0u, 1u, 22u, 23u, 24u, 1000u}) {
        const std::string value(length, 'x');
        const SourceText text(value);
        EXPECT_EQ(text.view(), value);
        EXPECT_EQ(text.is_shared(), length > SourceText::kInlineCapacity) << length;
        const SourceText copy = text;
        EXPECT_EQ(copy, text);
        EXPECT_EQ(copy.data() == text.data(), text.is_shared()) << length;
    }
    EXPECT_EQ(sizeof(SourceText), 24u);
}

TEST(SourceTextTest, AssignmentAndMovesKeepValuesAndReleaseBlocks) {
    const std::string long_a(40, 'a');
    const std::string long_b(50, 'b');
    SourceText a(long_a);
    SourceText b(long_b);
    SourceText c = a;
    c = b;  // drops one share of a's block
    EXPECT_EQ(a, long_a);
    EXPECT_EQ(c, long_b);
    c = c;  // NOLINT: self-assignment keeps the value
    EXPECT_EQ(c, long_b);
    SourceText moved = std::move(a);
    EXPECT_EQ(moved, long_a);
    EXPECT_TRUE(a.empty());  // NOLINT: a moved-from text is empty
    moved = SourceText("short");
    EXPECT_EQ(moved, "short");
    EXPECT_LT(SourceText("a"), SourceText("b"));
}

TEST(SourceTextTest, CopiesMayBeDroppedOnOtherThreads) {
    const SourceText shared(std::string(64, 's'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([copy = shared] {
            std::vector<SourceText> copies(1000, copy);
            EXPECT_EQ(copies.back().size(), 64u);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.view(), std::string(64, 's'));
}

}  // namespace
}  // namespace kelvane_game_assets::source_document
