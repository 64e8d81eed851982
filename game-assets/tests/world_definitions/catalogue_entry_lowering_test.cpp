// Catalogue rows: the merged entity-data attributes, sort text and binding key they carry; catalogue-entry
// definitions with their categories and filter words; and the rows of offered objects.
#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_documents_fixture.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using lowering_source_documents_fixture::SourceSet;

TEST(EntityDataSharedAttributesTest, FirstOccurrenceWinsAndEmptyValuesHideLaterOnes) {
    const SourceSet set({
        {"entities/zebra.xml",
         "<def id='zebra'><types><grazer/></types>"
         "<TQAIEntityDataShared S_Color='red' f_Speed='3' x_Name='n' Biome='Savannah' s_Name='' b_Adult='1' s='x'/>"
         "<group><TQAIEntityDataShared b_adult='0' s_extra='kept'/></group></def>"},
        {"entities/grazer.xml",
         "<def id='grazer'><TQAIEntityDataShared s_color='blue' s_name='Grazer' b_herd='true'/></def>"},
    });
    EXPECT_EQ(
        merge_entity_data_shared_attributes(set.definition("zebra")),
        (std::vector<SharedAttribute>{
            {"b_adult", "1"}, {"b_herd", "true"}, {"biome", "Savannah"}, {"s_color", "red"}, {"s_extra", "kept"}}));
    EXPECT_TRUE(merge_entity_data_shared_attributes(
                    SourceSet({{"a.xml", "<def id='plain'><types><other/></types></def>"}}).definition("plain"))
                    .empty());
}

TEST(EntityDataSharedAttributesTest, SortTextAndBindingKey) {
    const SourceSet set({
        {"a.xml", "<def id='ordered' order='12'/>"},
        {"b.xml", "<def id='both' order='12'><TQAIEntityDataShared s_UISort='b'/></def>"},
        {"c.xml", "<def id='none'/>"},
        {"d.xml", "<def typeName='Type_Name' binderType='Binder Type' id='keyed'/>"},
        {"e.xml", "<def name='Named Def'/>"},
    });
    EXPECT_EQ(read_definition_ui_sort_order(set.definition("ordered")), "12");
    EXPECT_EQ(read_definition_ui_sort_order(set.definition("both")), "b");
    EXPECT_EQ(read_definition_ui_sort_order(set.definition("none")), "");
    EXPECT_EQ(source_binding_key_name(set.definition("keyed")), "Binder Type");
    EXPECT_EQ(source_binding_key_name(set.definition("named def")), "named def");
}

TEST(SourceFlagListTest, SplitsOnSeparatorsAndNamesTheUnknownWordAsWritten) {
    const std::pair<std::optional<std::string_view>, std::uint64_t> accepted[] = {
        {std::nullopt, 0},
        {"", 0},
        {"purchasable, Buildable|modded", 35},
        {" adoptable;;hireable\texpansion\r\nHiddenUntilUnlocked ", 4 | 8 | 16 | 64},
    };
    for (const auto& [text, bits] : accepted)
        EXPECT_EQ(parse_source_flag_list(text, catalogue_filter_flag_bit), bits) << text.value_or("<none>");
    const auto unknown = parse_source_flag_list(std::string_view("buildable, Free"), catalogue_filter_flag_bit);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), new_world_definition_document_error("unknown flag Free"));
}

tl::expected<CatalogueEntry, WorldDefinitionLoweringError> lower_entry(std::string_view fields) {
    const SourceSet set({{"catalogue/entry.xml", fmt::format("<catalogueEntry id='Entries/Lion' {}/>", fields)}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_catalogue_document(set.definition("entries/lion"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    EXPECT_EQ(fragment.catalogue.size(), 1u);
    return fragment.catalogue.at(0);
}

TEST(CatalogueDocumentTest, ReadsEveryField) {
    const auto entry = lower_entry(
        "kind='Big Cat' flags='purchasable|adoptable' subject='Animals/Lion' category=' TANKS '"
        " sortOrder='3' nameKey='Lion_Name' icon='ui/lion.dds'");
    ASSERT_TRUE(entry) << entry.error().display();
    CatalogueEntry expected;
    expected.id = stable_id_from_name("entries/lion");
    expected.ui_sort = "3";
    expected.type_name = "Entries/Lion";
    expected.kind_id = stable_id_from_name("big cat");
    expected.type_ids = {expected.kind_id};
    expected.subject_definition_id = stable_id_from_name("animals/lion");
    expected.name_key_id = stable_id_from_name("lion_name");
    expected.icon_id = stable_id_from_name("ui/lion.dds");
    expected.filter_flags = 5;
    expected.category = CatalogueCategory::Tanks;
    EXPECT_EQ(*entry, expected);
}

TEST(CatalogueDocumentTest, WithoutKindTheOneTypeIdIsZero) {
    const auto entry = lower_entry("category='animals' flags=''");
    ASSERT_TRUE(entry) << entry.error().display();
    EXPECT_EQ(entry->type_ids, std::vector<StableId>{StableId{}});
    EXPECT_EQ(entry->filter_flags, 0);
    EXPECT_EQ(entry->category, CatalogueCategory::Animals);
}

TEST(CatalogueDocumentTest, Failures) {
    const SourceSet set({{"catalogue/entry.xml", "<catalogueEntry id='e'/>"}});
    const auto span = set.definition("e").element().span;
    const std::pair<std::string_view, WorldDefinitionLoweringError> cases[] = {
        {"category='tank'", new_world_definition_document_error("unknown catalogue category tank")},
        {"", {"catalogue/entry.xml", "missing required typed field category", span}},
        {"category='tanks' flags='buildable cheap'", new_world_definition_document_error("unknown flag cheap")},
    };
    for (const auto& [fields, error] : cases) {
        const auto entry = lower_entry(fields);
        ASSERT_FALSE(entry) << fields;
        // The entry's span depends on its attributes; errors about the set carry none.
        EXPECT_EQ(entry.error().message, error.message) << fields;
        EXPECT_EQ(entry.error().path, error.path) << fields;
    }
}

TEST(ObjectCatalogueEntryTest, TabAndFlagsFollowDeclaredTypesThenTheObjectKind) {
    struct Case {
        std::string_view types;
        std::uint8_t object_kind;
        CatalogueCategory category;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {"<animal/><staff/>", 0, CatalogueCategory::Animals, 4},
        {"<staff/>", 8, CatalogueCategory::Staff, 8},
        {"<gate/>", 0, CatalogueCategory::Fences, 3},
        {"<curb/>", 0, CatalogueCategory::Paths, 3},
        {"<tank/>", 0, CatalogueCategory::Tanks, 3},
        {"<showstage/>", 0, CatalogueCategory::Shows, 3},
        {"<vehicle/>", 18, CatalogueCategory::Transport, 3},
        {"<bench/>", 7, CatalogueCategory::Facilities, 3},
        {"<lab/>", 19, CatalogueCategory::Facilities, 3},
        {"<enrichment/>", 4, CatalogueCategory::Scenery, 3},
        {"", 20, CatalogueCategory::Scenery, 3},
    };
    for (const auto& [types, object_kind, category, flags] : cases) {
        const SourceSet set({{"objects/thing.xml", fmt::format("<def id='Thing'><types>{}</types></def>", types)}});
        LoweredDefinitionFragment fragment;
        lower_object_catalogue_entry(set.definition("thing"), object_kind, StableId{}, StableId{}, fragment);
        ASSERT_EQ(fragment.catalogue.size(), 1u) << types;
        EXPECT_EQ(fragment.catalogue[0].category, category) << types;
        EXPECT_EQ(fragment.catalogue[0].filter_flags, flags) << types;
    }
}

TEST(ObjectCatalogueEntryTest, IdsComeFromTheKeyAndTheDeclaredTypes) {
    const SourceSet set({
        {"objects/base.xml", "<def id='base'><types><scenery/></types></def>"},
        {"objects/rock.xml",
         "<def id='Objects/Rock' extends='base'><types><Rock/><scenery/></types>"
         "<TQAIEntityDataShared s_uisort='7' b_big='1'/></def>"},
        {"objects/plain.xml", "<def id='plain'/>"},
    });
    const StableId name_key = stable_id_from_name("rock_name");
    const StableId icon = stable_id_from_name("rock.dds");
    LoweredDefinitionFragment fragment;
    lower_object_catalogue_entry(set.definition("objects/rock"), 0, name_key, icon, fragment);
    lower_object_catalogue_entry(set.definition("plain"), 0, StableId{}, StableId{}, fragment);
    ASSERT_EQ(fragment.catalogue.size(), 2u);
    const CatalogueEntry& rock = fragment.catalogue[0];
    EXPECT_EQ(rock.type_ids, (std::vector{stable_id_from_name("scenery"), stable_id_from_name("rock")}));
    EXPECT_EQ(rock.kind_id, stable_id_from_name("rock"));
    EXPECT_EQ(rock.id, stable_id_from_name("catalogue/objects/rock"));
    EXPECT_EQ(rock.subject_definition_id, stable_id_from_name("objects/rock"));
    EXPECT_EQ(rock.type_name, "Objects/Rock");
    EXPECT_EQ(rock.ui_sort, "7");
    EXPECT_EQ(rock.attributes, (std::vector<SharedAttribute>{{"b_big", "1"}, {"s_uisort", "7"}}));
    EXPECT_EQ(rock.name_key_id, name_key);
    EXPECT_EQ(rock.icon_id, icon);
    EXPECT_EQ(rock.ordering, (std::array{kUnsetCatalogueOrdering, kUnsetCatalogueOrdering, kUnsetCatalogueOrdering}));
    const CatalogueEntry& plain = fragment.catalogue[1];
    EXPECT_EQ(plain.type_ids, std::vector{stable_id_from_name("plain")});
    EXPECT_EQ(plain.kind_id, stable_id_from_name("plain"));
    EXPECT_EQ(plain.category, CatalogueCategory::Scenery);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
