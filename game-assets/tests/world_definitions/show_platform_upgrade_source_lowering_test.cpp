// The show platform's four upgrade prices from its transaction elements, their cent conversion and errors.
#include "game-assets/world_definitions/lower/show_platform_upgrade_source_lowering.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using namespace kelvane_game_assets::world_definitions::lower;
using parsed_source_fixture::parse;

constexpr const char* kPath = "Entities/Objects/Buildings/AI/ShowPlatform_MM.xml";

tl::expected<ShowPlatformUpgradeCosts, std::string> collect(const std::string& body) {
    const auto document = parse("<entity>" + body + "</entity>", kPath);
    ShowPlatformUpgradeCosts costs;
    const auto collected = collect_show_platform_upgrade_costs(document, document.root, costs);
    if (!collected)
        return tl::unexpected(collected.error().message);
    return costs;
}

std::string transaction(const std::string& name, const std::string& cost) {
    return "<FATransaction name='" + name + "' cost='" + cost + "'/>";
}

TEST(ShowPlatformUpgradeCosts, CentsRoundedHalfAwayFromZero) {
    const std::pair<std::string, std::int64_t> cases[] = {
        {"1250", 125'000},
        {"19.995", 2'000},
        {"0.125", 13},
        {"0.004", 0},
        {"+5", 500},
        {"1e3", 100'000},
        {"92233720368547758.07", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [cost, cents] : cases) {
        const auto costs = collect(transaction("purchasecanopy", cost));
        ASSERT_TRUE(costs.has_value()) << cost << ": " << costs.error();
        EXPECT_EQ(costs->purchase_canopy_cents, cents) << cost;
    }
}

TEST(ShowPlatformUpgradeCosts, Errors) {
    const std::pair<std::string, std::string> cases[] = {
        {"<FATransaction name='selltv'/>", "show-platform upgrade transaction is missing cost"},
        {transaction("selltv", "0"), "show-platform upgrade cost exceeds positive stored cents"},
        {transaction("selltv", "-5"), "show-platform upgrade cost exceeds positive stored cents"},
        {transaction("selltv", "inf"), "show-platform upgrade cost exceeds positive stored cents"},
        {transaction("selltv", "nan"), "show-platform upgrade cost exceeds positive stored cents"},
        {transaction("selltv", "1e17"), "show-platform upgrade cost exceeds positive stored cents"},
        {transaction("selltv", "1,250"), "invalid show-platform upgrade transaction cost 1,250"},
        {transaction("selltv", " 5"), "invalid show-platform upgrade transaction cost  5"},
        {transaction("selltv", "5f"), "invalid show-platform upgrade transaction cost 5f"},
    };
    for (const auto& [body, message] : cases) {
        const auto costs = collect(body);
        ASSERT_FALSE(costs.has_value()) << body;
        EXPECT_EQ(costs.error(), message) << body;
    }
    const auto document = parse(std::string("<entity><a>") + transaction("purchasetv", "x") + "</a></entity>", kPath);
    ShowPlatformUpgradeCosts costs;
    const auto collected = collect_show_platform_upgrade_costs(document, document.root, costs);
    ASSERT_FALSE(collected.has_value());
    EXPECT_EQ(collected.error().path, "entities/objects/buildings/ai/showplatform_mm.xml");
    const auto& nested = *document.root.child_elements().begin()->child_elements().begin();
    EXPECT_EQ(collected.error().span, nested.span);
}

TEST(ShowPlatformUpgradeCosts, NamesNestingAndOrder) {
    // Names compare in source-key form (trimmed, lower-cased, nothing else dropped); attribute names loosely; a
    // transaction of an unknown name or without a name is passed over even without a cost; the later of two
    // transactions of one name wins.
    const auto filled = collect(
        "<deep><deeper>" + transaction(" PurchaseTV ", "1") + "<FATRANSACTION NAME='purchasecanopy' Cost='2'/>" +
        transaction("purchase_canopy", "x") + "<fa_transaction name='selltv' cost='x'/><FATransaction/>" +
        "<FATransaction name='unknown'/></deeper></deep>" + transaction("purchasecanopy", "3") +
        transaction("selltv", "4"));
    ASSERT_TRUE(filled.has_value()) << filled.error();
    EXPECT_EQ(*filled, (ShowPlatformUpgradeCosts{300, std::nullopt, 100, 400}));
}

TEST(ShowPlatformUpgradeCosts, TheRecordNeedsAllFour) {
    using kelvane_game_data::stable_id::stable_id_from_name;
    EXPECT_FALSE(show_platform_upgrades_from_costs(ShowPlatformUpgradeCosts{1, 2, 3, std::nullopt}).has_value());
    EXPECT_EQ(show_platform_upgrades_from_costs(ShowPlatformUpgradeCosts{50'000, 25'000, 120'000, 60'000}),
              (ShowPlatformUpgrades{stable_id_from_name("Canopy"), DefinitionId{}, stable_id_from_name("BigScreenTV"),
                                    stable_id_from_name("node_trick"), 50'000, 25'000, 120'000, 60'000}));
}

}  // namespace
