#include "zoo-state/construction/construction_transaction_types.hpp"

namespace kelvane_zoo_state::construction {

void reset_present_checks_to_pending(EditCommitProgress& progress) {
    for (std::uint8_t& state : progress.domain_states) {
        if (state != kEditDomainNotParticipating)
            state = kEditDomainPending;
    }
}

}  // namespace kelvane_zoo_state::construction
