#include "zoo-state/economy/authored_transaction_amount.hpp"

#include <cmath>

namespace kelvane_zoo_state::economy {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

// An amount in cents to whole cents, halves away from zero; none for an amount that is negative, not finite or does
// not fit.
std::optional<std::int64_t> whole_cents(double exact_cents) {
    if (!std::isfinite(exact_cents))
        return std::nullopt;
    const double cents = std::round(exact_cents);
    if (cents < 0.0 || !(cents < 9223372036854775808.0))  // -0 compares equal to 0 and passes
        return std::nullopt;
    return static_cast<std::int64_t>(cents);
}

}  // namespace

std::optional<std::int64_t> authored_destroy_transaction_amount_cents(std::span<const AuthoredTransaction> transactions,
                                                                      std::int64_t price_cents) {
    const auto destroy_key = stable_id_from_name("destroy");
    const AuthoredTransaction* destroy = nullptr;
    for (const AuthoredTransaction& transaction : transactions) {
        if (transaction.name_key == destroy_key) {
            destroy = &transaction;
            break;
        }
    }
    if (!destroy)
        return 0;
    if (destroy->transaction_type != AuthoredTransactionType::Credit)
        return std::nullopt;

    switch (destroy->cost_type) {
        case TransactionCostType::Set:
            if (destroy->cost_choices.empty())
                return whole_cents(static_cast<double>(destroy->cost) * 100.0);
            if (destroy->cost_index >= destroy->cost_choices.size())
                return std::nullopt;
            return whole_cents(static_cast<double>(destroy->cost_choices[destroy->cost_index]) * 100.0);
        case TransactionCostType::Parent:
            // The parent's price is already whole cents; going through dollars would only lose precision.
            if (price_cents < 0)
                return std::nullopt;
            return price_cents;
        case TransactionCostType::PercentOfParent:
            // cost% of the price, scaled in cents directly so that exact halves stay exact.
            return whole_cents(static_cast<double>(destroy->cost) * static_cast<double>(price_cents) / 100.0);
        case TransactionCostType::Random:
            if (destroy->min_cost >= destroy->max_cost)
                return whole_cents(static_cast<double>(destroy->min_cost) * 100.0);
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::int64_t> definition_price_cents(std::optional<std::int64_t> object_definition_price,
                                                   std::optional<std::int64_t> placeable_definition_price) {
    return object_definition_price ? object_definition_price : placeable_definition_price;
}

}  // namespace kelvane_zoo_state::economy
