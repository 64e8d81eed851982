#include "verification/verification_map_load/verification_map_load_plugin.hpp"

#include "verification/verification_suite_availability.hpp"

namespace kelvane_verification::verification_map_load {

// The map-load suite is not part of the program yet: the run ends at once with an error exit, never hanging.
void VerificationMapLoadPlugin::build(engine::App& app) {
    end_run_without_suite(app, "map-load verification suite is not available yet; ending the run",
                          {"map_index", map_index_});
}

}  // namespace kelvane_verification::verification_map_load
