// Components of the particle effect runtime shared between its systems.
#pragma once

#include "engine/app/time.hpp"

namespace kelvane_game_assets::effect {

// A one-shot lifetime: when `elapsed` reaches `duration` the runtime ends the effect instance.
struct FiniteEffectInstanceLifetime {
    engine::Duration duration{0};
    engine::Duration elapsed{0};
};

}  // namespace kelvane_game_assets::effect
