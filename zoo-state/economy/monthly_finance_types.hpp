// The zoo's per-month money and visitor totals behind the finance panels and graphs, and the check that rebuilds
// them from the month records of a saved zoo.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvane_zoo_state::economy {

// One month of finance figures; money in cents.
struct MonthlyFinanceRecord {
    std::int64_t opening_cash = 0;
    std::int64_t closing_cash = 0;
    std::int64_t income = 0;
    std::int64_t expenses = 0;  // a positive amount
    std::int64_t admissions = 0;
    std::int64_t rewards = 0;
    std::int64_t donations = 0;
    std::int64_t food_and_drink_sales = 0;
    std::int64_t income_figure_5 = 0;
    std::int64_t gift_sales = 0;
    std::int64_t animal_adoptions = 0;
    std::int64_t expense_figure_8 = 0;
    std::int64_t construction = 0;
    std::int64_t research = 0;
    std::int64_t staff = 0;
    std::int64_t expense_figure_12 = 0;
    std::uint32_t month_number = 0;
    std::int32_t guests_present = 0;
    std::int32_t visitors = 0;

    bool operator==(const MonthlyFinanceRecord&) const = default;
};

inline constexpr std::size_t kMonthlyFinanceHistoryMonths = 120;

// Resource: the last 120 months in a ring; when full, entering a month overwrites the oldest.
struct MonthlyFinanceHistory {
    std::array<MonthlyFinanceRecord, kMonthlyFinanceHistoryMonths> months{};
    std::uint64_t head = 0;  // ring index of the oldest record
    std::uint64_t len = 0;   // the current month sits at (head + len - 1) % 120
    std::int64_t lifetime_income = 0;
    std::int64_t lifetime_expenses = 0;
    std::int64_t lifetime_donations = 0;
    std::int64_t lifetime_visitors = 0;
    std::uint32_t entered_month = 0;  // year * 12 + (month - 1)
    bool month_entered = false;

    bool operator==(const MonthlyFinanceHistory&) const = default;
};

// Rebuilds the history from saved month records (oldest first) when they are consistent; returns false and leaves
// `out` untouched otherwise, so the caller can treat the saved section as corrupt.
bool validate_monthly_history_records(MonthlyFinanceHistory& out, std::span<const MonthlyFinanceRecord> records,
                                      std::uint32_t entered_month, std::int64_t lifetime_income,
                                      std::int64_t lifetime_expenses, std::int64_t lifetime_donations,
                                      std::int64_t lifetime_visitors, bool month_entered);

}  // namespace kelvane_zoo_state::economy
