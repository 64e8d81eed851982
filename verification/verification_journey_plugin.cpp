#include "verification/verification_journey_plugin.hpp"

#include "verification/verification_suite_availability.hpp"

namespace kelvane_verification {

// Journey execution is not part of the program yet: the run ends at once with an error exit, never hanging.
void VerificationJourneyPlugin::build(engine::App& app) {
    end_run_without_suite(app, "journey verification is not available yet; ending the run",
                          {"journey_count", options_.journeys.size()});
}

}  // namespace kelvane_verification
