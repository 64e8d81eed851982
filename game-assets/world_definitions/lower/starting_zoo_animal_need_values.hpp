// The current need values that a starting zoo writes on an animal's entity element, converted to the permille scale
// of the species needs so that a placed animal starts with them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/animal_need_definitions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

struct StartingAnimalNeedValue {
    AnimalNeedKind kind = AnimalNeedKind::Hunger;
    // Permille with 16 fractional bits, 0..1000 permille.
    std::int32_t value_q16 = 0;

    friend bool operator==(const StartingAnimalNeedValue&, const StartingAnimalNeedValue&) = default;
};

// One value per "TQAIStateVar" (exact local name) whose exact "Name" is a lower-case need word, in preorder from
// the entity element itself; the first unreadable "Value" ends the call.
tl::expected<std::vector<StartingAnimalNeedValue>, kelvane_fpk::io::IoError> collect_starting_animal_need_values(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& entity);

// The attribute of exactly that name as a finite f32 in the standard decimal syntax: "<{local name}> is missing
// {attribute}" or "{attribute} is not a finite f32: {text}", as invalid data "{path}:{start}..{end}: {message}".
tl::expected<float, kelvane_fpk::io::IoError> read_scenario_finite_f32_attribute(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
