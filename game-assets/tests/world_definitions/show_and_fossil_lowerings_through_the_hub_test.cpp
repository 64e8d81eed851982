// Show stage, trick, show rule and fossil documents dispatched by the hub: each lands in its table, and two puzzles
// of one animal fail the definition as a duplicate fossil set.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::WorldDefinitionAsset;

tl::expected<WorldDefinitionAsset, std::string> lower_set(
    const std::vector<std::pair<std::string, std::string>>& files) {
    LoweringSourceSet set(files);
    if (!set.result())
        return tl::unexpected(set.result().error().display());
    WorldDefinitionLoweringAccumulator lowered;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_source_definition(LoweringContext{definition, set.definitions(), nullptr, nullptr, {}});
        if (!fragment)
            return tl::unexpected(fragment.error().display());
        if (fragment->unsupported_source)
            return tl::unexpected(fragment->unsupported_source->message);
        if (auto merged = merge_lowered_definition_fragment(lowered, std::move(*fragment)); !merged)
            return tl::unexpected(merged.error().display());
    }
    if (auto checked = reject_duplicate_definition_ids(lowered); !checked)
        return tl::unexpected(checked.error().display());
    return finalize_lowered_world_definition(std::move(lowered));
}

TEST(ShowAndFossilLoweringsThroughTheHub, EachKindFillsItsTable) {
    const auto lowered = lower_set({
        {"shows/stage.xml", "<showStage id='stage' performerSlots='1' audienceCapacity='2' scheduleSlots='3'/>"},
        {"shows/jump.xml", "<trickDefinition id='jump' trainingTicks='1' difficulty='1' entertainment='1'/>"},
        {"shows/rule.xml", "<showRule id='rule' minimumTricks='1' cooldownTicks='1'/>"},
        {"fossils/set.xml", "<fossilSet id='set' pieces='a b'/>"},
        {"fossils/piece.xml", "<fossilPiece id='piece' weight='1'/>"},
        {"puzzles/trex.xml", "<FAPuzzle animal='Trex'><pieces><p node='n' texture='t'/></pieces></FAPuzzle>"},
    });
    ASSERT_TRUE(lowered.has_value()) << lowered.error();
    EXPECT_EQ(lowered->show_stages.size(), 1U);
    EXPECT_EQ(lowered->tricks.size(), 1U);
    EXPECT_EQ(lowered->show_rules.size(), 1U);
    EXPECT_EQ(lowered->fossil_sets.size(), 2U);
    EXPECT_EQ(lowered->fossil_pieces.size(), 2U);
}

TEST(ShowAndFossilLoweringsThroughTheHub, TwoPuzzlesOfOneAnimalAreADuplicateSet) {
    const auto lowered =
        lower_set({{"a.xml", "<FAPuzzle animal='Trex'/>"}, {"b.xml", "<FAPuzzle animal='Trex' id='other'/>"}});
    ASSERT_FALSE(lowered.has_value());
    EXPECT_EQ(lowered.error(), "<world-definition-document>:0..0: duplicate fossil_sets id");
}

}  // namespace
}  // namespace lowering_test
