// The facts that classic behaviour documents change (needs, levels, flags): each attribute of a fact-modifying
// element names one fact of a closed set and gives its modification as its value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions::lower {

enum class ModifiableBehaviorFact : std::uint8_t {
    Amusement = 0,
    Bathroom = 1,
    Breath = 2,
    Exercise = 3,
    Happiness = 4,
    Health = 5,
    Hunger = 6,
    Hygiene = 7,
    Privacy = 8,
    Reproduction = 9,
    Rest = 10,
    Social = 11,
    Space = 12,
    Stimulation = 13,
    Thirst = 14,
    WaterDirtiness = 15,
    FoodLevel = 16,
    BoneLevel = 17,
    TrashLevel = 18,
    FilterDirtyLevel = 19,
    ConstructionLevel = 20,
    Damage = 21,
    Opened = 22,
    Moving = 23,
    Disease = 24,
    Pregnant = 25,
    Rampage = 26,
    Escaped = 27,
    Lifespan = 28,
    IsSwimming = 29,
    InWater = 30,
    OnLand = 31,
    PaintLevel = 32,
    PaintLevel1 = 33,
    PaintLevel2 = 34,
    PaintLevel3 = 35,
    PaintLevel4 = 36,
    IceLevel = 37,
    DeparturePoints = 38,
    Talking = 39,
    Dead = 40,
    Frozen = 41,
    InGlacier = 42,
    NurseYoung = 43,
    Dessert = 44,
    Gift = 45,
    ViewAnimals = 46,
    AteFavoriteFood = 47,
    AteNonFavoriteFood = 48,
};

// A fact's change: a plain number, a random draw "rand(a, b, c)" or a price effect "price_effect(a, b, c)".
struct BehaviorModification {
    enum class Form : std::uint8_t { Scalar, Random, PriceEffect };
    Form form = Form::Scalar;
    // The numbers in written order; a scalar uses the first.
    std::array<float, 3> values{};

    friend bool operator==(const BehaviorModification&, const BehaviorModification&) = default;
};

struct BehaviorFactModification {
    BehaviorModification modification;
    // False for the attributes of "TQAISubjectData" and "TQAIAttributeFloatMap" elements.
    bool on_target = true;
    ModifiableBehaviorFact fact = ModifiableBehaviorFact::Amusement;

    friend bool operator==(const BehaviorFactModification&, const BehaviorFactModification&) = default;
};

// The fact an attribute name (compared exactly) names.
std::optional<ModifiableBehaviorFact> modifiable_behavior_fact_of_name(std::string_view name) noexcept;

// The trimmed text as a modification: "invalid behavior scalar {text}", "invalid random behavior scalar {text}" or
// "invalid price-effect scalar {text}" as invalid data.
tl::expected<BehaviorModification, kelvane_fpk::io::IoError> parse_behavior_modification(std::string_view text);

// Where the reading of one element's attributes stands.
struct BehaviorFactReader {
    std::span<const source_document::SourceAttribute> attributes;
    bool on_target = true;
    std::size_t next = 0;
};

// A reader over the element's attributes; `on_target` is false for "TQAISubjectData" and "TQAIAttributeFloatMap"
// elements (names compared exactly).
BehaviorFactReader read_behavior_facts_of(const source_document::OrderedSourceElement& element);

// The next modification of the element's attributes ("b_SuppressFailureMessage" skipped); none at the end, or none
// after storing "unmapped modifiable behavior fact {name}" or the value's parse error in `error`.
std::optional<BehaviorFactModification> next_behavior_fact_modification(BehaviorFactReader& reader,
                                                                        std::optional<kelvane_fpk::io::IoError>& error);

}  // namespace kelvane_game_assets::world_definitions::lower
