// The seats of transport vehicle binders: view limits, emote bands, animation states and the failures in order.
#include "game-assets/world_definitions/lower/transportation_and_tour_definition_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::VehicleSeatAnimationState;
using kelvane_game_assets::world_definitions::VehicleSeatEmoteBand;
using kelvane_game_data::stable_id::stable_id_from_source_key;

constexpr std::string_view kViewLimit = "<ViewLimit LeftForward='10' LeftBack='-20' RightForward='30' RightBack='40'/>";
constexpr std::string_view kEmotes = "<emoteSets><Cheer min='0.5' max='1'/></emoteSets>";
constexpr std::string_view kStates = "<animStates><State StateName='Sit' LeftBack='15'/></animStates>";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_vehicle(const std::string& data) {
    LoweringSourceSet set(
        {{"vehicles/train.xml", "<TQTypedBinder id='Train'><types><vehicle/></types>" + data + "</TQTypedBinder>"}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_transport_vehicle_seats(set.definition("train"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

std::string seat(std::string_view inside, std::string_view attributes = "") {
    return "<Seat " + std::string(attributes) + ">" + std::string(inside) + "</Seat>";
}

TEST(VehicleSeatLowering, EverySeatChildIsOneSeat) {
    const std::string full = std::string(kViewLimit) + std::string(kEmotes) + std::string(kStates);
    const auto fragment = lower_vehicle("<FAAIVehicleData>" + seat(full) + "<Wheel/>" +
                                        seat(full, "isBackFacing='Yes'") + "</FAAIVehicleData>");
    ASSERT_TRUE(fragment) << fragment.error().display();
    ASSERT_EQ(fragment->vehicle_seats.size(), 2u);
    const auto& second = fragment->vehicle_seats[1];
    EXPECT_EQ(second.seat_index, 1);
    EXPECT_EQ(second.id, stable_id_from_source_key("train:seat:1"));
    EXPECT_EQ(second.vehicle, stable_id_from_source_key("train"));
    EXPECT_TRUE(second.is_back_facing);
    EXPECT_FALSE(fragment->vehicle_seats[0].is_back_facing);
    EXPECT_EQ(second.view_limit_left_back, -20);
    EXPECT_EQ(second.view_limit_right_back, 40);
    EXPECT_EQ(second.emote_score_bands,
              (std::vector<VehicleSeatEmoteBand>{{stable_id_from_source_key("cheer"), 0.5F, 1.0F}}));
    EXPECT_EQ(second.animation_states, (std::vector<VehicleSeatAnimationState>{{"Sit", {0, 15, 0, 0}, 2}}));
}

TEST(VehicleSeatLowering, ABinderWithoutVehicleDataHasNoSeats) {
    const auto fragment = lower_vehicle("<Other/>");
    ASSERT_TRUE(fragment);
    EXPECT_TRUE(fragment->vehicle_seats.empty());
}

TEST(VehicleSeatLowering, FailuresInReadingOrder) {
    struct Case {
        std::string seat;
        std::string message;
    };
    const std::string limit(kViewLimit);
    const std::string emotes(kEmotes);
    const std::string states(kStates);
    const Case cases[] = {
        {emotes + states, "vehicle seat is missing ViewLimit"},
        {limit + states, "vehicle seat is missing emoteSets"},
        {limit + "<emoteSets/>", "vehicle seat has no authored emote score bands"},
        {limit + "<emoteSets><Cheer min='1'/></emoteSets>" + states, "missing required child field max"},
        {limit + emotes, "vehicle seat is missing animStates"},
        {limit + emotes + "<animStates><Pose StateName='x'/></animStates>",
         "vehicle seat has no authored animation states"},
        {limit + emotes + "<animStates><State LeftBack='1'/></animStates>", "missing required child field StateName"},
        {limit + emotes + "<animStates><State StateName='x' RightForward='12.5'/></animStates>",
         "invalid vehicle seat angle RightForward: 12.5"},
        {"<ViewLimit LeftForward='1' LeftBack='2' RightForward='3'/>" + emotes + states,
         "missing required child field RightBack"},
    };
    for (const Case& test : cases) {
        const auto fragment = lower_vehicle("<FAAIVehicleData>" + seat(test.seat) + "</FAAIVehicleData>");
        ASSERT_FALSE(fragment) << test.seat;
        EXPECT_EQ(fragment.error().message, test.message) << test.seat;
    }
}

}  // namespace
}  // namespace lowering_test
