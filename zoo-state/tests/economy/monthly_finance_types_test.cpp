#include "zoo-state/economy/monthly_finance_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::economy {
namespace {

// n consecutive months from `first_month`, each opening with the previous month's closing cash.
std::vector<MonthlyFinanceRecord> linked_months(std::size_t n, std::uint32_t first_month = 7) {
    std::vector<MonthlyFinanceRecord> months(n);
    std::int64_t cash = 50'000;
    for (std::size_t i = 0; i < n; ++i) {
        MonthlyFinanceRecord& m = months[i];
        m.month_number = first_month + static_cast<std::uint32_t>(i);
        m.opening_cash = cash;
        m.income = 1'200;
        m.donations = 200;
        m.admissions = 1'000;
        m.expenses = 700;
        m.guests_present = 4;
        m.visitors = 9;
        cash += m.income - m.expenses;
        m.closing_cash = cash;
    }
    return months;
}

struct Case {
    std::string name;
    std::function<void(std::vector<MonthlyFinanceRecord>&)> edit;
    std::size_t months;
    bool month_entered;
    bool accepted;
    std::int64_t lifetime_income = 10'000;
    std::int64_t lifetime_donations = 500;
};

TEST(ValidateMonthlyHistoryRecords, AcceptsOnlyConsistentRecords) {
    const auto none = [](std::vector<MonthlyFinanceRecord>&) {};
    const std::vector<Case> cases = {
        {"no records, flag false", none, 0, false, true},
        {"no records, flag true", none, 0, true, false},
        {"records, flag false", none, 3, false, false},
        {"120 records fill the ring", none, 120, true, true},
        {"121 records", none, 121, true, false},
        {"months 7, 8, 9", none, 3, true, true},
        {"months 7, 8, 10", [](auto& m) { m[2].month_number = 10; }, 3, true, false},
        {"cash link broken", [](auto& m) { m[1].opening_cash += 1; }, 3, true, false},
        {"month number at its largest before another",
         [](auto& m) {
             m[0].month_number = std::numeric_limits<std::uint32_t>::max();
             m[1].month_number = 0;  // would be the wrapped successor
         },
         2, true, false},
        {"donations above income", [](auto& m) { m[1].donations = m[1].income + 1; }, 3, true, false},
        {"negative opening and closing cash",
         [](auto& m) {
             m[0].opening_cash = -5'000;
             m[0].closing_cash = -4'500;
             m[1].opening_cash = -4'500;
         },
         2, true, true},
        {"negative expense figure", [](auto& m) { m[0].expense_figure_12 = -1; }, 1, true, false},
        {"negative research", [](auto& m) { m[0].research = -1; }, 1, true, false},
        {"visitors below guests present",
         [](auto& m) {
             m[0].visitors = 5;
             m[0].guests_present = 6;
         },
         1, true, false},
        {"negative guests present",
         [](auto& m) {
             m[0].guests_present = -1;
             m[0].visitors = 0;
         },
         1, true, false},
        {"lifetime donations above lifetime income", none, 1, true, false, 100, 101},
        {"negative lifetime income", none, 1, true, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto records = linked_months(c.months);
        c.edit(records);
        MonthlyFinanceHistory history;
        history.lifetime_visitors = 77;  // a marker: a refused restore must leave the output untouched
        const MonthlyFinanceHistory before = history;

        const bool accepted = validate_monthly_history_records(history, records, 2'411, c.lifetime_income, 9'000,
                                                               c.lifetime_donations, 321, c.month_entered);

        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) {
            EXPECT_EQ(history, before);
            continue;
        }
        EXPECT_EQ(history.head, 0u);
        EXPECT_EQ(history.len, records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(history.months[i], records[i]) << i;
        for (std::size_t i = records.size(); i < kMonthlyFinanceHistoryMonths; ++i) {
            EXPECT_EQ(history.months[i], MonthlyFinanceRecord{}) << i;
        }
        EXPECT_EQ(history.lifetime_income, c.lifetime_income);
        EXPECT_EQ(history.lifetime_expenses, 9'000);
        EXPECT_EQ(history.lifetime_donations, c.lifetime_donations);
        EXPECT_EQ(history.lifetime_visitors, 321);
        EXPECT_EQ(history.entered_month, 2'411u);
        EXPECT_EQ(history.month_entered, c.month_entered);
    }
}

TEST(ValidateMonthlyHistoryRecords, RestoreReplacesAWrappedRing) {
    MonthlyFinanceHistory history;
    history.head = 117;
    history.len = 120;
    history.months[5].income = 99;
    const auto records = linked_months(2);

    ASSERT_TRUE(validate_monthly_history_records(history, records, 30, 0, 0, 0, 0, true));

    EXPECT_EQ(history.head, 0u);
    EXPECT_EQ(history.len, 2u);
    EXPECT_EQ(history.months[5], MonthlyFinanceRecord{});
}

}  // namespace
}  // namespace kelvane_zoo_state::economy
