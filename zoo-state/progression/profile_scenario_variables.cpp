#include "zoo-state/progression/profile_scenario_variables.hpp"

namespace kelvane_zoo_state::progression {

std::optional<std::string_view> profile_scenario_variable_bytes(const ProfileScenarioVariables& variables,
                                                                const ProfileScenarioVariableKey& key) {
    const auto it = variables.values.find(key);
    if (it == variables.values.end())
        return std::nullopt;
    return std::string_view(it->second);
}

tl::expected<bool, std::string> set_profile_scenario_variable(ProfileScenarioVariables& variables,
                                                              const ProfileScenarioVariableKey& key,
                                                              std::optional<std::string_view> value) {
    if (!value)
        return variables.values.erase(key) != 0;

    if (value->size() > kProfileScenarioVariableMaxValueBytes)
        return tl::make_unexpected(std::string(kProfileScenarioVariableCapacityExceeded));

    // The entry being replaced does not count: only the other entries and the new value make up the stored size.
    std::size_t others = 0;
    for (const auto& [other_key, other_value] : variables.values) {
        if (other_key != key)
            others += kProfileScenarioVariableEntryBytes + other_value.size();
    }
    if (kProfileScenarioVariablesHeaderBytes + kProfileScenarioVariableEntryBytes + value->size() + others >
        kProfileScenarioVariablesMaxStoredBytes)
        return tl::make_unexpected(std::string(kProfileScenarioVariableCapacityExceeded));

    const auto it = variables.values.find(key);
    if (it != variables.values.end()) {
        if (it->second == *value)
            return false;
        it->second.assign(value->data(), value->size());
        return true;
    }
    variables.values.emplace(key, std::string(*value));
    return true;
}

ScenarioUnlockState stored_scenario_unlock_state(const ProfileScenarioVariables& variables,
                                                 const ProfileScenarioVariableKey& scenario_id,
                                                 ScenarioUnlockState authored_initial_state) {
    const auto stored = profile_scenario_variable_bytes(variables, scenario_id);
    if (!stored)
        return authored_initial_state;
    if (*stored == "locked")
        return ScenarioUnlockState::Locked;
    if (*stored == "unlocked")
        return ScenarioUnlockState::Unlocked;
    if (*stored == "completed")
        return ScenarioUnlockState::Completed;
    return authored_initial_state;
}

}  // namespace kelvane_zoo_state::progression
