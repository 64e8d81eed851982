// Enumeration words, the object kind and placement class of declared types, and the flag-word vocabularies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"
#include "game-assets/world_definitions/lower/object_kind_classification.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::ObjectKind;
using kelvane_game_assets::world_definitions::ObjectPlacementClass;

using WordParser = tl::expected<std::uint8_t, WorldDefinitionLoweringError> (*)(std::string_view);

TEST(EnumerationWords, WordsParseAfterNormalizingAndOthersFailWithOneMessage) {
    struct Case {
        WordParser parse;
        std::string_view text;
        int value;  // -1: fails
        std::string_view message;
    };
    const Case cases[] = {
        {parse_guest_need, "Bathroom", 5, ""},
        {parse_guest_need, " restroom ", 5, ""},
        {parse_guest_need, "energy", 4, ""},
        {parse_guest_need, "", -1, "unknown guest need "},
        {parse_guest_rarity, "RARE", 2, ""},
        {parse_staff_kind, "Keeper", 1, ""},
        {parse_staff_kind, "vet", -1, "unknown staff kind vet"},
        {parse_staff_job, "OperateShow", 12, ""},
        {parse_staff_job, "refill water", -1, "unknown staff job refill water"},
        {parse_staff_job, "refill_water", -1, "unknown staff job refill_water"},
        {parse_object_kind, " DonationBox", 5, ""},
        {parse_object_kind, "laboratory", 19, ""},
        {parse_object_kind, "zoo wall", -1, "unknown object kind zoo wall"},
        {parse_guest_memory_replacement, "LowestAbsoluteValue", 1, ""},
        {parse_guest_memory_replacement, "Lowest Absolute Value", -1,
         "unknown memory replacement lowest absolute value"},
    };
    for (const Case& c : cases) {
        const auto parsed = c.parse(c.text);
        if (c.value < 0) {
            ASSERT_FALSE(parsed) << c.text;
            EXPECT_EQ(parsed.error().message, c.message);
            EXPECT_EQ(parsed.error().path, kWorldDefinitionDocumentPlaceholder);
        } else {
            ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().display();
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
}

TEST(EnumerationWords, ObjectKindAndPlacementClassComeFromDeclaredTypes) {
    struct Case {
        std::string_view types;
        ObjectKind kind;
        ObjectPlacementClass placement_class;
    };
    const Case cases[] = {
        {"<fence/><entrance/>", ObjectKind::Gate, ObjectPlacementClass::Entrance},
        {"<Fence/>", ObjectKind::Fence, ObjectPlacementClass::Fence},
        {"<water/><food/>", ObjectKind::Food, ObjectPlacementClass::Other},
        {"<food/><building/>", ObjectKind::Food, ObjectPlacementClass::Building},
        {"<bench/>", ObjectKind::Bench, ObjectPlacementClass::Building},
        {"<foliage/><shelter/>", ObjectKind::Shelter, ObjectPlacementClass::Foliage},
        {"<rock/>", ObjectKind::Scenery, ObjectPlacementClass::Other},
        {"", ObjectKind::Scenery, ObjectPlacementClass::Other},
    };
    for (const Case& c : cases) {
        const std::string xml = "<TQTypedBinder id='thing'><types>" + std::string(c.types) + "</types></TQTypedBinder>";
        LoweringSourceSet set({{"entities/thing.xml", xml}});
        const SourceDefinition definition = set.definition("thing");
        const ObjectKind kind = classify_definition_object_kind(definition);
        EXPECT_EQ(kind, c.kind) << c.types;
        EXPECT_EQ(classify_definition_placement_class(definition, kind), c.placement_class) << c.types;
    }
}

TEST(EnumerationWords, DeclaredTypesAreInheritedFromTheBase) {
    LoweringSourceSet set({{"entities/base.xml", "<TQTypedBinder id='base'><types><station/></types></TQTypedBinder>"},
                           {"entities/stop.xml", "<TQTypedBinder id='stop' extends='base'/>"}});
    const SourceDefinition stop = set.definition("stop");
    EXPECT_EQ(classify_definition_object_kind(stop), ObjectKind::Station);
    EXPECT_EQ(classify_definition_placement_class(stop, ObjectKind::Station), ObjectPlacementClass::Building);
}

TEST(FlagWordVocabularies, WordListsBecomeBitSets) {
    struct Case {
        SourceFlagBit vocabulary;
        std::optional<std::string_view> text;
        std::uint64_t bits;
        std::string_view error;  // empty: succeeds
    };
    const Case cases[] = {
        {immersive_mode_action_bit, "Look, Zoom", 528, ""},
        {immersive_mode_action_bit, "move_forward", 0, "unknown flag move_forward"},
        {immersive_mode_flag_bit, "PauseSimulation | HideHUD", 3, ""},
        {catalogue_filter_bit, "purchasable hiddenUntilUnlocked", 65, ""},
        {catalogue_filter_bit, "buyable", 0, "unknown flag buyable"},
        {fence_traversal_block_bit, "animal water", 36, ""},
        {fence_traversal_block_bit, "guests", 0, "unknown flag guests"},
        {rampage_state_bit, "escaped,contained", 5, ""},
        {rampage_state_bit, "escaped escaped", 1, ""},
        {staff_job_capability_bit, "Feed;OperateShow", 1 + 4096, ""},
        {object_tag_bit, "animalWaste waterBoundary", 8192 + 4096, ""},
        {object_affordance_bit, "eat|operate", 1 + 32768, ""},
        {placement_constraint_bit, "requirePath requireFlat", 33, ""},
        {placement_constraint_bit, "Flatten", 0, "unknown flag Flatten"},
        {footprint_cell_bit, "occupied foundationRequired", 17, ""},
        {immersive_mode_action_bit, "", 0, ""},
        {catalogue_filter_bit, " \t ", 0, ""},
        {rampage_state_bit, std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        const auto bits = parse_source_flag_list(c.text, c.vocabulary);
        if (c.error.empty()) {
            ASSERT_TRUE(bits) << c.text.value_or("(absent)") << ": " << bits.error().display();
            EXPECT_EQ(*bits, c.bits) << c.text.value_or("(absent)");
        } else {
            ASSERT_FALSE(bits) << *c.text;
            EXPECT_EQ(bits.error().message, c.error);
        }
    }
}

}  // namespace
}  // namespace lowering_test
