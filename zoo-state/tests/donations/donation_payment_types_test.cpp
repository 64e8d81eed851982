#include "zoo-state/donations/donation_payment_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::donations {
namespace {

constexpr std::int64_t kMaxCents = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCents = std::numeric_limits<std::int64_t>::min();
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

DonationCategoryKey key(std::uint8_t last) {
    DonationCategoryKey k{};
    k[0] = 0xC0;
    k[15] = last;
    return k;
}

TEST(AddDonationCategoryAmount, FirstDonationCreatesTheEntry) {
    std::vector<DonationCategoryTotalEntry> entries;
    ASSERT_TRUE(add_donation_category_amount(entries, key(1), 150));
    EXPECT_EQ(entries, (std::vector<DonationCategoryTotalEntry>{{key(1), 150, 1}}));
}

TEST(AddDonationCategoryAmount, SumsPerCategoryInFirstRecordedOrder) {
    std::vector<DonationCategoryTotalEntry> entries;
    ASSERT_TRUE(add_donation_category_amount(entries, key(9), 150));
    ASSERT_TRUE(add_donation_category_amount(entries, key(2), 75));
    ASSERT_TRUE(add_donation_category_amount(entries, key(9), 250));
    ASSERT_TRUE(add_donation_category_amount(entries, key(5), 10));
    EXPECT_EQ(entries, (std::vector<DonationCategoryTotalEntry>{{key(9), 400, 2}, {key(2), 75, 1}, {key(5), 10, 1}}));
}

TEST(AddDonationCategoryAmount, RefusesWhatWouldOverflowAndKeepsTheEntry) {
    struct Case {
        std::string name;
        DonationCategoryTotalEntry stored;
        std::int64_t amount;
        bool recorded;
        DonationCategoryTotalEntry after;
    };
    const std::vector<Case> cases = {
        {"total at the largest value plus one cent", {key(1), kMaxCents, 4}, 1, false, {key(1), kMaxCents, 4}},
        {"total reaching the largest value", {key(1), kMaxCents - 5, 4}, 5, true, {key(1), kMaxCents, 5}},
        {"negative amount below the smallest value", {key(1), kMinCents, 4}, -1, false, {key(1), kMinCents, 4}},
        {"negative amount taken as passed", {key(1), 100, 4}, -30, true, {key(1), 70, 5}},
        {"count at its largest", {key(1), 10, kMaxCount}, 1, false, {key(1), 10, kMaxCount}},
        {"count one below its largest", {key(1), 10, kMaxCount - 1}, 1, true, {key(1), 11, kMaxCount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DonationCategoryTotalEntry> entries = {{key(7), 3, 1}, c.stored};
        EXPECT_EQ(add_donation_category_amount(entries, key(1), c.amount), c.recorded);
        EXPECT_EQ(entries, (std::vector<DonationCategoryTotalEntry>{{key(7), 3, 1}, c.after}));
    }
}

TEST(AddDonationCategoryAmount, KeysDifferingInAnyByteAreDistinctCategories) {
    DonationCategoryKey first = key(1);
    DonationCategoryKey second = first;
    second[0] ^= 0x01;
    std::vector<DonationCategoryTotalEntry> entries;
    ASSERT_TRUE(add_donation_category_amount(entries, first, 1));
    ASSERT_TRUE(add_donation_category_amount(entries, second, 2));
    EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
}  // namespace kelvane_zoo_state::donations
