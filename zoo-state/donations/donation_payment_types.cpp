#include "zoo-state/donations/donation_payment_types.hpp"

#include <algorithm>
#include <limits>

namespace kelvane_zoo_state::donations {

bool add_donation_category_amount(std::vector<DonationCategoryTotalEntry>& entries, const DonationCategoryKey& category,
                                  std::int64_t amount_cents) {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const DonationCategoryTotalEntry& e) { return e.category == category; });
    if (entry == entries.end()) {
        entries.push_back({category, amount_cents, 1});
        return true;
    }
    std::int64_t total = 0;
    if (__builtin_add_overflow(entry->total_cents, amount_cents, &total) ||
        entry->donation_count == std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    entry->total_cents = total;
    ++entry->donation_count;
    return true;
}

}  // namespace kelvane_zoo_state::donations
