// What a projected text node shows: its binding kind (one byte). Kinds whose text carries more data (a row, a key)
// extend the binding where they are projected.
#pragma once

#include <cstdint>

namespace kelvane_ui {

struct UiTextBinding {
    // The current zoo date as month name and year.
    static constexpr std::uint8_t kZooDate = 70;

    std::uint8_t kind = 0;

    friend bool operator==(const UiTextBinding&, const UiTextBinding&) = default;
};

}  // namespace kelvane_ui
