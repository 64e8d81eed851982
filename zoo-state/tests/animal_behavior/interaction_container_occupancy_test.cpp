#include "zoo-state/animal_behavior/interaction_container_occupancy.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_zoo_state::animal_behavior {
namespace {

engine::Entity entity(std::uint32_t index) {
    return engine::Entity{index, 1};
}

const engine::Entity kA = entity(100);
const engine::Entity kB = entity(101);
const engine::Entity kFirst = entity(1);
const engine::Entity kSecond = entity(2);
const engine::Entity kThird = entity(3);

using Claims = std::vector<InteractionContainerClaim>;

Claims claims_of(const InteractionContainerOccupancy& occupancy, engine::Entity container) {
    const auto claims = iter_interaction_container_occupants(occupancy, container);
    return Claims(claims.begin(), claims.end());
}

TEST(ClaimInteractionContainerSlot, RefusesOnlyByCapacity) {
    struct Case {
        std::string name;
        std::uint8_t capacity;
        std::vector<bool> granted;  // for kFirst, kSecond, kThird in turn
    };
    const std::vector<Case> cases = {
        {"capacity two takes the first two", 2, {true, true, false}},
        {"capacity one takes the first", 1, {true, false, false}},
        {"capacity zero always refuses", 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionContainerOccupancy occupancy;
        const engine::Entity occupants[] = {kFirst, kSecond, kThird};
        Claims expected;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(claim_interaction_container_slot(occupancy, kA, occupants[i], 1, c.capacity), c.granted[i]);
            if (c.granted[i])
                expected.push_back({occupants[i], 1});
        }
        EXPECT_EQ(claims_of(occupancy, kA), expected);
        EXPECT_EQ(interaction_container_slot_occupant_count(occupancy, kA, 1), expected.size());
        EXPECT_EQ(occupancy.claims.contains(kA), !expected.empty());
    }
}

TEST(ClaimInteractionContainerSlot, HeldSlotIsGrantedEvenWhenFull) {
    InteractionContainerOccupancy occupancy;
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 1, 1));
    record_interaction_container_entry(occupancy, kA, kFirst);
    EXPECT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 1, 1));
    EXPECT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 1, 0));
    EXPECT_EQ(claims_of(occupancy, kA), (Claims{{kFirst, 1}}));
    EXPECT_TRUE(occupant_holds_container(occupancy, kA, kFirst));
}

TEST(ClaimInteractionContainerSlot, NewClaimGivesUpTheOldClaimAndEntry) {
    struct Case {
        std::string name;
        bool other_claim_in_a;
        engine::Entity target;
        std::uint64_t target_slot;
    };
    const std::vector<Case> cases = {
        {"moving to another container, alone in the first", false, kB, 3},
        {"moving to another container, sharing the first", true, kB, 3},
        {"moving to another slot of the same container", true, kA, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionContainerOccupancy occupancy;
        if (c.other_claim_in_a) {
            ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kSecond, 2, 4));
        }
        ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 2, 4));
        if (c.other_claim_in_a) {
            ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kThird, 2, 4));
        }
        record_interaction_container_entry(occupancy, kA, kFirst);
        ASSERT_TRUE(occupant_holds_container(occupancy, kA, kFirst));

        ASSERT_TRUE(claim_interaction_container_slot(occupancy, c.target, kFirst, c.target_slot, 1));

        EXPECT_FALSE(occupancy.entered.contains(kFirst));
        EXPECT_EQ(find_entity_in_keyed_lists(occupancy, kFirst),
                  (InteractionContainerClaimLocation{c.target, c.target_slot}));
        Claims remaining_in_a;
        if (c.other_claim_in_a)
            remaining_in_a = {{kSecond, 2}, {kThird, 2}};
        if (c.target == kA)
            remaining_in_a.push_back({kFirst, c.target_slot});
        EXPECT_EQ(claims_of(occupancy, kA), remaining_in_a);
        EXPECT_EQ(occupancy.claims.contains(kA), !remaining_in_a.empty());
    }
}

TEST(ClaimInteractionContainerSlot, RefusedClaimKeepsTheOldOne) {
    InteractionContainerOccupancy occupancy;
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kB, kSecond, 0, 1));
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 2, 1));
    record_interaction_container_entry(occupancy, kA, kFirst);
    EXPECT_FALSE(claim_interaction_container_slot(occupancy, kB, kFirst, 0, 1));
    EXPECT_EQ(interaction_container_claim_slot(occupancy, kA, kFirst), 2u);
    EXPECT_TRUE(occupant_holds_container(occupancy, kA, kFirst));
    EXPECT_EQ(claims_of(occupancy, kB), (Claims{{kSecond, 0}}));
}

TEST(RecordInteractionContainerEntry, NeedsAClaimInThatContainer) {
    InteractionContainerOccupancy occupancy;
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 0, 2));
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kB, kSecond, 0, 2));

    record_interaction_container_entry(occupancy, kA, kSecond);  // claim is in B, not A
    record_interaction_container_entry(occupancy, entity(999), kFirst);
    EXPECT_TRUE(occupancy.entered.empty());
    EXPECT_FALSE(occupant_holds_container(occupancy, kA, kFirst));  // claimed, not entered

    record_interaction_container_entry(occupancy, kA, kFirst);
    EXPECT_TRUE(occupant_holds_container(occupancy, kA, kFirst));
    EXPECT_FALSE(occupant_holds_container(occupancy, kB, kFirst));
}

TEST(ReleaseInteractionContainerClaims, KeepsTheOrderOfTheOthers) {
    InteractionContainerOccupancy occupancy;
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 0, 5));
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kSecond, 1, 5));
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kThird, 0, 5));
    record_interaction_container_entry(occupancy, kA, kSecond);
    record_interaction_container_entry(occupancy, kA, kThird);

    release_interaction_container_claims(occupancy, kSecond);
    EXPECT_EQ(claims_of(occupancy, kA), (Claims{{kFirst, 0}, {kThird, 0}}));
    EXPECT_EQ(occupancy.entered, (std::unordered_map<engine::Entity, engine::Entity>{{kThird, kA}}));
    EXPECT_EQ(iter_interaction_container_occupants_in_slot(occupancy, kA, 0),
              (std::vector<engine::Entity>{kFirst, kThird}));
    EXPECT_EQ(iter_interaction_container_occupant_claims(occupancy, kA),
              (std::vector<InteractionContainerOccupantClaim>{{kA, kFirst, 0}, {kA, kThird, 0}}));

    release_interaction_container_claims(occupancy, kSecond);  // nothing left to release
    release_interaction_container_claims(occupancy, kFirst);
    release_interaction_container_claims(occupancy, kThird);
    EXPECT_TRUE(occupancy.claims.empty());
    EXPECT_TRUE(occupancy.entered.empty());
}

TEST(InteractionContainerOccupancyQueries, UnknownContainersAndOccupants) {
    InteractionContainerOccupancy occupancy;
    ASSERT_TRUE(claim_interaction_container_slot(occupancy, kA, kFirst, 4, 1));
    EXPECT_EQ(interaction_container_claim_slot(occupancy, kB, kFirst), std::nullopt);
    EXPECT_EQ(interaction_container_claim_slot(occupancy, kA, kSecond), std::nullopt);
    EXPECT_EQ(interaction_container_slot_occupant_count(occupancy, kB, 4), 0u);
    EXPECT_EQ(interaction_container_slot_occupant_count(occupancy, kA, 3), 0u);
    EXPECT_TRUE(iter_interaction_container_occupants_in_slot(occupancy, kB, 4).empty());
    EXPECT_TRUE(iter_interaction_container_occupants(occupancy, kB).empty());
    EXPECT_TRUE(iter_interaction_container_occupant_claims(occupancy, kB).empty());
    EXPECT_EQ(find_entity_in_keyed_lists(occupancy, kSecond), std::nullopt);
    EXPECT_EQ(find_entity_in_keyed_lists(occupancy, kFirst), (InteractionContainerClaimLocation{kA, 4}));
}

TEST(InteractionContainerHasFreeSiblingSlot, OnlyTheQueueHeadMovesOnAndOnlyIntoItsGroup) {
    const std::array<std::uint8_t, 16> group_g = {0x47};
    const std::array<std::uint8_t, 16> group_h = {0x48};
    // 0: queue of G; 1: place of H with room; 2: place of G taking one; 3: queue of H; 4: queue of G.
    const std::vector<InteractionContainerSlotDefinition> slots = {
        {group_g, 1, 4}, {group_h, 0, 3}, {group_g, 0, 1}, {group_h, 1, 4}, {group_g, 1, 4},
    };
    struct Case {
        std::string name;
        Claims before;  // on container A, in claim order
        engine::Entity occupant;
        std::uint64_t slot;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"queue head with the group's place free", {{kFirst, 0}, {kSecond, 0}}, kFirst, 0, true},
        {"second in the queue", {{kFirst, 0}, {kSecond, 0}}, kSecond, 0, false},
        {"queue head with the group's place taken", {{kFirst, 0}, {kSecond, 0}, {kThird, 2}}, kFirst, 0, false},
        {"another group's place does not count", {{kFirst, 3}}, kFirst, 3, true},
        {"head of a place slot is no queue", {{kFirst, 2}}, kFirst, 2, false},
        {"slot index past the definitions", {{kFirst, 5}}, kFirst, 5, false},
        {"occupant not in the queue", {{kSecond, 4}}, kFirst, 4, false},
        {"head of another queue of the same group", {{kSecond, 0}, {kFirst, 4}}, kFirst, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionContainerOccupancy occupancy;
        if (!c.before.empty())
            occupancy.claims[kA] = c.before;
        EXPECT_EQ(interaction_container_has_free_sibling_slot(occupancy, kA, c.occupant, c.slot, slots), c.expected);
    }

    InteractionContainerOccupancy elsewhere;
    elsewhere.claims[kB] = {{kFirst, 0}};
    EXPECT_FALSE(interaction_container_has_free_sibling_slot(elsewhere, kA, kFirst, 0, slots));
    EXPECT_FALSE(interaction_container_has_free_sibling_slot({}, kA, kFirst, 0, slots));
}

}  // namespace
}  // namespace kelvane_zoo_state::animal_behavior
