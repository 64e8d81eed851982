// Facility definition documents into facility service records.
#include "game-assets/world_definitions/lower/facility_service_records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::FacilityServiceKind;
using kelvane_game_assets::world_definitions::FacilityServiceRecord;
using kelvane_game_assets::world_definitions::StaffRoleKind;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<FacilityServiceRecord, WorldDefinitionLoweringError> lower_facility(
    std::string_view attributes, std::string_view base_attributes = "") {
    LoweringSourceSet set(
        {{"facilities/base.xml", "<facility id='base' " + std::string(base_attributes) + "/>"},
         {"facilities/stand.xml", "<facility id='stand' extends='base' " + std::string(attributes) + "/>"}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_facility_service_record(set.definition("stand"), fragment); !lowered) {
        EXPECT_TRUE(fragment.facilities.empty());
        return tl::unexpected(lowered.error());
    }
    EXPECT_EQ(fragment.facilities.size(), 1u);
    return fragment.facilities.at(0);
}

TEST(FacilityServiceRecords, OnlyAServiceWordGivesTheDefaults) {
    const auto record = lower_facility("service=' FOOD '");
    ASSERT_TRUE(record) << record.error().display();
    FacilityServiceRecord expected;
    expected.id = stable_id_from_source_key("stand");
    EXPECT_EQ(*record, expected);
    EXPECT_TRUE(record->service_enabled);
    EXPECT_EQ(record->required_staff_kind, StaffRoleKind::None);
}

TEST(FacilityServiceRecords, EveryField) {
    const auto record = lower_facility(
        "object='Entities/Stand' facilityType='Gift' useDurationTicks='120' fee='2.5' "
        "requiredStaff='Keeper' inventoryCapacity='40' inventoryUnitsPerService='2' "
        "inventoryRestockPerZooDay='10'",
        "maxGuests='4'");
    ASSERT_TRUE(record) << record.error().display();
    EXPECT_EQ(record->secondary_id, stable_id_from_source_key("entities/stand"));
    EXPECT_EQ(record->service_kind, FacilityServiceKind::Gift);
    EXPECT_EQ(record->service_ticks, 120u);
    EXPECT_EQ(record->fee_cents, 250);
    EXPECT_EQ(record->capacity, 4);
    EXPECT_EQ(record->required_staff_kind, StaffRoleKind::Keeper);
    EXPECT_EQ(record->inventory_capacity, 40);
    EXPECT_EQ(record->inventory_units_per_service, 2);
    EXPECT_EQ(record->inventory_restock_per_zoo_day, 10);

    const auto blank_object = lower_facility("service='toilet' object=' ' priceCents='2147483647'");
    ASSERT_TRUE(blank_object) << blank_object.error().display();
    EXPECT_EQ(blank_object->secondary_id, DefinitionId{});
    EXPECT_EQ(blank_object->fee_cents, 2147483647);
}

TEST(FacilityServiceRecords, Failures) {
    struct Case {
        std::string_view attributes;
        std::string_view message;
        std::string_view path;
    };
    const Case cases[] = {
        {"capacity='3'", "missing required typed field service", "facilities/stand.xml"},
        {"service='shop'", "unknown service kind shop", "<world-definition-document>"},
        {"service='food' maxGuests='70000'", "invalid capacity: 70000", "facilities/stand.xml"},
        {"service='food' serviceTicks='-1'", "invalid serviceTicks: -1", "facilities/stand.xml"},
        {"service='food' priceCents='2147483648'", "money value exceeds stored cents", "facilities/stand.xml"},
        {"service='food' staffing='vet'", "unknown staff kind vet", "<world-definition-document>"},
        {"service='food' inventoryCapacity='lots'", "invalid inventoryCapacity: lots", "facilities/stand.xml"},
    };
    for (const Case& c : cases) {
        const auto record = lower_facility(c.attributes);
        ASSERT_FALSE(record) << c.attributes;
        EXPECT_EQ(record.error().message, c.message);
        EXPECT_EQ(record.error().path, c.path);
    }
}

}  // namespace
}  // namespace lowering_test
