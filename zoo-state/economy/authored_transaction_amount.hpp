// The fixed amount an object definition's authored "destroy" transaction pays back, and the price of a definition;
// money in cents.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_zoo_state::economy {

enum class TransactionCostType : std::uint8_t {
    Set = 0,              // "set"
    Parent = 1,           // "parent"
    PercentOfParent = 2,  // "%parent"
    Random = 3,           // "random"
};

enum class AuthoredTransactionType : std::uint8_t {
    Debit = 0,       // "debit"
    Credit = 1,      // "credit"
    SetCash = 2,     // "setCash"
    AddUser = 3,     // "addUser"
    RemoveUser = 4,  // "removeUser"
};

// One entry of an object definition's transaction list, reduced to the fields the amount reads (the lowered entry
// also carries period, step, chaining and others).
struct AuthoredTransaction {
    std::vector<float> cost_choices;  // "costChoice", may be empty
    kelvane_game_data::stable_id::StableId name_key;
    std::uint64_t cost_index = 0;  // into `cost_choices`
    float cost = 0.0f;             // dollars, or a percentage for PercentOfParent
    float min_cost = 0.0f;         // dollars
    float max_cost = 0.0f;         // dollars
    TransactionCostType cost_type = TransactionCostType::Set;
    AuthoredTransactionType transaction_type = AuthoredTransactionType::Debit;
};

// The refund of removing an object of a definition with these transactions and this `price`: 0 without a
// "destroy" transaction; none when that transaction has no fixed, non-negative amount that fits in cents (not a
// credit, an index past the choice table, a real random range, not finite, negative or too large).
std::optional<std::int64_t> authored_destroy_transaction_amount_cents(std::span<const AuthoredTransaction> transactions,
                                                                      std::int64_t price_cents);

// The price of a definition id: the object definition's when one has the id, else the placeable definition's, else
// none. Takes the prices the two definition lookups found (none for no definition).
std::optional<std::int64_t> definition_price_cents(std::optional<std::int64_t> object_definition_price,
                                                   std::optional<std::int64_t> placeable_definition_price);

}  // namespace kelvane_zoo_state::economy
