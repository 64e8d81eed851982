// Small named values that scenario and challenge scripts keep across zoos for the current player profile: content
// unlock flags, campaign progress markers and the unlock state of each campaign scenario.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace kelvane_zoo_state::progression {

// A variable key; ordered by its 16 bytes compared as unsigned numbers, first byte first.
using ProfileScenarioVariableKey = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kProfileScenarioVariableMaxValueBytes = 1024;
// Stored size: 4 bytes for the map, plus 16 key bytes, a 16-bit length and the value for every entry.
inline constexpr std::size_t kProfileScenarioVariablesMaxStoredBytes = 65536;
inline constexpr std::size_t kProfileScenarioVariablesHeaderBytes = 4;
inline constexpr std::size_t kProfileScenarioVariableEntryBytes = 18;

inline constexpr std::string_view kProfileScenarioVariableCapacityExceeded =
    "profile scenario variable capacity exceeded";

// Resource: the profile's variables; values are bytes, usually text.
struct ProfileScenarioVariables {
    std::map<ProfileScenarioVariableKey, std::string> values;

    bool operator==(const ProfileScenarioVariables&) const = default;
};

// Message: a script asks to set a variable, or to remove it when `value` is absent.
struct SetProfileScenarioVariable {
    ProfileScenarioVariableKey key{};
    std::optional<std::string> value;
};

// Message: a script asks for the profile's variables to be written out.
struct PersistProfileScenarioVariables {};

enum class ScenarioUnlockState : std::uint8_t {
    Locked = 0,
    Unlocked = 1,
    Completed = 2,
};

// The value stored under `key`, or none when the key is absent.
std::optional<std::string_view> profile_scenario_variable_bytes(const ProfileScenarioVariables& variables,
                                                                const ProfileScenarioVariableKey& key);

// Sets `key` to `value`, or removes it when `value` is none. Returns whether the map changed; a value that would
// break the size limits is refused with the capacity text and leaves the map unchanged. Removal is never refused.
tl::expected<bool, std::string> set_profile_scenario_variable(ProfileScenarioVariables& variables,
                                                              const ProfileScenarioVariableKey& key,
                                                              std::optional<std::string_view> value);

// A campaign scenario's unlock state as stored under its id ("locked", "unlocked" or "completed", exactly); an
// absent id or any other text gives the scenario's authored initial state.
ScenarioUnlockState stored_scenario_unlock_state(const ProfileScenarioVariables& variables,
                                                 const ProfileScenarioVariableKey& scenario_id,
                                                 ScenarioUnlockState authored_initial_state);

}  // namespace kelvane_zoo_state::progression
