// Guest needs in the authored form (permille as written) and the classic binder form (state variables on the
// 0..100 scale, inverted start values, thresholds scaled by ten).
#include "game-assets/world_definitions/lower/guest_need_definitions.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using SourceSet = lowering_test::LoweringSourceSet;
using parsed_source_fixture::child_element_pointers;
using source_document::OrderedSourceElement;

constexpr std::array<std::pair<GuestNeedKind, std::string_view>, 8> kClassicNeeds = {{
    {GuestNeedKind::Hunger, "hunger"},
    {GuestNeedKind::Thirst, "thirst"},
    {GuestNeedKind::Dessert, "dessert"},
    {GuestNeedKind::Gift, "gift"},
    {GuestNeedKind::Energy, "rest"},
    {GuestNeedKind::Restroom, "bathroom"},
    {GuestNeedKind::Social, "social"},
    {GuestNeedKind::Amusement, "amusement"},
}};

// The error's text when it blames the guest definition of the set.
std::string at_definition(const SourceDefinition& definition, std::string_view message) {
    return fmt::format("{}:{}..{}: {}", "guests/g.xml", definition.element().span.start, definition.element().span.end,
                       message);
}

GuestNeedDefinition need(GuestNeedKind kind, std::uint16_t minimum, std::uint16_t maximum, std::int32_t adjustment,
                         std::uint16_t reconsider, std::uint16_t critical, std::optional<std::uint16_t> cessation) {
    return GuestNeedDefinition{kind, minimum, maximum, adjustment, reconsider, critical, cessation};
}

TEST(AuthoredGuestNeedTest, ReadsEachFieldWithItsDefault) {
    const SourceSet set({{"guests/g.xml",
                          "<guest id='g'>"
                          "<need kind='Energy'/>"
                          "<need kind='thirst' initialPermille='400' maximumInitialPermille='900'/>"
                          "<guestNeed name=' RESTROOM '/>"
                          "<need kind='bathroom' initial='300' threshold='250' cessationThreshold='0'/>"
                          "<need>hunger</need>"
                          "<need kind='gift' minimumInitialPermille='900' maximumInitialPermille='100' "
                          "adjustmentQ16='-65536' reconsiderThreshold='1200' threshold='5' criticalThreshold='2000'/>"
                          "</guest>"}});
    const SourceDefinition& guest = set.definition("g");
    const std::vector<GuestNeedDefinition> expected = {
        need(GuestNeedKind::Energy, 1000, 1000, 0, 0, 1000, std::nullopt),
        need(GuestNeedKind::Thirst, 400, 900, 0, 0, 1000, std::nullopt),
        need(GuestNeedKind::Restroom, 1000, 1000, 0, 0, 1000, std::nullopt),
        need(GuestNeedKind::Restroom, 300, 300, 0, 250, 1000, 0),
        need(GuestNeedKind::Hunger, 1000, 1000, 0, 0, 1000, std::nullopt),
        // No range or order check.
        need(GuestNeedKind::Gift, 900, 100, -65536, 1200, 2000, std::nullopt),
    };
    const auto elements = child_element_pointers(guest.element());
    ASSERT_EQ(elements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto lowered = lower_authored_guest_need(guest, *elements[i]);
        ASSERT_TRUE(lowered) << i << ": " << lowered.error().display();
        EXPECT_EQ(*lowered, expected[i]) << i;
    }
}

TEST(AuthoredGuestNeedTest, FailuresNameTheFieldAndWord) {
    const SourceSet set({{"guests/g.xml",
                          "<guest id='g'>"
                          "<need/>"
                          "<need kind='Bath room'/>"
                          "<need kind='happiness'/>"
                          "<need kind='gift' initial='-1'/>"
                          "<need kind='gift' adjustmentQ16='0.5'/>"
                          "<need kind='gift' cessationThreshold='x' criticalThreshold='y'/>"
                          "<need kind='gift' criticalThreshold='70000'/>"
                          "</guest>"}});
    const SourceDefinition& guest = set.definition("g");
    const std::vector<std::string> expected = {
        "<world-definition-document>:0..0: missing required child field kind",
        "<world-definition-document>:0..0: unknown guest need bath room",
        "<world-definition-document>:0..0: unknown guest need happiness",
        "<world-definition-document>:0..0: invalid child field initialPermille: -1",
        "<world-definition-document>:0..0: invalid child field adjustmentQ16: 0.5",
        at_definition(guest, "invalid guest need cessation threshold: x"),
        "<world-definition-document>:0..0: invalid child field criticalThreshold: 70000",
    };
    const auto elements = child_element_pointers(guest.element());
    ASSERT_EQ(elements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto lowered = lower_authored_guest_need(guest, *elements[i]);
        ASSERT_FALSE(lowered) << i;
        EXPECT_EQ(lowered.error().display(), expected[i]);
    }
}

// Lowers the hunger need of a binder whose body is given; the adjust elements are its "TQAINeedAdjusts" children.
tl::expected<std::vector<GuestNeedDefinition>, WorldDefinitionLoweringError> lower_hunger(const SourceSet& set) {
    const SourceDefinition& guest = set.definition("g");
    std::vector<const OrderedSourceElement*> adjusts;
    for (const OrderedSourceElement* child : child_element_pointers(guest.element()))
        if (child->name.view() == "TQAINeedAdjusts")
            adjusts.push_back(child);
    return lower_classic_guest_needs(guest, adjusts, std::span(kClassicNeeds).first(1));
}

TEST(ClassicGuestNeedTest, StartValuesAreInvertedAndThresholdsScaled) {
    struct Case {
        std::string_view body;
        GuestNeedDefinition expected;
    };
    const Case cases[] = {
        {"<TQAIStateVar Name='hunger' Value='30'/>", need(GuestNeedKind::Hunger, 700, 700, 0, 0, 1010, std::nullopt)},
        {"<TQAIStateVar Name='hunger' ValueMin='20' ValueMax='60'/>",
         need(GuestNeedKind::Hunger, 400, 800, 0, 0, 1010, std::nullopt)},
        {"<TQAIStateVar Name='hunger' ValueMin='20'/>",
         need(GuestNeedKind::Hunger, 800, 800, 0, 0, 1010, std::nullopt)},
        {"<TQAIStateVar Name='hunger' ValueMin='abc'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, 0, 0, 1010, std::nullopt)},
        // A blank Value falls back to the range; values beyond the scale clamp.
        {"<TQAIStateVar Name='hunger' Value=' ' ValueMin='-10' ValueMax='120'/>",
         need(GuestNeedKind::Hunger, 0, 1000, 0, 0, 1010, std::nullopt)},
        {"<TQAIStateVar Name='hunger' TriggerThreshold='35' CriticalThreshold='50' CessationThreshold='0'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, 0, 350, 500, 0)},
        {"<TQAIStateVar Name='hunger' TriggerThreshold='150' CriticalThreshold='200' CessationThreshold='-4'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, 0, 1000, 1010, 0)},
        {"<TQAIStateVar Name='hunger' TriggerThreshold='-3' CessationThreshold='100.06'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, 0, 0, 1010, 1000)},
        // Adjust elements with any "Name" are skipped; the first other one carrying the need wins.
        {"<TQAIStateVar Name='Hunger'/><TQAINeedAdjusts Name='keeper' hunger='9'/>"
         "<TQAINeedAdjusts Thirst='1'/><TQAINeedAdjusts HUNGER='0.5'/><TQAINeedAdjusts hunger='2'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, -327680, 0, 1010, std::nullopt)},
        {"<TQAIStateVar Name='hunger'/><TQAINeedAdjusts Name='' hunger='9'/><TQAINeedAdjusts hunger='-99999'/>",
         need(GuestNeedKind::Hunger, 1000, 1000, 2147483647, 0, 1010, std::nullopt)},
    };
    for (const Case& c : cases) {
        const std::string xml = "<binder id='g'>" + std::string(c.body) + "</binder>";
        const SourceSet set({{"guests/g.xml", xml}});
        const auto lowered = lower_hunger(set);
        ASSERT_TRUE(lowered) << c.body << ": " << lowered.error().display();
        ASSERT_EQ(lowered->size(), 1u);
        EXPECT_EQ(lowered->front(), c.expected) << c.body;
    }
}

TEST(ClassicGuestNeedTest, FailuresBlameTheGuestDefinition) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<TQAIStateVar Name='hunger2' Value='1'/>", "Guest need hunger has no state"},
        {"<TQAIStateVar Value='1'/>", "Guest need hunger has no state"},
        {"<TQAIStateVar Name='hunger' Value='abc'/>", "invalid hunger: abc"},
        {"<TQAIStateVar Name='hunger'/><TQAINeedAdjusts hunger='x'/>", "invalid hunger: x"},
        {"<TQAIStateVar Name='hunger' TriggerThreshold=''/>", "invalid guest need trigger threshold: "},
        {"<TQAIStateVar Name='hunger' CriticalThreshold='high'/>", "invalid guest need critical threshold: high"},
        {"<TQAIStateVar Name='hunger' CessationThreshold='-'/>", "invalid guest need cessation threshold: -"},
    };
    for (const auto& [body, message] : cases) {
        const std::string xml = "<binder id='g'>" + std::string(body) + "</binder>";
        const SourceSet set({{"guests/g.xml", xml}});
        const auto lowered = lower_hunger(set);
        ASSERT_FALSE(lowered) << body;
        EXPECT_EQ(lowered.error().display(), at_definition(set.definition("g"), message));
    }
}

TEST(ClassicGuestNeedTest, EveryNeedInOrderWithTheBindersOwnStateFirst) {
    const SourceSet set({
        {"guests/base.xml",
         "<binder id='guestbase'><TQAIStateVar Name='hunger' Value='90'/><TQAIStateVar Name='thirst' Value='10'/>"
         "<TQAIStateVar Name='dessert'/><TQAIStateVar Name='gift'/><TQAIStateVar Name='rest'/>"
         "<TQAIStateVar Name='bathroom'/><TQAIStateVar Name='social'/><TQAIStateVar Name='amusement'/></binder>"},
        {"guests/g.xml", "<binder id='g'><types><guestbase/></types><TQAIStateVar Name='hunger' Value='20'/></binder>"},
    });
    const auto lowered = lower_classic_guest_needs(set.definition("g"), {}, kClassicNeeds);
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->size(), kClassicNeeds.size());
    for (std::size_t i = 0; i < kClassicNeeds.size(); ++i)
        EXPECT_EQ((*lowered)[i].kind, kClassicNeeds[i].first);
    EXPECT_EQ((*lowered)[0].minimum_initial_permille, 800);
    EXPECT_EQ((*lowered)[1].minimum_initial_permille, 900);

    // Seven needs read, the eighth has no state: no partial list.
    const SourceSet missing({{"guests/g.xml",
                              "<binder id='g'><TQAIStateVar Name='hunger'/><TQAIStateVar Name='thirst'/>"
                              "<TQAIStateVar Name='dessert'/><TQAIStateVar Name='gift'/><TQAIStateVar Name='rest'/>"
                              "<TQAIStateVar Name='bathroom'/><TQAIStateVar Name='social'/></binder>"}});
    const auto failed = lower_classic_guest_needs(missing.definition("g"), {}, kClassicNeeds);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().display(), at_definition(missing.definition("g"), "Guest need amusement has no state"));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
