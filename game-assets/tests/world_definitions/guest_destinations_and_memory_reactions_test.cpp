// Destination weights and memory reactions of authored guest types, one record per element.
#include "game-assets/world_definitions/lower/guest_destinations_and_memory_reactions.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using parsed_source_fixture::parse;
using P = GuestDestinationPurpose;
using M = GuestMemoryKind;
using N = GuestNeedKind;

TEST(GuestDestinationWeightTest, ReadsPurposeWeightNeedAndRadius) {
    const std::pair<std::string_view, GuestDestinationWeight> cases[] = {
        {"<destination purpose='Food'/>", {P::Food, 0, N::Social, 0, 0}},
        {"<destinationWeight>show</destinationWeight>", {P::Show, 0, N::Social, 0, 0}},
        {"<destination purpose=' RESTROOM '/>", {P::Restroom, 0, N::Social, 0, 0}},
        {"<destination kind='rest' need='energy'/>", {P::Rest, 0, N::Energy, 0, 0}},
        {"<destination purpose='tour' need='bathroom' weight='-5' minimumNeed='300' radius='150'/>",
         {P::Tour, -5, N::Restroom, 300, 150}},
        {"<destination purpose='view' radiusCm='20' radius='150' weight='0'/>", {P::View, 0, N::Social, 0, 20}},
    };
    for (const auto& [xml, expected] : cases) {
        const auto document = parse(xml);
        const auto lowered = lower_guest_destination_weight(document.root);
        ASSERT_TRUE(lowered) << xml << ": " << lowered.error().display();
        EXPECT_EQ(*lowered, expected) << xml;
    }
}

TEST(GuestMemoryReactionTest, ReadsKindDeltasAndRetention) {
    const std::pair<std::string_view, GuestMemoryReaction> cases[] = {
        {"<reaction kind='Crowding' satisfactionDelta='-20' retentionTicks='3600'/>", {M::Crowding, -20, 0, 3600}},
        {"<memoryReaction memory='AnimalView' educationDelta='5'/>", {M::AnimalView, 0, 5, 0}},
        {"<reaction>tour</reaction>", {M::Tour, 0, 0, 0}},
    };
    for (const auto& [xml, expected] : cases) {
        const auto document = parse(xml);
        const auto lowered = lower_guest_memory_reaction(document.root);
        ASSERT_TRUE(lowered) << xml << ": " << lowered.error().display();
        EXPECT_EQ(*lowered, expected) << xml;
    }
}

TEST(GuestDestinationAndMemoryTest, FailuresCarryThePlaceholderPath) {
    const std::pair<std::string_view, std::string_view> destinations[] = {
        {"<destination weight='1'/>", "missing required child field purpose"},
        {"<destination purpose='zoo'/>", "unknown guest purpose zoo"},
        {"<destination purpose='animal view'/>", "unknown guest purpose animal view"},
        {"<destination purpose='food' weight='40000'/>", "invalid child field weight: 40000"},
        {"<destination purpose='food' need='happiness'/>", "unknown guest need happiness"},
        {"<destination purpose='food' minimumNeed='-1'/>", "invalid child field minimumNeed: -1"},
        {"<destination purpose='food' radius='far'/>", "invalid child field radiusCm: far"},
    };
    for (const auto& [xml, message] : destinations) {
        const auto lowered = lower_guest_destination_weight(parse(xml).root);
        ASSERT_FALSE(lowered) << xml;
        EXPECT_EQ(lowered.error().display(), "<world-definition-document>:0..0: " + std::string(message));
    }
    const std::pair<std::string_view, std::string_view> reactions[] = {
        {"<reaction satisfactionDelta='1'/>", "missing required child field kind"},
        {"<reaction memory='queue'/>", "unknown guest memory queue"},
        {"<reaction kind='litter' satisfactionDelta='40000'/>", "invalid child field satisfactionDelta: 40000"},
        {"<reaction kind='litter' educationDelta='x'/>", "invalid child field educationDelta: x"},
        {"<reaction kind='litter' retentionTicks='-1'/>", "invalid child field retentionTicks: -1"},
    };
    for (const auto& [xml, message] : reactions) {
        const auto lowered = lower_guest_memory_reaction(parse(xml).root);
        ASSERT_FALSE(lowered) << xml;
        EXPECT_EQ(lowered.error().display(), "<world-definition-document>:0..0: " + std::string(message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
