// The attribute readers that the task kinds of behaviour documents share: exact, case-sensitive attribute names,
// the first attribute of a name counting, values read as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::behavior {

// A malformed task attribute; carried to the loader as invalid data.
struct BehaviorTaskAttributeError {
    std::string message;

    friend bool operator==(const BehaviorTaskAttributeError&, const BehaviorTaskAttributeError&) = default;
};

// None when absent. Otherwise every trailing "f"/"F" is removed and the rest must be an optional sign, digits with
// an optional fraction and exponent, or "inf", "infinity", "nan" in any case, with no blanks: else
// "{element} has invalid {attribute}". Non-finite values are returned as they are; callers check their range.
tl::expected<std::optional<float>, BehaviorTaskAttributeError> read_exact_f32_attribute(
    const source_document::OrderedSourceElement& element, std::string_view name);

}  // namespace kelvane_game_assets::behavior
