#include <gtest/gtest.h>

#include "testing/harness/headless_app.hpp"
#include "testing/logging/log_capture.hpp"
#include "verification/verification_journey_plugin.hpp"
#include "verification/verification_map_load/verification_map_load_plugin.hpp"

namespace {

using kelvane_testing::harness::HeadlessApp;

TEST(VerificationPlugins, CarryTheirTypePathsAsNames) {
    EXPECT_EQ(kelvane_verification::verification_map_load::VerificationMapLoadPlugin(3).name(),
              "kelvane_verification::verification_map_load::VerificationMapLoadPlugin");
    EXPECT_EQ(kelvane_verification::VerificationJourneyPlugin({}).name(),
              "kelvane_verification::VerificationJourneyPlugin");
}

// Until the suites exist, a verification run ends with an error exit at once and says why.
TEST(VerificationPlugins, RunsWithoutTheirSuiteEndWithAnErrorInsteadOfHanging) {
    struct Case {
        std::function<void(engine::App&)> add;
        const char* message;
    };
    const Case cases[] = {
        {[](engine::App& app) {
             app.add_plugins(kelvane_verification::verification_map_load::VerificationMapLoadPlugin(7));
         },
         "map-load verification suite is not available yet; ending the run"},
        {[](engine::App& app) { app.add_plugins(kelvane_verification::VerificationJourneyPlugin({})); },
         "journey verification is not available yet; ending the run"},
    };
    for (const auto& c : cases) {
        kelvane_testing::logging::LogCapture logs;
        HeadlessApp h;
        c.add(h.app());
        h.update();
        ASSERT_TRUE(h.app().should_exit().has_value()) << c.message;
        EXPECT_TRUE(h.app().should_exit()->is_error());
        EXPECT_EQ(logs.count(c.message), 1u);
    }
}

}  // namespace
