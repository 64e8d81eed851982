// Modifiable behaviour facts: attribute names mapped exactly, values read as scalars, random draws or price effects,
// the first unmapped name or bad value ending the element.
#include "game-assets/world_definitions/lower/modifiable_behavior_facts.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using parsed_source_fixture::parse;
using Fact = ModifiableBehaviorFact;
using Form = BehaviorModification::Form;

struct Read {
    std::vector<BehaviorFactModification> modifications;
    std::optional<kelvane_fpk::io::IoError> error;
};

Read read_all(std::string_view xml) {
    const auto document = parse(xml);
    BehaviorFactReader reader = read_behavior_facts_of(document.root);
    Read read;
    while (auto modification = next_behavior_fact_modification(reader, read.error))
        read.modifications.push_back(*modification);
    return read;
}

TEST(BehaviorFactTest, NamesMapExactlyAndTargetsFollowTheElement) {
    const std::pair<std::string_view, std::vector<BehaviorFactModification>> cases[] = {
        {"<TQAITargetData hunger='-5' b_SuppressFailureMessage='1' excercise=' rand(1, 2,3) ' exercise='2'/>",
         {{{Form::Scalar, {-5, 0, 0}}, true, Fact::Hunger},
          {{Form::Random, {1, 2, 3}}, true, Fact::Exercise},
          {{Form::Scalar, {2, 0, 0}}, true, Fact::Exercise}}},
        {"<TQAISubjectData f_departurePoints='price_effect(0.5,1,-2)' f_DeparturePoints='1' "
         "f_AteNonFavoriteFood='0'/>",
         {{{Form::PriceEffect, {0.5F, 1, -2}}, false, Fact::DeparturePoints},
          {{Form::Scalar, {1, 0, 0}}, false, Fact::DeparturePoints},
          {{Form::Scalar, {0, 0, 0}}, false, Fact::AteNonFavoriteFood}}},
        {"<TQAIAttributeFloatMap viewanimals='3'/>", {{{Form::Scalar, {3, 0, 0}}, false, Fact::ViewAnimals}}},
        {"<TQAITargetData b_SuppressFailureMessage='1'/>", {}},
    };
    for (const auto& [xml, expected] : cases) {
        const Read read = read_all(xml);
        EXPECT_FALSE(read.error.has_value()) << xml << ": " << read.error->display();
        EXPECT_EQ(read.modifications, expected) << xml;
    }
}

TEST(BehaviorFactTest, TheFirstUnmappedNameOrBadValueEndsTheElement) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<e hunger='1' Hunger='2' thirst='3'/>", "unmapped modifiable behavior fact Hunger"},
        {"<e mood='x'/>", "unmapped modifiable behavior fact mood"},
        {"<e hunger='lots'/>", "invalid behavior scalar lots"},
        {"<e hunger='rand(1,2)'/>", "invalid random behavior scalar rand(1,2)"},
        {"<e hunger='rand(1,2,3,4)'/>", "invalid random behavior scalar rand(1,2,3,4)"},
        {"<e hunger='price_effect(1,x,3)'/>", "invalid price-effect scalar price_effect(1,x,3)"},
    };
    for (const auto& [xml, message] : cases) {
        const Read read = read_all(xml);
        ASSERT_TRUE(read.error.has_value()) << xml;
        EXPECT_EQ(read.error->kind, kelvane_fpk::io::IoErrorKind::InvalidData);
        EXPECT_EQ(read.error->display(), message);
        EXPECT_LE(read.modifications.size(), 1u) << xml;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
