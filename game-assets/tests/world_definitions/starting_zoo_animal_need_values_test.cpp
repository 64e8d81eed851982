// Need values written on a starting zoo's animal entities, on the species-need scale.
#include "game-assets/world_definitions/lower/starting_zoo_animal_need_values.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using parsed_source_fixture::parse;
using K = AnimalNeedKind;

TEST(StartingAnimalNeedValuesTest, ConvertsAndClampsInPreorder) {
    const std::pair<std::string_view, std::vector<StartingAnimalNeedValue>> cases[] = {
        {"<e><TQAIStateVar Name='hunger' Value='25'/></e>", {{K::Hunger, 49152000}}},
        {"<e><TQAIStateVar Name='thirst' Value='0'/><TQAIStateVar Name='rest' Value='130'/>"
         "<TQAIStateVar Name='bathroom' Value='-20'/></e>",
         {{K::Thirst, 65536000}, {K::Rest, 0}, {K::Bathroom, 65536000}}},
        // Only the exact local name and the exact lower-case word count; the others are passed over silently.
        {"<e xmlns:z='urn:z'><z:TQAIStateVar Name='social' Value='50'/><tqaistatevar Name='hunger' Value='1'/>"
         "<TQAIStateVar Name='Hunger'/><TQAIStateVar name='hunger'/><TQAIStateVar Name='happiness'/></e>",
         {{K::Social, 32768000}}},
        // The entity itself, nested state variables outer first, repeated words both kept.
        {"<TQAIStateVar Name='health' Value='100'><TQAIStateVar Name='hygiene' Value='10'>"
         "<TQAIStateVar Name='hygiene' Value='20'/></TQAIStateVar></TQAIStateVar>",
         {{K::Health, 0}, {K::Hygiene, 58982400}, {K::Hygiene, 52428800}}},
        {"<e/>", {}},
    };
    for (const auto& [xml, expected] : cases) {
        const auto document = parse(xml, "zoos/start.xml");
        const auto values = collect_starting_animal_need_values(document, document.root);
        ASSERT_TRUE(values) << xml << ": " << values.error().display();
        EXPECT_EQ(*values, expected) << xml;
    }
}

TEST(StartingAnimalNeedValuesTest, AnUnreadableValueFailsTheEntity) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<e><TQAIStateVar Name='hunger' Value='1'/><TQAIStateVar Name='hunger'/></e>",
         "<TQAIStateVar> is missing Value"},
        {"<e><TQAIStateVar Name='hunger' value='1'/></e>", "<TQAIStateVar> is missing Value"},
        {"<e><TQAIStateVar Name='hunger' Value='abc'/></e>", "Value is not a finite f32: abc"},
        {"<e><TQAIStateVar Name='hunger' Value='1e39'/></e>", "Value is not a finite f32: 1e39"},
        {"<e><TQAIStateVar Name='hunger' Value=' 5'/></e>", "Value is not a finite f32:  5"},
    };
    for (const auto& [xml, message] : cases) {
        const auto document = parse(xml, "zoos/start.xml");
        const auto values = collect_starting_animal_need_values(document, document.root);
        ASSERT_FALSE(values) << xml;
        EXPECT_EQ(values.error().kind, kelvane_fpk::io::IoErrorKind::InvalidData);
        const auto& failing = document.root.child_elements();
        const source_document::OrderedSourceElement* blamed = nullptr;
        for (const auto& child : failing)
            blamed = &child;
        ASSERT_NE(blamed, nullptr);
        EXPECT_EQ(values.error().display(),
                  fmt::format("zoos/start.xml:{}..{}: {}", blamed->span.start, blamed->span.end, message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
