// A fence's catalogue row from its placement button, and the movers its collision data keeps out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_documents_fixture.hpp"
#include "game-assets/world_definitions/lower/fence_catalogue_entry.hpp"
#include "game-assets/world_definitions/lower/fence_traversal_blocking_flags.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using lowering_source_documents_fixture::SourceSet;
using source_document::OrderedSourceElement;

TEST(FenceCatalogueEntryTest, RowOfABuildableFence) {
    const SourceSet set({
        {"fences/chainlink.xml",
         "<TQTypedBinder id='Fences/ChainLink'><types><fence/><wall/></types>"
         "<TQAIEntityDataShared s_uisort='2'/>"
         "<UIToggleButton><UIHelpInfo ids='Help_ChainLink'/><default image='ui/chainlink.dds'/></UIToggleButton>"
         "</TQTypedBinder>"},
        {"fences/plain.xml",
         "<TQTypedBinder id='fences/plain'><UIToggleButton><UIHelpInfo/><default/></UIToggleButton></TQTypedBinder>"},
    });
    const SourceDefinition& chainlink = set.definition("fences/chainlink");
    const StableId subject = stable_id_from_name("subject");
    LoweredDefinitionFragment fragment;
    lower_fence_catalogue_entry(chainlink, *find_source_descendant_element(chainlink.element(), "UIToggleButton"),
                                subject, fragment);
    const SourceDefinition& plain = set.definition("fences/plain");
    lower_fence_catalogue_entry(plain, plain.element(), StableId{}, fragment);
    ASSERT_EQ(fragment.catalogue.size(), 2u);

    CatalogueEntry expected;
    expected.id = stable_id_from_name("catalogue/fence/fences/chainlink");
    expected.ui_sort = "2";
    expected.type_name = "Fences/ChainLink";
    expected.attributes = {{"s_uisort", "2"}};
    expected.type_ids = {stable_id_from_name("fence"), stable_id_from_name("wall")};
    expected.kind_id = stable_id_from_name("wall");
    expected.subject_definition_id = subject;
    expected.name_key_id = stable_id_from_name("help_chainlink");
    expected.icon_id = stable_id_from_name("ui/chainlink.dds");
    expected.filter_flags = 2;
    expected.category = CatalogueCategory::Fences;
    EXPECT_EQ(fragment.catalogue[0], expected);

    const CatalogueEntry& bare = fragment.catalogue[1];
    EXPECT_EQ(bare.type_ids, std::vector{stable_id_from_name("fences/plain")});
    EXPECT_EQ(bare.kind_id, stable_id_from_name("fences/plain"));
    EXPECT_EQ(bare.name_key_id, StableId{});
    EXPECT_EQ(bare.icon_id, StableId{});
    EXPECT_EQ(bare.filter_flags, 2);
    EXPECT_EQ(bare.category, CatalogueCategory::Fences);
}

// A fence "f" with the given collision elements, declaring a type "base" that has `base_collision`.
tl::expected<FenceTraversalBlockingFlags, WorldDefinitionLoweringError> blocking_of(std::string_view own,
                                                                                    std::string_view base = "") {
    const SourceSet set({
        {"fences/f.xml", fmt::format("<TQTypedBinder id='f'><types><fence/><base/></types>{}</TQTypedBinder>", own)},
        {"fences/base.xml", fmt::format("<def id='base'>{}</def>", base)},
    });
    return lower_fence_traversal_blocking_flags(set.definition("f"));
}

TEST(FenceBlockingFlagsTest, ScoresDecideWhichMoversAreKeptOut) {
    struct Case {
        std::string_view own;
        std::string_view base;
        FenceTraversalBlockingFlags flags;
    };
    const Case cases[] = {
        {"", "", 15},
        {"<TQGCollisionData isPassable=' TRUE '/>", "", 0},
        {"<TQGCollisionData isPassable='1'><typeScores animal='5'/></TQGCollisionData>", "", 4},
        {"<TQGCollisionData isPassable='yes'/>", "", 15},
        {"<TQGCollisionData isPassable='false' score='0'/>", "", 0},
        {"<TQGCollisionData score='0'><typeScores Guest='1'/></TQGCollisionData>", "", 1},
        {"<TQGCollisionData score='-3'/>", "", 0},
        {"<TQGCollisionData score='-3'><x><typeScores vehi_cle='2'/></x></TQGCollisionData>", "", 8},
        {"<TQGCollisionData score='1'><typeScores VEHICLE='0' staff='-1'/></TQGCollisionData>", "", 5},
        // The declared type decides only what the fence's own element leaves open.
        {"<TQGCollisionData/>", "<TQGCollisionData isPassable='true'/>", 0},
        {"<TQGCollisionData isPassable='0'/>", "<TQGCollisionData isPassable='true' score='0'/>", 0},
        {"<TQGCollisionData score='2'/>", "<TQGCollisionData score='bad'><typeScores guest='0'/></TQGCollisionData>",
         14},
        {"<TQGCollisionData><typeScores animal='0'/></TQGCollisionData>",
         "<TQGCollisionData><typeScores animal='bad'/></TQGCollisionData>", 11},
    };
    for (const auto& [own, base, flags] : cases) {
        const auto lowered = blocking_of(own, base);
        ASSERT_TRUE(lowered) << own << " / " << base << ": " << lowered.error().display();
        EXPECT_EQ(*lowered, flags) << own << " / " << base;
    }
}

TEST(FenceBlockingFlagsTest, ABadScoreThatIsReadFails) {
    for (const std::string_view own :
         {"<TQGCollisionData score='NaN'/>", "<TQGCollisionData score='inf'/>", "<TQGCollisionData score='high'/>",
          "<TQGCollisionData isPassable='true'><typeScores staff='low'/></TQGCollisionData>"}) {
        const SourceSet set({{"fences/f.xml", fmt::format("<TQTypedBinder id='f'>{}</TQTypedBinder>", own)}});
        const SourceDefinition& fence = set.definition("f");
        const auto lowered = lower_fence_traversal_blocking_flags(fence);
        ASSERT_FALSE(lowered) << own;
        EXPECT_EQ(lowered.error(), (WorldDefinitionLoweringError{
                                       "fences/f.xml", "invalid authored fence collision score", fence.element().span}))
            << own;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
