#include "zoo-state/economy/authored_transaction_amount.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_zoo_state::economy {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

AuthoredTransaction credit(const char* name, TransactionCostType cost_type) {
    AuthoredTransaction t;
    t.name_key = stable_id_from_name(name);
    t.cost_type = cost_type;
    t.transaction_type = AuthoredTransactionType::Credit;
    return t;
}

TEST(AuthoredDestroyAmount, FixedAmountsByCostRule) {
    using Cost = TransactionCostType;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        Cost cost_type;
        float cost = 0.0f;
        std::vector<float> choices = {};
        std::uint64_t index = 0;
        float min_cost = 0.0f;
        float max_cost = 0.0f;
        std::int64_t price = 0;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {.name = "set", .cost_type = Cost::Set, .cost = 12.5f, .expected = 1250},
        // 12.345f is slightly above 12.345, so the widened value rounds up.
        {.name = "set widened", .cost_type = Cost::Set, .cost = 12.345f, .expected = 1235},
        {.name = "set negative", .cost_type = Cost::Set, .cost = -1.0f, .expected = std::nullopt},
        {.name = "set tiny negative", .cost_type = Cost::Set, .cost = -0.004f, .expected = 0},
        {.name = "set negative zero", .cost_type = Cost::Set, .cost = -0.0f, .expected = 0},
        {.name = "set infinite", .cost_type = Cost::Set, .cost = inf, .expected = std::nullopt},
        {.name = "set nan", .cost_type = Cost::Set, .cost = nan, .expected = std::nullopt},
        {.name = "set too large", .cost_type = Cost::Set, .cost = 1e18f, .expected = std::nullopt},
        {.name = "set largest fitting", .cost_type = Cost::Set, .cost = 9e16f, .expected = 9000000030559436800},
        {.name = "choice", .cost_type = Cost::Set, .cost = 99.0f, .choices = {1.0f, 2.5f}, .index = 1, .expected = 250},
        {.name = "choice past end",
         .cost_type = Cost::Set,
         .choices = {1.0f, 2.5f},
         .index = 2,
         .expected = std::nullopt},
        {.name = "parent", .cost_type = Cost::Parent, .price = 12345, .expected = 12345},
        {.name = "parent large",
         .cost_type = Cost::Parent,
         .price = std::numeric_limits<std::int64_t>::max(),
         .expected = std::numeric_limits<std::int64_t>::max()},
        {.name = "parent negative", .cost_type = Cost::Parent, .price = -1, .expected = std::nullopt},
        // 6172.5 cents goes away from zero.
        {.name = "percent", .cost_type = Cost::PercentOfParent, .cost = 50.0f, .price = 12345, .expected = 6173},
        {.name = "percent of negative",
         .cost_type = Cost::PercentOfParent,
         .cost = 50.0f,
         .price = -200,
         .expected = std::nullopt},
        {.name = "percent overflow",
         .cost_type = Cost::PercentOfParent,
         .cost = 200.0f,
         .price = std::numeric_limits<std::int64_t>::max(),
         .expected = std::nullopt},
        {.name = "random one value", .cost_type = Cost::Random, .min_cost = 10.0f, .max_cost = 10.0f, .expected = 1000},
        {.name = "random inverted", .cost_type = Cost::Random, .min_cost = 10.0f, .max_cost = 5.0f, .expected = 1000},
        {.name = "random range",
         .cost_type = Cost::Random,
         .min_cost = 10.0f,
         .max_cost = 20.0f,
         .expected = std::nullopt},
    };
    for (const Case& c : cases) {
        AuthoredTransaction t = credit("destroy", c.cost_type);
        t.cost = c.cost;
        t.cost_choices = c.choices;
        t.cost_index = c.index;
        t.min_cost = c.min_cost;
        t.max_cost = c.max_cost;
        EXPECT_EQ(authored_destroy_transaction_amount_cents({&t, 1}, c.price), c.expected) << c.name;
    }
}

TEST(AuthoredDestroyAmount, PicksTheFirstDestroyCredit) {
    AuthoredTransaction buy = credit("buy", TransactionCostType::Set);
    buy.cost = 7.0f;
    AuthoredTransaction destroy = credit("destroy", TransactionCostType::Set);
    destroy.cost = 3.0f;
    AuthoredTransaction second_destroy = destroy;
    second_destroy.cost = 9.0f;

    // No destroy transaction refunds nothing, which is an amount, not a failure.
    EXPECT_EQ(authored_destroy_transaction_amount_cents({}, 500), 0);
    EXPECT_EQ(authored_destroy_transaction_amount_cents(std::vector{buy}, 500), 0);
    EXPECT_EQ(authored_destroy_transaction_amount_cents(std::vector{buy, destroy, second_destroy}, 500), 300);

    for (AuthoredTransactionType type : {AuthoredTransactionType::Debit, AuthoredTransactionType::SetCash,
                                         AuthoredTransactionType::AddUser, AuthoredTransactionType::RemoveUser}) {
        AuthoredTransaction debit = destroy;
        debit.transaction_type = type;
        EXPECT_EQ(authored_destroy_transaction_amount_cents(std::vector{debit, destroy}, 500), std::nullopt)
            << static_cast<int>(type);
    }
}

TEST(DefinitionPrice, ObjectDefinitionOutranksPlaceable) {
    EXPECT_EQ(definition_price_cents(1200, 800), 1200);
    EXPECT_EQ(definition_price_cents(std::nullopt, 800), 800);
    EXPECT_EQ(definition_price_cents(0, 800), 0);
    EXPECT_EQ(definition_price_cents(std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kelvane_zoo_state::economy
