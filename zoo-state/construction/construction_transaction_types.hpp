// The per-domain progress of a construction edit transaction.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane_zoo_state::construction {

inline constexpr std::uint8_t kEditDomainNotParticipating = 0;
inline constexpr std::uint8_t kEditDomainPending = 1;

// Component on an edit transaction. A domain state of 0 means the domain takes no part in the edit, 1 pending;
// higher values are the later states the construction core sets.
struct EditCommitProgress {
    std::array<std::uint8_t, 5> domain_states{};
    std::uint8_t own_state = 0;
};

// Puts every participating domain back to pending, for an edit the edit history replays.
void reset_present_checks_to_pending(EditCommitProgress& progress);

}  // namespace kelvane_zoo_state::construction
