#include "zoo-state/economy/monthly_finance_types.hpp"

#include <limits>

namespace kelvane_zoo_state::economy {
namespace {

bool months_link(const MonthlyFinanceRecord& earlier, const MonthlyFinanceRecord& later) {
    return earlier.month_number != std::numeric_limits<std::uint32_t>::max() &&
           later.month_number == earlier.month_number + 1 && later.opening_cash == earlier.closing_cash;
}

bool record_totals_consistent(const MonthlyFinanceRecord& r) {
    const std::int64_t totals[] = {r.income,
                                   r.expenses,
                                   r.admissions,
                                   r.rewards,
                                   r.donations,
                                   r.food_and_drink_sales,
                                   r.income_figure_5,
                                   r.gift_sales,
                                   r.animal_adoptions,
                                   r.expense_figure_8,
                                   r.construction,
                                   r.research,
                                   r.staff,
                                   r.expense_figure_12};
    for (std::int64_t total : totals) {
        if (total < 0)
            return false;
    }
    return r.donations <= r.income && r.guests_present >= 0 && r.visitors >= r.guests_present;
}

}  // namespace

bool validate_monthly_history_records(MonthlyFinanceHistory& out, std::span<const MonthlyFinanceRecord> records,
                                      std::uint32_t entered_month, std::int64_t lifetime_income,
                                      std::int64_t lifetime_expenses, std::int64_t lifetime_donations,
                                      std::int64_t lifetime_visitors, bool month_entered) {
    if (records.size() > kMonthlyFinanceHistoryMonths || month_entered != !records.empty())
        return false;
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (!months_link(records[i - 1], records[i]))
            return false;
    }
    for (const MonthlyFinanceRecord& record : records) {
        if (!record_totals_consistent(record))
            return false;
    }
    if (lifetime_income < 0 || lifetime_expenses < 0 || lifetime_donations < 0 || lifetime_visitors < 0 ||
        lifetime_donations > lifetime_income) {
        return false;
    }

    MonthlyFinanceHistory rebuilt;
    for (std::size_t i = 0; i < records.size(); ++i)
        rebuilt.months[i] = records[i];
    rebuilt.head = 0;
    rebuilt.len = records.size();
    rebuilt.lifetime_income = lifetime_income;
    rebuilt.lifetime_expenses = lifetime_expenses;
    rebuilt.lifetime_donations = lifetime_donations;
    rebuilt.lifetime_visitors = lifetime_visitors;
    rebuilt.entered_month = entered_month;
    rebuilt.month_entered = month_entered;
    out = rebuilt;
    return true;
}

}  // namespace kelvane_zoo_state::economy
