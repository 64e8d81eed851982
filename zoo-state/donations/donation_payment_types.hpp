// Running donation totals per donation category, kept by the donation settlement.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelvane_zoo_state::donations {

// A donation category, compared as its 16 raw bytes.
using DonationCategoryKey = std::array<std::uint8_t, 16>;

struct DonationCategoryTotalEntry {
    DonationCategoryKey category{};
    std::int64_t total_cents = 0;
    std::uint32_t donation_count = 0;

    bool operator==(const DonationCategoryTotalEntry&) const = default;
};

// Component: at most one entry per category, in the order each category was first recorded.
struct DonationCategoryTotals {
    std::vector<DonationCategoryTotalEntry> entries;
};

// Records one donation of `amount_cents` under `category`. Returns false, leaving the list as it was, when the
// category's total or count would overflow. The amount's sign is not checked.
bool add_donation_category_amount(std::vector<DonationCategoryTotalEntry>& entries, const DonationCategoryKey& category,
                                  std::int64_t amount_cents);

}  // namespace kelvane_zoo_state::donations
