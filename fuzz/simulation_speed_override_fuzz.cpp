// The speed multiplier variable's text: any bytes give a finite multiplier greater than zero.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/log.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = engine::log::set_filter("off");
    (void)silenced;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float multiplier =
        kelvane_simulation_time::simulation_speed_override::simulation_speed_override_from_value(text).multiplier;
    if (!std::isfinite(multiplier) || !(multiplier > 0.0f))
        std::abort();
    return 0;
}
