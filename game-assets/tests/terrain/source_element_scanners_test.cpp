#include "game-assets/terrain/source/source_element_scanners.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::terrain::source {
namespace {

using parsed_source_fixture::parse;

// The first choice of a random set holding `choice`: its weight, or the error text.
std::variant<BehaviorRandomSetChoice, std::string> first_choice(std::string_view choice) {
    const auto document = parse(fmt::format("<TQBehRandomSet>text{}</TQBehRandomSet>", choice));
    source_document::SourceNodeCursor nodes(document.root.children);
    auto result = next_behavior_random_set_choice(nodes);
    if (!result)
        return result.error().message;
    return result->value();
}

TEST(BehaviorRandomSetChoices, WeightsAndErrors) {
    using Outcome = std::variant<BehaviorRandomSetChoice, std::string>;
    const std::pair<std::string_view, Outcome> cases[] = {
        {"<Eat weight='2.5'/>", BehaviorRandomSetChoice{"Eat", 2.5f}},
        {"<Eat/>", BehaviorRandomSetChoice{"Eat", 0.0f}},
        {"<Eat weight='1.5ff'/>", BehaviorRandomSetChoice{"Eat", 1.5f}},
        {"<Eat weight='-0'/>", BehaviorRandomSetChoice{"Eat", -0.0f}},
        {"<Eat>words</Eat>", BehaviorRandomSetChoice{"Eat", 0.0f}},
        {"<Eat weight='1' policy='x'/>", "TQBehRandomSet choice has unmapped policy"},
        {"<Eat Weight='1'/>", "TQBehRandomSet choice has unmapped policy"},
        {"<Eat><Sleep/></Eat>", "TQBehRandomSet choice has unmapped policy"},
        {"<Eat weight='-0.5'/>", "TQBehRandomSet weight must be finite and nonnegative"},
        {"<Eat weight='infinity'/>", "TQBehRandomSet weight must be finite and nonnegative"},
        {"<Eat weight='NaN'/>", "TQBehRandomSet weight must be finite and nonnegative"},
        {"<Eat weight='inf'/>", "Eat has invalid weight"},
        {"<Eat weight=' 1'/>", "Eat has invalid weight"},
        {"<Eat weight='f'/>", "Eat has invalid weight"},
        {"<Eat weight=''/>", "Eat has invalid weight"},
    };
    for (const auto& [choice, expected] : cases) {
        const Outcome outcome = first_choice(choice);
        EXPECT_EQ(outcome, expected) << choice;
        if (const auto* read = std::get_if<BehaviorRandomSetChoice>(&outcome); read && read->weight == 0.0f) {
            EXPECT_EQ(std::signbit(read->weight), choice.find("-0") != std::string_view::npos) << choice;
        }
    }
}

TEST(BehaviorRandomSetChoices, EndsWhenNoElementIsLeft) {
    const auto document = parse("<TQBehRandomSet><a weight='1'/><!-- c -->tail</TQBehRandomSet>");
    source_document::SourceNodeCursor nodes(document.root.children);
    const auto first = next_behavior_random_set_choice(nodes);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->name, "a");
    const auto end = next_behavior_random_set_choice(nodes);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, std::nullopt);
}

}  // namespace
}  // namespace kelvane_game_assets::terrain::source
