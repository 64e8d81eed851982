// The economy transactions of an object definition and its declared types: defaults, words, amounts, flags,
// repeated names, chains and each failure.
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;

// A definition "shop" whose economy component holds the given transactions.
std::string shop_with(std::string_view transactions) {
    return fmt::format("<def id='shop'><FAEconomyComponent>{}</FAEconomyComponent></def>", transactions);
}

tl::expected<std::vector<AuthoredTransaction>, WorldDefinitionLoweringError> lower_shop(std::string_view transactions) {
    const SourceSet set({{"entities/shop.xml", shop_with(transactions)}});
    return lower_economy_component_transactions(set.definition("shop"));
}

TEST(EconomyTransactionsTest, DefaultsAndEveryFieldRead) {
    const auto records = lower_shop(
        "<FATransaction name='Buy'/>"
        "<TQGTransaction name='upkeep' type='credit' costType='%parent' period='monthly' costChoice=' 10 20  30 '"
        " costIndex='+2' category=' Food ' cost='1.5f' minCost='-2' maxCost='3' costStep='0.25' frequency='-3'"
        " aggregate='No' trackOnParent='YES' target='  ' nextTransaction='buy'/>"
        "<other name='ignored' type='bogus'/>");
    ASSERT_TRUE(records) << records.error().display();
    AuthoredTransaction buy;
    buy.transaction_id = stable_id_from_name("buy");
    AuthoredTransaction upkeep;
    upkeep.transaction_id = stable_id_from_name("upkeep");
    upkeep.transaction_type = TransactionType::Credit;
    upkeep.cost_type = TransactionCostType::PercentOfParent;
    upkeep.period = TransactionPeriod::Monthly;
    upkeep.cost_choices = {10.0F, 20.0F, 30.0F};
    upkeep.cost_index = 2;
    upkeep.category_id = stable_id_from_name("food");
    upkeep.cost = 1.5F;
    upkeep.min_cost = -2.0F;
    upkeep.max_cost = 3.0F;
    upkeep.cost_step = 0.25F;
    upkeep.frequency = -3;
    upkeep.aggregate = false;
    upkeep.next_transaction_id = stable_id_from_name("buy");
    EXPECT_EQ(*records, (std::vector{buy, upkeep}));
}

TEST(EconomyTransactionsTest, WordsAndNumbersOfEachField) {
    struct Case {
        std::string_view attributes;
        std::function<bool(const AuthoredTransaction&)> holds;
    };
    const Case cases[] = {
        {"type='setCash'", [](const auto& t) { return t.transaction_type == TransactionType::SetCash; }},
        {"type='removeUser'", [](const auto& t) { return t.transaction_type == TransactionType::RemoveUser; }},
        {"costType='random'", [](const auto& t) { return t.cost_type == TransactionCostType::Random; }},
        {"period='yearly'", [](const auto& t) { return t.period == TransactionPeriod::Yearly; }},
        {"costIndex='7'", [](const auto& t) { return t.cost_index == 7 && t.cost_choices.empty(); }},
        {"costIndex='18446744073709551615'", [](const auto& t) { return t.cost_index == UINT64_MAX; }},
        {"costChoice='' costIndex='4'", [](const auto& t) { return t.cost_choices.empty(); }},
        {"category='   '", [](const auto& t) { return t.category_id == stable_id_from_name(""); }},
        {"frequency='-2147483648'", [](const auto& t) { return t.frequency == INT32_MIN; }},
        {"frequency='+12'", [](const auto& t) { return t.frequency == 12; }},
        {"aggregate='0' trackOnParent='false'", [](const auto& t) { return !t.aggregate && !t.track_on_parent; }},
        {"target='Gift Shop'", [](const auto& t) { return t.target_id == stable_id_from_name("gift shop"); }},
    };
    for (const auto& [attributes, holds] : cases) {
        const auto records = lower_shop(fmt::format("<FATransaction name='sell' {}/>", attributes));
        ASSERT_TRUE(records) << attributes << ": " << records.error().display();
        ASSERT_EQ(records->size(), 1u) << attributes;
        EXPECT_TRUE(holds(records->front())) << attributes;
    }
}

TEST(EconomyTransactionsTest, EachFailureBlamesTheDefinitionElement) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<FATransaction cost='1'/>", "transaction has no name"},
        {"<FATransaction name='sell' type='Debit'/>", "unmapped transaction type Debit"},
        {"<FATransaction name='sell' type=' debit'/>", "unmapped transaction type  debit"},
        {"<FATransaction name='sell' costType='percent'/>", "unmapped transaction costType percent"},
        {"<FATransaction name='sell' period='weekly'/>", "unmapped transaction period weekly"},
        {"<FATransaction name='sell' costChoice='10;20'/>", "invalid transaction costChoice"},
        {"<FATransaction name='sell' costChoice='10 inf'/>", "invalid transaction costChoice"},
        {"<FATransaction name='sell' costIndex='-1'/>", "invalid transaction costIndex"},
        {"<FATransaction name='sell' costIndex=''/>", "invalid transaction costIndex"},
        {"<FATransaction name='sell' costIndex='+'/>", "invalid transaction costIndex"},
        {"<FATransaction name='sell' costIndex=' 1'/>", "invalid transaction costIndex"},
        {"<FATransaction name='sell' costIndex='18446744073709551616'/>", "invalid transaction costIndex"},
        {"<FATransaction name='sell' costChoice='1 2 3' costIndex='3'/>", "transaction costIndex exceeds costChoice"},
        {"<FATransaction name='Sell' cost='x'/>", "invalid transaction Sell cost"},
        {"<FATransaction name='sell' maxCost='1e39'/>", "invalid transaction sell maxCost"},
        {"<FATransaction name='sell' frequency='1.5'/>", "invalid transaction frequency"},
        {"<FATransaction name='sell' frequency=''/>", "invalid transaction frequency"},
        {"<FATransaction name='sell' frequency='+-3'/>", "invalid transaction frequency"},
        {"<FATransaction name='sell' frequency='2147483648'/>", "invalid transaction frequency"},
        {"<FATransaction name='sell' aggregate='maybe'/>", "invalid transaction sell aggregate"},
        {"<FATransaction name='sell' trackOnParent='2'/>", "invalid transaction sell trackOnParent"},
        {"<FATransaction name='a' nextTransaction='c'/>", "transaction chain references missing operation"},
        {"<FATransaction name='a' nextTransaction='b'/><FATransaction name='b' nextTransaction='A'/>",
         "transaction chain contains a cycle"},
        {"<FATransaction name='a' nextTransaction='a'/>", "transaction chain contains a cycle"},
        {"<FATransaction name='a' nextTransaction='b'/><FATransaction name='b' nextTransaction='c'/>"
         "<FATransaction name='c' nextTransaction='b'/>",
         "transaction chain contains a cycle"},
        // The later element carries the attributes of the name, but the nameless one still fails.
        {"<FATransaction/><FATransaction name='sell' cost='1'/>", "transaction has no name"},
    };
    for (const auto& [transactions, message] : cases) {
        const SourceSet set({{"entities/shop.xml", shop_with(transactions)}});
        const SourceDefinition& shop = set.definition("shop");
        const auto records = lower_economy_component_transactions(shop);
        ASSERT_FALSE(records) << transactions;
        EXPECT_EQ(records.error(),
                  (WorldDefinitionLoweringError{"entities/shop.xml", std::string(message), shop.element().span}))
            << transactions;
    }
}

TEST(EconomyTransactionsTest, RepeatedNamesKeepTheFirstPlaceAndFillMissingAttributesFromLaterElements) {
    const SourceSet set({
        {"entities/stall.xml",
         "<def id='stall'><types><vendor/></types><FAEconomyComponent>"
         "<FATransaction name='buy' period='once'/><FATransaction name='Buy Food' cost='2'/>"
         "<FATransaction name='buy_food' cost='3' period='daily'/>"
         "</FAEconomyComponent></def>"},
        {"entities/vendor.xml",
         "<def id='vendor'><FAEconomyComponent><FATransaction name='BUY' cost='9' period='yearly'/>"
         "<FATransaction name='restock' cost='4'/></FAEconomyComponent></def>"},
    });
    const auto records = lower_economy_component_transactions(set.definition("stall"));
    ASSERT_TRUE(records) << records.error().display();
    ASSERT_EQ(records->size(), 4u);
    const std::tuple<std::string_view, float, TransactionPeriod> expected[] = {
        {"buy", 9.0F, TransactionPeriod::Once},
        {"buy food", 2.0F, TransactionPeriod::Daily},
        {"buy_food", 2.0F, TransactionPeriod::Daily},
        {"restock", 4.0F, TransactionPeriod::Demand},
    };
    for (std::size_t i = 0; i < records->size(); ++i) {
        const auto& [key, cost, period] = expected[i];
        EXPECT_EQ((*records)[i].transaction_id, stable_id_from_name(key)) << i;
        EXPECT_EQ((*records)[i].cost, cost) << key;
        EXPECT_EQ((*records)[i].period, period) << key;
    }
}

TEST(EconomyTransactionsTest, NoComponentOrNoTransactionsGivesAnEmptyList) {
    for (const std::string_view text :
         {"<def id='shop'/>", "<def id='shop'><FAEconomyComponent cost='3'><other/></FAEconomyComponent></def>"}) {
        const SourceSet set({{"entities/shop.xml", text}});
        const auto records = lower_economy_component_transactions(set.definition("shop"));
        ASSERT_TRUE(records) << text;
        EXPECT_TRUE(records->empty()) << text;
    }
}

TEST(EconomyTransactionsTest, ALongChainIsAcceptedAndItsClosingCycleFound) {
    constexpr int kLinks = 5000;
    std::string chain;
    for (int i = 0; i < kLinks; ++i)
        chain += fmt::format("<FATransaction name='t{}' nextTransaction='t{}'/>", i, i + 1);
    const auto ends = lower_shop(chain + fmt::format("<FATransaction name='t{}'/>", kLinks));
    ASSERT_TRUE(ends) << ends.error().display();
    EXPECT_EQ(ends->size(), kLinks + 1u);
    const auto loops = lower_shop(chain + fmt::format("<FATransaction name='t{}' nextTransaction='t0'/>", kLinks));
    ASSERT_FALSE(loops);
    EXPECT_EQ(loops.error().message, "transaction chain contains a cycle");
}

TEST(EconomyTransactionsTest, ManyNamesThatMatchLooselyShareTheirAttributesWithoutRescanningThem) {
    // Names such as 't-_-' and 't__-' are distinct records whose attributes are all looked up among one another.
    constexpr int kBits = 13;
    constexpr int kNames = 1 << kBits;
    std::string transactions;
    for (int i = 0; i < kNames; ++i) {
        std::string name = "t";
        for (int bit = kBits - 1; bit >= 0; --bit)
            name.push_back(((i >> bit) & 1) != 0 ? '-' : '_');
        transactions += fmt::format("<FATransaction name='{}'{}/>", name,
                                    i == 0 ? " type='credit'" : (i == kNames - 1 ? " cost='7'" : ""));
    }
    const auto records = lower_shop(transactions);
    ASSERT_TRUE(records) << records.error().display();
    ASSERT_EQ(records->size(), static_cast<std::size_t>(kNames));
    EXPECT_EQ(records->front().transaction_id, stable_id_from_name("t_____________"));
    EXPECT_EQ(records->back().transaction_id, stable_id_from_name("t-------------"));
    for (const AuthoredTransaction& record : *records) {
        ASSERT_EQ(record.transaction_type, TransactionType::Credit);
        ASSERT_EQ(record.cost, 7.0F);
    }
}

TEST(EconomyTransactionsTest, LooselyMatchingNamesShareOneCostChoiceList) {
    // Every record of the 1024 names reads the 4096 choices of the first element; one list serves them all, so the
    // records grow with the names and the choices, not with their product.
    constexpr int kBits = 10;
    std::string choices;
    for (int i = 0; i < 4096; ++i)
        choices += fmt::format("{} ", i);
    std::string transactions;
    for (int i = 0; i < (1 << kBits); ++i) {
        std::string name = "t";
        for (int bit = kBits - 1; bit >= 0; --bit)
            name.push_back(((i >> bit) & 1) != 0 ? '-' : '_');
        transactions += fmt::format("<FATransaction name='{}'{}/>", name,
                                    i == 0 ? fmt::format(" costChoice='{}' costIndex='4095'", choices) : "");
    }
    const auto records = lower_shop(transactions);
    ASSERT_TRUE(records) << records.error().display();
    const std::span<const float> shared = records->front().cost_choices.values();
    ASSERT_EQ(shared.size(), 4096u);
    EXPECT_EQ(shared.back(), 4095.0F);
    for (const AuthoredTransaction& record : *records) {
        ASSERT_EQ(record.cost_choices.values().data(), shared.data());
        ASSERT_EQ(record.cost_index, 4095u);
    }
    // Equal in meaning: a list of the same values built apart compares equal, another list does not.
    AuthoredTransaction copy = records->back();
    copy.cost_choices = std::vector<float>(shared.begin(), shared.end());
    EXPECT_EQ(copy, records->back());
    copy.cost_choices = {1.0F, 2.0F};
    EXPECT_NE(copy, records->back());
    EXPECT_EQ(TransactionCostChoices{}, TransactionCostChoices(std::vector<float>{}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
