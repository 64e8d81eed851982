#include "zoo-state/progression/profile_scenario_variables.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane_zoo_state::progression {
namespace {

ProfileScenarioVariableKey key(std::uint8_t first, std::uint8_t last = 0) {
    ProfileScenarioVariableKey k{};
    k[0] = first;
    k[15] = last;
    return k;
}

// 62 entries of 1,024 bytes: 4 + 62 * (18 + 1,024) = 64,608 stored bytes, leaving 928 for one more entry of
// 18 + 910 bytes.
ProfileScenarioVariables nearly_full_map() {
    ProfileScenarioVariables variables;
    for (std::uint8_t i = 0; i < 62; ++i)
        variables.values.emplace(key(0x10, i), std::string(1024, 'v'));
    return variables;
}

TEST(SetProfileScenarioVariable, SizeLimits) {
    struct Case {
        std::string name;
        ProfileScenarioVariables before;
        ProfileScenarioVariableKey key;
        std::size_t value_bytes;
        bool accepted;
    };
    ProfileScenarioVariables full_with_replaced = nearly_full_map();
    full_with_replaced.values.emplace(key(0x20), std::string(910, 'o'));
    const std::vector<Case> cases = {
        {"largest value into an empty map", {}, key(1), 1024, true},
        {"value one byte over the largest", {}, key(1), 1025, false},
        {"stored size reaching the limit exactly", nearly_full_map(), key(0x20), 910, true},
        {"stored size one byte over the limit", nearly_full_map(), key(0x20), 911, false},
        {"replacement at the limit does not count the old value", full_with_replaced, key(0x20), 910, true},
        {"replacement one byte over the limit", full_with_replaced, key(0x20), 911, false},
        {"replacement of a largest value shrinking the map", full_with_replaced, key(0x10, 0), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileScenarioVariables variables = c.before;
        const std::string value(c.value_bytes, 'n');
        const auto result = set_profile_scenario_variable(variables, c.key, value);
        if (c.accepted) {
            ASSERT_TRUE(result.has_value());
            EXPECT_TRUE(*result);
            EXPECT_EQ(profile_scenario_variable_bytes(variables, c.key), std::optional<std::string_view>(value));
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), "profile scenario variable capacity exceeded");
            EXPECT_EQ(variables, c.before);
        }
    }
}

TEST(SetProfileScenarioVariable, ReportsWhetherTheMapChanged) {
    ProfileScenarioVariables variables;
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), "true"), true);
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), "true"), false);
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), "false"), true);
    EXPECT_EQ(profile_scenario_variable_bytes(variables, key(1)), std::optional<std::string_view>("false"));
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), ""), true);
    EXPECT_EQ(profile_scenario_variable_bytes(variables, key(1)), std::optional<std::string_view>(""));

    EXPECT_EQ(set_profile_scenario_variable(variables, key(2), std::nullopt), false);
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), std::nullopt), true);
    EXPECT_EQ(profile_scenario_variable_bytes(variables, key(1)), std::nullopt);
    EXPECT_TRUE(variables.values.empty());
}

TEST(SetProfileScenarioVariable, RemovalIsNeverRefused) {
    ProfileScenarioVariables variables = nearly_full_map();
    variables.values.emplace(key(0x20), std::string(5000, 'x'));  // over the limits, as a hand-edited profile may be
    EXPECT_EQ(set_profile_scenario_variable(variables, key(0x20), std::nullopt), true);
    EXPECT_EQ(variables, nearly_full_map());
}

TEST(SetProfileScenarioVariable, ValuesAreBytes) {
    ProfileScenarioVariables variables;
    const std::string bytes("a\0\xff", 3);
    ASSERT_EQ(set_profile_scenario_variable(variables, key(1), bytes), true);
    EXPECT_EQ(profile_scenario_variable_bytes(variables, key(1)), std::optional<std::string_view>(bytes));
    EXPECT_EQ(set_profile_scenario_variable(variables, key(1), std::string_view("a", 1)), true);
}

TEST(ProfileScenarioVariables, KeysAreOrderedAsUnsignedBytesFirstByteFirst) {
    ProfileScenarioVariables variables;
    for (const auto& k : {key(0xFF), key(0x80), key(0x7F, 0xFF), key(0x00, 0x01), key(0x7F, 0x00)})
        ASSERT_EQ(set_profile_scenario_variable(variables, k, "1"), true);
    std::vector<ProfileScenarioVariableKey> order;
    for (const auto& entry : variables.values)
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<ProfileScenarioVariableKey>{key(0x00, 0x01), key(0x7F, 0x00), key(0x7F, 0xFF),
                                                              key(0x80), key(0xFF)}));
}

TEST(StoredScenarioUnlockState, ReadsOnlyTheExactTexts) {
    struct Case {
        std::optional<std::string> stored;
        ScenarioUnlockState authored;
        ScenarioUnlockState expected;
    };
    using S = ScenarioUnlockState;
    const std::vector<Case> cases = {
        {std::nullopt, S::Unlocked, S::Unlocked},
        {std::nullopt, S::Locked, S::Locked},
        {"locked", S::Completed, S::Locked},
        {"unlocked", S::Locked, S::Unlocked},
        {"completed", S::Locked, S::Completed},
        {"Unlocked", S::Locked, S::Locked},
        {"unlocked ", S::Locked, S::Locked},
        {"", S::Completed, S::Completed},
        {std::string("completed\0", 10), S::Unlocked, S::Unlocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? "stored \"" + *c.stored + "\"" : "absent");
        ProfileScenarioVariables variables;
        variables.values.emplace(key(9), "completed");  // another scenario's state is not read
        if (c.stored)
            variables.values.emplace(key(3), *c.stored);
        EXPECT_EQ(stored_scenario_unlock_state(variables, key(3), c.authored), c.expected);
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::progression
