// Facility records of classic commerce buildings from their sale transaction and service containers.
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/commerce_building_facility.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::AuthoredTransaction;
using kelvane_game_assets::world_definitions::FacilityServiceKind;
using kelvane_game_assets::world_definitions::InteractionSlotRecord;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

AuthoredTransaction sale(std::string_view category, float cost, std::vector<float> choices = {},
                         std::uint64_t index = 0) {
    AuthoredTransaction transaction;
    transaction.transaction_id = stable_id_from_name("buy_item");
    transaction.category_id = stable_id_from_name(category);
    transaction.cost = cost;
    transaction.cost_choices = std::move(choices);
    transaction.cost_index = index;
    return transaction;
}

InteractionSlotRecord slot(std::string_view binder, std::uint8_t capacity, bool queue = false) {
    InteractionSlotRecord record;
    record.binder_id = stable_id_from_name(binder);
    record.capacity = capacity;
    record.queue = queue;
    return record;
}

struct Outcome {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

Outcome lower_commerce(const std::vector<InteractionSlotRecord>& slots,
                       const std::vector<AuthoredTransaction>& transactions, std::string_view flag = "1") {
    LoweringSourceSet set(
        {{"entities/kiosk.xml", "<TQTypedBinder id='kiosk'><TQAIEntityDataShared b_CommerceBuilding='" +
                                    std::string(flag) + "'/></TQTypedBinder>"}});
    Outcome outcome;
    outcome.result = lower_commerce_building_facility(set.definition("kiosk"), slots, transactions, outcome.fragment);
    return outcome;
}

TEST(CommerceBuildingFacility, CapacityOfTheOneServiceContainerAndThePrice) {
    const auto outcome = lower_commerce(
        {slot("use_kiosk", 2), slot("use_kiosk", 3), slot("use_kiosk", 9, true), slot("use_stand", 0), slot("seat", 4)},
        {sale("concessions_food_drink", 1.0F, {1.5F, 2.0F, 2.5F}, 1), sale("concessions_gifts", 9.0F)});
    ASSERT_TRUE(outcome.result) << outcome.result.error().display();
    ASSERT_EQ(outcome.fragment.facilities.size(), 1u);
    const auto& record = outcome.fragment.facilities[0];
    EXPECT_EQ(record.id, stable_id_from_source_key("facility/kiosk"));
    EXPECT_EQ(record.secondary_id, stable_id_from_source_key("kiosk"));
    EXPECT_EQ(record.capacity, 5);
    EXPECT_EQ(record.fee_cents, 200);
    EXPECT_EQ(record.service_kind, FacilityServiceKind::Food);
    EXPECT_FALSE(record.service_enabled);
    EXPECT_EQ(record.service_ticks, 0u);

    const auto gift = lower_commerce({}, {sale("concessions_gifts", 4.25F)});
    ASSERT_TRUE(gift.result);
    EXPECT_EQ(gift.fragment.facilities.at(0).service_kind, FacilityServiceKind::Gift);
    EXPECT_EQ(gift.fragment.facilities.at(0).capacity, 0);
    EXPECT_EQ(gift.fragment.facilities.at(0).fee_cents, 425);

    std::vector<InteractionSlotRecord> many(300, slot("use_ride", 255));
    const auto saturated = lower_commerce(many, {sale("concessions_gifts", 1.0F)});
    ASSERT_TRUE(saturated.result);
    EXPECT_EQ(saturated.fragment.facilities.at(0).capacity, 65535);
}

TEST(CommerceBuildingFacility, PassedOverWithoutTheFlagOrASale) {
    EXPECT_TRUE(lower_commerce({}, {sale("concessions_gifts", 1.0F)}, "0").fragment.facilities.empty());
    AuthoredTransaction other = sale("concessions_gifts", 1.0F);
    other.transaction_id = stable_id_from_name("upkeep");
    const auto no_sale = lower_commerce({}, {other});
    ASSERT_TRUE(no_sale.result);
    EXPECT_TRUE(no_sale.fragment.facilities.empty());
}

TEST(CommerceBuildingFacility, Failures) {
    struct Case {
        std::vector<InteractionSlotRecord> slots;
        std::vector<AuthoredTransaction> transactions;
        std::string message;
    };
    const Case cases[] = {
        {{slot("use_cart", 1), slot("use_stand", 1)},
         {sale("concessions_gifts", 1.0F)},
         "commerce building has more than one distinct guest service container; the relevant service capacity is "
         "ambiguous"},
        {{},
         {sale("concessions_gifts", 1.0F, {1.5F, 2.0F, 2.5F}, 3)},
         "commerce sale price index is absent from the authored cost choices"},
        {{},
         {sale("tickets", 1.0F)},
         "commerce building sells through unmapped transaction category " +
             kelvane_game_data::stable_id::stable_id_to_hex(stable_id_from_name("tickets"))},
        {{}, {sale("concessions_gifts", 3e7F)}, "money value exceeds stored cents"},
    };
    for (const Case& c : cases) {
        const auto outcome = lower_commerce(c.slots, c.transactions);
        ASSERT_FALSE(outcome.result) << c.message;
        EXPECT_EQ(outcome.result.error().message, c.message);
        EXPECT_EQ(outcome.result.error().path, "entities/kiosk.xml");
        EXPECT_TRUE(outcome.fragment.facilities.empty());
    }
}

}  // namespace
}  // namespace lowering_test
