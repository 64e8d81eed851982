// The lowering of one definition: the kind each definition is classified into, the hub's own records (zoo
// admission prices, viewing opportunities), unsupported and not-yet-lowered definitions, and its errors.
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_kind_classification.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::LoweringSourceSet;
using Kind = DefinitionLoweringKind;

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower(
    const LoweringSourceSet& set, std::string_view key, const ViewingAreaSlotTemplate* slots = nullptr) {
    static const ModelSceneTable kNoScenes;
    return lower_source_definition(LoweringContext{set.definition(key), set.definitions(), slots, &kNoScenes, {7, 8}});
}

TEST(DefinitionKindTest, DocumentTestsThenTheTypeNameTable) {
    struct Case {
        std::string_view path;
        std::string_view xml;
        Kind kind;
    };
    const Case cases[] = {
        {"a.xml", R"(<e definitionType=" EntityDefinition "/>)", Kind::Object},
        {"a.xml", R"(<e class="Entity_Definition"/>)", Kind::Unsupported},
        {"a.xml", R"(<e><definitionType>tqworldenvironment</definitionType></e>)", Kind::Environment},
        {"a.xml", R"(<FAAIGuestMgr/>)", Kind::GuestManager},
        {"a.xml", R"(<TQPhysObj><x><TQFPSCameraComponent/></x></TQPhysObj>)", Kind::Camera},
        {"a.xml", R"(<TQPhysObj><TQCamera/></TQPhysObj>)", Kind::Unlowered},
        {"strings/1033/PeopleNames.xml", R"(<FA2Strings/>)", Kind::PersonNamePool},
        {"strings/1033/other.xml", R"(<FA2Strings/>)", Kind::Unsupported},
        {"ui/t.xml", R"(<TerrDeformationUI><tankFloorSpeed value="2"/></TerrDeformationUI>)",
         Kind::TerrainDeformationUi},
        {"ui/t.xml", R"(<TerrDeformationUI/>)", Kind::Unlowered},
        {"ui/help.xml", R"(<Entries><TQHelpEntry/></Entries>)", Kind::Unlowered},
        {"ui/help.xml", R"(<Entries/>)", Kind::Unsupported},
        {"Locations/Europe/InitialLocs.xml", R"(<entries/>)", Kind::Unlowered},
        {"a.xml", R"(<TQTypedBinder><types><vehicle/><guest/></types></TQTypedBinder>)", Kind::Guest},
        {"a.xml", R"(<TQTypedBinder><types><track/></types></TQTypedBinder>)", Kind::Track},
        {"a.xml", R"(<TQTypedBinder><types><path/></types></TQTypedBinder>)", Kind::Unlowered},
        {"a.xml", R"(<FAPuzzle/>)", Kind::FossilPuzzle},
        {"a.xml", R"(<FALocationEntry/>)", Kind::LocationEntry},
        // An ambient spawn's class is its class of space, not its type; elsewhere "class" still names the type.
        {"a.xml", R"(<AmbientSpawn class="water" probability="1"/>)", Kind::AmbientSpawn},
        {"a.xml", R"(<AmbientSpawnDefinition class="Air"/>)", Kind::AmbientSpawn},
        {"a.xml", R"(<e class="air"><definitionType value="AmbientSpawn"/></e>)", Kind::AmbientSpawn},
        {"a.xml", R"(<e class=" Weather "/>)", Kind::Weather},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{c.path, c.xml}};
        const SourceDefinition definition = set.definitions().front();
        const std::string type_name = normalize_source_key(source_definition_type_name(definition));
        const Kind kind =
            classify_definition_kind(initial_definition_lowering_kind(type_name, definition), type_name, definition);
        EXPECT_EQ(definition_lowering_kind_name(kind), definition_lowering_kind_name(c.kind)) << c.xml;
    }
}

TEST(DefinitionLoweringHubTest, ZooStatusAdmissionPricesBecomeCents) {
    const LoweringSourceSet set{
        {"status.xml", R"(<FAStatus admissionCheap="2.5" admissionModerate="5" admissionExpensive="10"/>)"}};
    const auto fragment = lower(set, "status.xml");
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_EQ(fragment->zoo_admission, (ZooAdmissionPriceDefinition{250, 500, 1000}));
    EXPECT_FALSE(fragment->unsupported_source);

    const std::pair<std::string_view, std::string_view> failures[] = {
        {R"(<FAStatus admissionCheap="1" admissionExpensive="3"/>)", "missing required typed field admissionModerate"},
        {R"(<FAStatus admissionCheap="cheap" admissionModerate="5" admissionExpensive="10"/>)",
         "invalid admissionCheap: cheap"},
        {R"(<FAStatus admissionCheap="1" admissionModerate="5" admissionExpensive="3e7"/>)",
         "money value exceeds stored cents"},
    };
    for (const auto& [xml, message] : failures) {
        const LoweringSourceSet bad{{"Managers/Status.xml", xml}};
        const auto failed = lower(bad, "managers/status.xml");
        ASSERT_FALSE(failed) << xml;
        EXPECT_EQ(failed.error(), (WorldDefinitionLoweringError{"managers/status.xml", std::string(message),
                                                                bad.document(0).root.span}));
    }
}

TEST(DefinitionLoweringHubTest, UnsupportedRootsAreRecordedAndKeyedPartsWithoutATypeAreNot) {
    const LoweringSourceSet set{
        {"Entities/Odd.xml", R"(<Oddity><Part id="part"/><Part id="typed" class="x"/></Oddity>)"},
        {"entities/plain.xml", R"(<TQPhysObj id="plain"/>)"}};
    const auto root = lower(set, "entities/odd.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->unsupported_source, (UnsupportedDefinitionSource{"entities/odd.xml", "oddity",
                                                                     "unsupported world-definition source root/type",
                                                                     set.document(0).root.span}));
    const auto part = lower(set, "part");
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->unsupported_source);
    const auto typed = lower(set, "typed");
    ASSERT_TRUE(typed);
    ASSERT_TRUE(typed->unsupported_source);
    EXPECT_EQ(typed->unsupported_source->type_name, "x");
    // A physical object without a camera is known and left to other readers.
    const auto plain = lower(set, "plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->unsupported_source);
}

TEST(DefinitionLoweringHubTest, LoweringsNotYetAvailableFailTheDocumentVisibly) {
    const LoweringSourceSet set{
        {"fossil.xml", R"(<FossilSet id="fossil"/>)"},
        {"fence.xml", R"(<TQTypedBinder id="fence1"><types><fence/></types></TQTypedBinder>)"},
        {"fence_base.xml", R"(<TQTypedBinder id="fence0" abstract="TRUE"><types><fence/></types></TQTypedBinder>)"},
    };
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"fossil", std::nullopt},
        {"fence1", std::nullopt},
        {"fence0", std::nullopt},
    };
    for (const auto& [key, message] : cases) {
        const auto fragment = lower(set, key);
        ASSERT_TRUE(fragment) << key;
        if (!message) {
            EXPECT_FALSE(fragment->unsupported_source) << key;
            continue;
        }
        ASSERT_TRUE(fragment->unsupported_source) << key;
        EXPECT_EQ(fragment->unsupported_source->message, *message);
    }
}

TEST(DefinitionLoweringHubTest, ConcreteViewingAreasCopyTheSetsSlotTemplate) {
    const LoweringSourceSet set{
        {"base.xml", R"(<TQPhysObj id="area_base" abstract="Yes"><types><Viewing_Area/></types></TQPhysObj>)"},
        {"area.xml", R"(<TQPhysObj id="Area" extends="area_base" abstract="0"/>)"},
        {"hidden.xml", R"(<TQPhysObj id="hidden" extends="area_base"/>)"},
    };
    const ViewingAreaSlotTemplate slots{{ViewingAreaSlot{}, ViewingAreaSlot{}}, 3};
    const auto area = lower(set, "area", &slots);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->viewing_opportunities,
              (std::vector<ViewingOpportunityDefinition>{
                  {slots.slots, kelvane_game_data::stable_id::stable_id_from_name("area"), 3}}));
    // "abstract" is an inherited property: the base's "Yes" makes the derived area abstract too.
    const auto hidden = lower(set, "hidden", &slots);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->viewing_opportunities.empty());

    const auto without = lower(set, "area");
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error(),
              (WorldDefinitionLoweringError{"area.xml", "concrete ViewingArea has no resolved authored slot template",
                                            set.document(1).root.span}));
}

// The type name and the prices are inherited from the far end of the longest chain allowed.
TEST(DefinitionLoweringHubTest, DefinitionsAtTheStartOfTheLongestChainsLower) {
    constexpr std::size_t kDocuments = kMaxSourceInheritanceDepth + 1;
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < kDocuments; ++i)
        files.emplace_back("chain/" + std::to_string(i) + ".xml", lowering_test::chain_document_xml(i, kDocuments, ""));
    files.back().second = "<d id=\"c" + std::to_string(kDocuments - 1) +
                          "\" definitionType=\"FAStatus\" admissionCheap=\"1\" admissionModerate=\"2\" "
                          "admissionExpensive=\"3\"/>";
    const LoweringSourceSet set(files);
    ASSERT_TRUE(set.result());
    const auto fragment = lower(set, "c0");
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_EQ(fragment->zoo_admission, (ZooAdmissionPriceDefinition{100, 200, 300}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
