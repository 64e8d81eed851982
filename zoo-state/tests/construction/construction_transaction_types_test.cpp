#include "zoo-state/construction/construction_transaction_types.hpp"

#include <gtest/gtest.h>

namespace kelvane_zoo_state::construction {
namespace {

TEST(ResetPresentChecksToPending, PendsOnlyParticipatingDomains) {
    EditCommitProgress progress{.domain_states = {0, 3, 0, 2, 1}, .own_state = 2};
    reset_present_checks_to_pending(progress);
    EXPECT_EQ(progress.domain_states, (std::array<std::uint8_t, 5>{0, 1, 0, 1, 1}));
    EXPECT_EQ(progress.own_state, 2);
}

}  // namespace
}  // namespace kelvane_zoo_state::construction
