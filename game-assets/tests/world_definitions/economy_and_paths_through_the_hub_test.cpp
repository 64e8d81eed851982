// A synthetic set of fences, a gate, paths, a curb and catalogue entries lowered definition by definition through the
// hub and merged: every record arrives, provenance is stamped, and long inheritance chains end without trouble.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

const ModelSceneTable kScenes{
    {"models/fence90.nif", "scenes/fence90"}, {"models/base.nif", "scenes/base"}, {"models/top.nif", "scenes/top"}};

// The object view scores are another lowering's step; until it lands, object records mark their definition with it.
constexpr std::string_view kViewScoresPending = "unsupported world-definition lowering object view scores";

tl::expected<WorldDefinitionLoweringAccumulator, WorldDefinitionLoweringError> lower_all(const LoweringSourceSet& set) {
    WorldDefinitionLoweringAccumulator merged;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment =
            lower_source_definition(LoweringContext{definition, set.definitions(), nullptr, &kScenes, {7, 8}});
        if (!fragment)
            return tl::unexpected(fragment.error());
        if (fragment->unsupported_source) {
            EXPECT_EQ(fragment->unsupported_source->message, kViewScoresPending) << definition.key;
            EXPECT_FALSE(fragment->objects.empty()) << definition.key;
        }
        if (auto ok = merge_lowered_definition_fragment(merged, std::move(*fragment)); !ok)
            return tl::unexpected(ok.error());
    }
    if (auto ok = reject_duplicate_definition_ids(merged); !ok)
        return tl::unexpected(ok.error());
    return merged;
}

constexpr std::string_view kFence90 =
    "<TQNamedBinder binderName='fence90'><TQSimpleLODComponent modelfile='models/fence90.nif'/></TQNamedBinder>";

TEST(EconomyAndPathsThroughTheHubTest, ACompleteSetLowersEveryRecord) {
    const std::string fence = fmt::format(
        "<TQTypedBinder id='fences/chainlink'><types><fence/></types>{}"
        "<FAEconomyComponent cost='5'><FATransaction name='buy' nextTransaction='upkeep'/>"
        "<FATransaction name='upkeep' period='monthly' cost='0.5'/></FAEconomyComponent>"
        "<UIToggleButton><event msg='FA_SETPLACEMENTFENCE' string='fences/chainlink'/></UIToggleButton>"
        "</TQTypedBinder>",
        kFence90);
    const std::string gate = fmt::format(
        "<TQTypedBinder id='fences/chainlink_gate'><types><fence/><gate/></types>{}"
        "<FAGate openDistance='1' closeDistance='2' pollFreq='0.5' physObj='door' openAnim='o' closeAnim='c'"
        " openForEntityType='guest_base'/>"
        "<TQGCollisionData><typeAttrScores><guest_base attr='b_Open' score='0'/></typeAttrScores></TQGCollisionData>"
        "</TQTypedBinder>",
        kFence90);
    const LoweringSourceSet set{
        {"fences/chainlink.xml", fence},
        {"fences/chainlink_gate.xml", gate},
        {"fences/button_only.xml",
         "<TQTypedBinder id='fences/button_only'><types><fence/></types>"
         "<UIToggleButton><event msg='FA_SETPLACEMENTFENCE' string='fences/chainlink_gate'/></UIToggleButton>"
         "</TQTypedBinder>"},
        {"guests/guest_base.xml", "<TQGManager id='guest_base'><types><guest/></types></TQGManager>"},
        {"paths/gravel.xml", "<pathDefinition id='paths/gravel'><FAPath texture='gravel.dds'/></pathDefinition>"},
        {"paths/tarmac.xml",
         "<TQTypedBinder id='paths/tarmac'><types><path/></types><FAPathElevated texture='tarmac.dds'/>"
         "<TQAIEntityDataShared s_supportTypes='supports/column'/><event msg='FA_SETPLACEMENTPATH'/></TQTypedBinder>"},
        {"supports/column.xml",
         "<TQTypedBinder id='supports/column'><types><support/></types>"
         "<TQNamedBinder binderName='base'><TQSimpleLODComponent modelfile='models/base.nif'/></TQNamedBinder>"
         "<TQNamedBinder binderName='top'><TQSimpleLODComponent modelfile='models/top.nif'/></TQNamedBinder>"
         "<FAExpandoComponent><Base binderName='base' height='1'/><Expando><Piece1 binderName='base' height='1'/>"
         "</Expando><Top><TopPiece1 binderName='top' height='1'/></Top></FAExpandoComponent></TQTypedBinder>"},
        {"curbs/high.xml",
         "<TQTypedBinder id='curbs/high'><types><elevatedcurb/></types>"
         "<UIToggleButton template='ElevatedCurbPlacement'><default image='curb.dds'/></UIToggleButton>"
         "</TQTypedBinder>"},
        {"catalogue/lion.xml", "<catalogueEntry id='catalogue/lion' category='animals' flags='adoptable'/>"},
    };
    const auto merged = lower_all(set);
    ASSERT_TRUE(merged) << merged.error().display();
    const WorldDefinitionAsset& world = merged->definition;
    ASSERT_EQ(world.fences.size(), 2u);
    EXPECT_EQ(world.objects.size(), 3u);
    ASSERT_EQ(world.paths.size(), 2u);
    EXPECT_EQ(world.catalogue.size(), 5u);
    for (const CatalogueEntry& row : world.catalogue)
        EXPECT_EQ(row.ordering[0], 7u) << row.type_name;
    for (const FenceDefinition& fence_record : world.fences) {
        if (fence_record.id == stable_id_from_name("fences/chainlink_gate")) {
            ASSERT_TRUE(fence_record.gate_policy.open_traversals);
            EXPECT_EQ(fence_record.gate_policy.open_traversals->size(), 1u);
        }
    }
    for (const PathDefinition& path : world.paths)
        EXPECT_EQ(path.support_column.has_value(), path.id == stable_id_from_name("paths/tarmac"));
}

TEST(EconomyAndPathsThroughTheHubTest, TheDeepestAcceptedChainAndSelfNamingChainsEndInRecordsOrErrors) {
    constexpr int kDepth = static_cast<int>(kMaxSourceInheritanceDepth);
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("fences/deep.xml",
                       fmt::format("<TQTypedBinder id='fences/deep' extends='b0'><types><fence/></types>{}"
                                   "</TQTypedBinder>",
                                   kFence90));
    for (int i = 0; i < kDepth; ++i)
        files.emplace_back(fmt::format("bases/b{}.xml", i),
                           i + 1 < kDepth ? fmt::format("<TQTypedBinder id='b{}' extends='b{}'/>", i, i + 1)
                                          : fmt::format("<TQTypedBinder id='b{}'><FAEconomyComponent cost='3'/>"
                                                        "<FAFence gate='fences/deep'/></TQTypedBinder>",
                                                        i));
    const LoweringSourceSet deep(files);
    ASSERT_TRUE(deep.result()) << deep.result().error().display();
    LoweredDefinitionFragment fragment;
    const auto lowered = lower_source_definition(
        LoweringContext{deep.definition("fences/deep"), deep.definitions(), nullptr, &kScenes, {}});
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->fences.size(), 1u);
    EXPECT_EQ(lowered->fences[0].gate_fence_id, stable_id_from_name("fences/deep"));
    EXPECT_EQ(lowered->objects.at(0).price_cents, 300);

    const LoweringSourceSet self{{"fences/self.xml",
                                  "<TQTypedBinder id='self' extends='self'><types><fence/></types>"
                                  "</TQTypedBinder>"}};
    ASSERT_FALSE(self.result());
    EXPECT_EQ(self.result().error().message, "source inheritance cycle at self");
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
