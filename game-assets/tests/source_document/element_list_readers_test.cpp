#include "game-assets/source_document/element_list_readers.hpp"

#include <gtest/gtest.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::child_element_pointers;
using parsed_source_fixture::parse;

TEST(ElementListReaders, RatiosDefaultToOneAndStopAtTheFirstMalformedValue) {
    const auto document = parse(R"(<ratios><r/><r numerator="3"/><r Numerator=" 2 " denominator="4"/></ratios>)");
    const auto elements = child_element_pointers(document.root);
    LoweringErrorSlot error;
    RatioListReader reader(elements, error);
    const auto ratios = collect_element_list(reader, error);
    ASSERT_TRUE(ratios) << ratios.error().display();
    EXPECT_EQ(*ratios, (std::vector<ElementRatio>{{1, 1}, {3, 1}, {2, 4}}));

    const auto bad = parse(R"(<ratios><r/><r denominator="x"/><r/></ratios>)");
    const auto bad_elements = child_element_pointers(bad.root);
    LoweringErrorSlot bad_error;
    RatioListReader bad_reader(bad_elements, bad_error);
    const auto failed = collect_element_list(bad_reader, bad_error);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "invalid child field denominator: x");
    EXPECT_EQ(failed.error().path, "<world-definition-document>");
}

TEST(ElementListReaders, ServiceEffectsReadAnOptionalServiceAndZeroDefaults) {
    const auto document = parse(R"(<services>
  <s/>
  <s service=" \Staff\Keeper " conditionLossPermille="5" containedWasteUnits="6" looseLitterUnits="7"/>
  <s service="  "/>
</services>)");
    const auto elements = child_element_pointers(document.root);
    LoweringErrorSlot error;
    ServiceEffectListReader reader(elements, error);
    const auto effects = collect_element_list(reader, error);
    ASSERT_TRUE(effects);
    ASSERT_EQ(effects->size(), 3u);
    EXPECT_EQ((*effects)[0], ServiceConditionEffect{});
    EXPECT_EQ((*effects)[1], (ServiceConditionEffect{stable_id_from_name("staff/keeper"), 5, 6, 7}));
    EXPECT_FALSE((*effects)[2].service);

    const auto bad = parse(R"(<services><s looseLitterUnits="70000"/></services>)");
    const auto bad_elements = child_element_pointers(bad.root);
    LoweringErrorSlot bad_error;
    ServiceEffectListReader bad_reader(bad_elements, bad_error);
    const auto failed = collect_element_list(bad_reader, bad_error);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "invalid child field looseLitterUnits: 70000");
}

TEST(ElementListReaders, WaterEmitterDensitiesTakeDefaultsForAbsentOrEmptyLists) {
    const auto document = parse(R"(<water>
  <EMIT minDensity=""/>
  text
  <other minDensity="1"/>
  <emit minDensity="0.1f 0.2" maxDensity="0.9,1.5f" MaxDensity="7"/>
</water>)");
    std::optional<kelvane_game_assets::terrain::source::WaterConfigurationError> error;
    WaterEmitterDensityListReader reader(document.root.children, error);
    const auto densities = collect_element_list(reader, error);
    ASSERT_TRUE(densities);
    EXPECT_EQ(*densities, (std::vector<WaterEmitterDensities>{{{0.0f}, {0.5f}}, {{0.1f, 0.2f}, {0.9f, 1.5f}}}));

    const auto bad = parse(R"(<water><emit minDensity="1 nan"/></water>)");
    std::optional<kelvane_game_assets::terrain::source::WaterConfigurationError> bad_error;
    WaterEmitterDensityListReader bad_reader(bad.root.children, bad_error);
    const auto failed = collect_element_list(bad_reader, bad_error);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "invalid water configuration vector");
}

TEST(ElementListReaders, RandomSetChoicesComeElementByElement) {
    const auto document = parse(R"(<task>
  <TQBehRandomSet><a weight="2"/><b/></TQBehRandomSet>
  <tqbehrandomset><ignored/></tqbehrandomset>
  <TQBehRandomSet><c weight="0.5f"/></TQBehRandomSet>
</task>)");
    std::optional<kelvane_game_assets::behavior::BehaviorTaskAttributeError> error;
    RandomSetChoiceListReader reader(document.root.children, "TQBehRandomSet", error);
    const auto choices = collect_element_list(reader, error);
    ASSERT_TRUE(choices);
    using Choice = kelvane_game_assets::terrain::source::BehaviorRandomSetChoice;
    // A choice without a weight weighs nothing.
    EXPECT_EQ(*choices, (std::vector<Choice>{{"a", 2.0f}, {"b", 0.0f}, {"c", 0.5f}}));

    // The first bad choice ends the whole list, also when earlier choices were good.
    const std::pair<const char*, const char*> failures[] = {
        {R"(<t><TQBehRandomSet><ok/><a weight="-1"/></TQBehRandomSet></t>)",
         "TQBehRandomSet weight must be finite and nonnegative"},
        {R"(<t><TQBehRandomSet><a mood="calm"/></TQBehRandomSet></t>)", "TQBehRandomSet choice has unmapped policy"},
        {R"(<t><TQBehRandomSet><a><policy/></a></TQBehRandomSet></t>)", "TQBehRandomSet choice has unmapped policy"},
        {R"(<t><TQBehRandomSet><a weight="heavy"/></TQBehRandomSet></t>)", "a has invalid weight"},
    };
    for (const auto& [text, message] : failures) {
        const auto bad = parse(text);
        std::optional<kelvane_game_assets::behavior::BehaviorTaskAttributeError> bad_error;
        RandomSetChoiceListReader bad_reader(bad.root.children, "TQBehRandomSet", bad_error);
        const auto failed = collect_element_list(bad_reader, bad_error);
        ASSERT_FALSE(failed) << text;
        EXPECT_EQ(failed.error().message, message);
    }
}

}  // namespace
