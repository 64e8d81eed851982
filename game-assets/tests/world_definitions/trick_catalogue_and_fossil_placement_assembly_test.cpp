// Compiled tricks merged into the tricks table with display orders and outcome tokens, and the puzzle manager as the
// fossil placement policy, with every check that fails a world definition.
#include "game-assets/world_definitions/lower/show_and_training_source_lowering/trick_catalogue_and_fossil_placement_assembly.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kelvane_game_assets::world_definitions;
using kelvane_game_assets::world_definitions::lower::assemble_tricks_and_fossil_placement;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;

StableId id(const char* name) {
    return stable_id_from_name(name);
}

BehaviorAuxiliaryTrick compiled(const char* name, std::uint32_t document_order = 0) {
    BehaviorAuxiliaryTrick trick;
    trick.trick_id = id(name);
    trick.display_name_id = id("loc");
    trick.icon_id = id("icon");
    trick.prop_id = id("prop");
    trick.eligible_species_ids = {id("lion")};
    trick.levels = {{0, 0, 10, 80, 10, std::nullopt, false, false}, {10, 0, 10, 80, 10, std::nullopt, false, false}};
    trick.difficulty = 4;
    trick.popularity_multiplier_q16 = 98304;
    trick.document_order = document_order;
    trick.outcome_tokens = TrickOutcomeTokenSet{id("f"), id("s"), id("c")};
    return trick;
}

PuzzleManagerDefinition manager() {
    return {
        "puzzles/", "entities/", {id("b"), id("a"), id("b")}, {id("c")}, FossilFindingModeDefinition{1, 4, 0.5F, 2}};
}

std::string failure(const BehaviorAuxiliaryDefinitions& auxiliary, WorldDefinitionAsset definition = {}) {
    const auto assembled = assemble_tricks_and_fossil_placement(auxiliary, definition);
    return assembled ? "" : assembled.error().display();
}

TEST(TrickCatalogueAssembly, MergesIntoAnAuthoredRecordOrAppends) {
    WorldDefinitionAsset definition;
    TrickDefinition authored;
    authored.id = id("Jump");
    authored.animation_id = id("anim");
    authored.training_ticks = 600;
    authored.welfare_cost = 3;
    authored.entertainment = 12;
    authored.difficulty = 99;
    definition.tricks = {authored};
    BehaviorAuxiliaryDefinitions auxiliary;
    auxiliary.tricks = {compiled("Jump"), compiled("Spin", 1)};
    auxiliary.tricks[0].eligible_species_ids = {id("B"), id("A"), id("B")};
    auxiliary.tricks[0].prerequisite = TrickPrerequisite{id("Spin"), 5};
    ASSERT_TRUE(assemble_tricks_and_fossil_placement(auxiliary, definition));

    ASSERT_EQ(definition.tricks.size(), 2U);
    TrickDefinition merged = authored;
    merged.eligible_species = {std::min(id("A"), id("B")), std::max(id("A"), id("B"))};
    merged.levels = auxiliary.tricks[0].levels;
    merged.name_id = id("loc");
    merged.icon_id = id("icon");
    merged.target_id = id("prop");
    merged.prerequisite = TrickPrerequisite{id("Spin"), 5};
    merged.popularity_q16 = 98304;
    merged.display_order = 0;
    merged.difficulty = 4;
    EXPECT_EQ(definition.tricks[0], merged);
    EXPECT_EQ(definition.tricks[1].id, id("Spin"));
    EXPECT_EQ(definition.tricks[1].training_ticks, 0U);
    EXPECT_EQ(definition.tricks[1].animation_id, StableId{});
    EXPECT_EQ(definition.tricks[1].display_order, 1);
    EXPECT_EQ(definition.trick_outcome_tokens,
              (std::vector<TrickOutcomeToken>{{id("Jump"), id("f"), id("s"), id("c")},
                                              {id("Spin"), id("f"), id("s"), id("c")}}));
}

TEST(TrickCatalogueAssembly, DisplayOrder) {
    struct Case {
        std::vector<BehaviorAuxiliaryTrick> tricks;
        std::vector<std::int32_t> orders;
    };
    auto keyed = [](const char* name, const char* key, std::uint32_t document_order) {
        BehaviorAuxiliaryTrick trick = compiled(name, document_order);
        if (key != nullptr)
            trick.sort_key = key;
        return trick;
    };
    const Case cases[] = {
        {{keyed("x", "b", 0), keyed("y", "a", 1), keyed("z", nullptr, 2)}, {1, 0, 2}},
        {{keyed("x", nullptr, 5), keyed("y", nullptr, 2)}, {1, 0}},
        {{keyed("x", nullptr, 0), keyed("y", nullptr, 0)}, {id("x") < id("y") ? 0 : 1, id("x") < id("y") ? 1 : 0}},
    };
    for (const Case& c : cases) {
        WorldDefinitionAsset definition;
        ASSERT_TRUE(
            assemble_tricks_and_fossil_placement(BehaviorAuxiliaryDefinitions{c.tricks, std::nullopt}, definition));
        std::vector<std::int32_t> orders;
        for (const auto& record : definition.tricks)
            orders.push_back(record.display_order);
        EXPECT_EQ(orders, c.orders);
    }
}

TEST(TrickCatalogueAssembly, Failures) {
    constexpr const char* kPrefix = "<world-definition-document>:0..0: ";
    auto with = [](auto change) {
        BehaviorAuxiliaryTrick trick = compiled("Jump");
        change(trick);
        return BehaviorAuxiliaryDefinitions{{trick}, std::nullopt};
    };
    const std::pair<BehaviorAuxiliaryDefinitions, std::string> cases[] = {
        {with([](auto& t) {
             t.prerequisite = TrickPrerequisite{id("Nowhere"), 1};
         }),
         "behavior auxiliary trick prerequisite does not resolve to a compiled trick"},
        {with([](auto& t) {
             t.prerequisite = TrickPrerequisite{id("Jump"), 1};
         }),
         ""},
        {with([](auto& t) { t.levels.clear(); }), "behavior auxiliary contains invalid trick proficiency levels"},
        {with([](auto& t) { t.levels.push_back(t.levels.back()); }),
         "behavior auxiliary contains invalid trick proficiency levels"},
        {with([](auto& t) { t.levels[1].chance_succeed_percent = 101; }),
         "behavior auxiliary contains invalid trick proficiency levels"},
        {with([](auto& t) { t.eligible_species_ids.clear(); }), "behavior auxiliary trick has no eligible species"},
        {with([](auto& t) { t.outcome_tokens.reset(); }),
         "behavior auxiliary reached the world catalogue without materialized trick outcome tokens"},
    };
    for (const auto& [auxiliary, message] : cases)
        EXPECT_EQ(failure(auxiliary), message.empty() ? "" : kPrefix + message) << message;
}

TEST(FossilPlacementAssembly, ThePolicyFromThePuzzleManager) {
    WorldDefinitionAsset definition;
    ASSERT_TRUE(assemble_tricks_and_fossil_placement(BehaviorAuxiliaryDefinitions{{}, manager()}, definition));
    ASSERT_TRUE(definition.fossil_placement.has_value());
    const FossilPlacementPolicy& policy = *definition.fossil_placement;
    EXPECT_EQ(policy.placeable_object_ids, (std::vector{std::min(id("a"), id("b")), std::max(id("a"), id("b"))}));
    EXPECT_EQ(policy.non_placeable_object_ids, std::vector{id("c")});
    EXPECT_EQ(policy.puzzle_root_id, id("puzzles/"));
    EXPECT_EQ(policy.entity_root_id, id("entities/"));
    EXPECT_EQ(policy.fossil_finding_mode, (FossilFindingModeDefinition{1, 4, 0.5F, 2}));

    WorldDefinitionAsset untouched;
    untouched.fossil_placement = FossilPlacementPolicy{};
    ASSERT_TRUE(assemble_tricks_and_fossil_placement(BehaviorAuxiliaryDefinitions{}, untouched));
    EXPECT_EQ(untouched.fossil_placement, FossilPlacementPolicy{});
}

TEST(FossilPlacementAssembly, Failures) {
    constexpr const char* kPrefix = "<world-definition-document>:0..0: ";
    auto with = [](auto change) {
        PuzzleManagerDefinition puzzle = manager();
        change(puzzle);
        return BehaviorAuxiliaryDefinitions{{}, puzzle};
    };
    const std::pair<BehaviorAuxiliaryDefinitions, std::string> cases[] = {
        {with([](auto& m) { m.puzzle_root = " \t"; }), "fossil placement policy has an empty authored root"},
        {with([](auto& m) { m.entity_root = ""; }), "fossil placement policy has an empty authored root"},
        {with([](auto& m) { m.placeable_object_ids.clear(); }), "fossil placement policy lists are empty or overlap"},
        {with([](auto& m) { m.non_placeable_object_ids.clear(); }),
         "fossil placement policy lists are empty or overlap"},
        {with([](auto& m) { m.non_placeable_object_ids.push_back(id("a")); }),
         "fossil placement policy lists are empty or overlap"},
    };
    for (const auto& [auxiliary, message] : cases)
        EXPECT_EQ(failure(auxiliary), kPrefix + message) << message;
    WorldDefinitionAsset placed;
    placed.fossil_placement = FossilPlacementPolicy{};
    EXPECT_EQ(failure(BehaviorAuxiliaryDefinitions{{}, manager()}, placed),
              std::string(kPrefix) + "duplicate fossil placement policy");
}

}  // namespace
