// The root seed of a zoo's deterministic random draws, derived once per world. Subsystems that draw keep their own
// streams keyed from it.
#pragma once

#include <cstdint>

namespace kelvane_world_state::simulation_time {

struct ZooSeed {
    std::uint64_t value = 0;

    friend bool operator==(const ZooSeed&, const ZooSeed&) = default;
};

}  // namespace kelvane_world_state::simulation_time
