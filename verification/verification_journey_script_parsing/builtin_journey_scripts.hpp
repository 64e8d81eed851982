// The five built-in navigation scripts that move the game between its start places, and their parsed step lists.
#pragma once

#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "verification/verification_journey_script_parsing/verification_journey_step_types.hpp"
#include "verification/verification_setup/verification_setup_error.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

// From the splash screen to the main menu.
inline constexpr std::string_view kBootToMainMenuName = "boot-to-main-menu";
inline constexpr std::string_view kBootToMainMenuScript =
    "phase splash\n"
    "until settled\n"
    "click \"splashbutton0\"\n"
    "phase main-menu\n"
    "until settled\n";

// From a map with its in-game options open to the main menu; also what `return-to-menu` expands into.
inline constexpr std::string_view kInGameToMainMenuName = "in-game-to-main-menu";
inline constexpr std::string_view kInGameToMainMenuScript =
    "move \"TextButton Return Hover\"\n"
    "until visible \"TextButton Return To MainMenu\"\n"
    "click \"TextButton Return To MainMenu\"\n"
    "until visible \"return_mainmenu\"\n"
    "until settled\n"
    "click \"no_button\"\n"
    "phase main-menu\n"
    "until settled\n";

// From map selection back to the main menu.
inline constexpr std::string_view kMapSelectionToMainMenuName = "map-selection-to-main-menu";
inline constexpr std::string_view kMapSelectionToMainMenuScript =
    "click \"Cancel Map\"\n"
    "phase main-menu\n"
    "until settled\n";

// From the main menu into the first alpine map in freeform mode, capturing the loading screen and the map.
inline constexpr std::string_view kMainMenuToFreeformMapName = "main-menu-to-freeform-map";
inline constexpr std::string_view kMainMenuToFreeformMapScript =
    "click \"Freeform Button\"\n"
    "phase map-selection\n"
    "click \"alpine\"\n"
    "until rows \"Map List\" == 7\n"
    "expect-text \"Map Biome\" \"Alpine\"\n"
    "click-row \"Map List\" 0\n"
    "until map_selected == 1\n"
    "click \"Play Map\"\n"
    "phase loading\n"
    "until visible \"Loading Screen\"\n"
    "expect-visible \"Loading Bar\"\n"
    "capture loading\n"
    "phase in-game\n"
    "until visible \"MainGUI\"\n"
    "expect-hidden \"Loading Screen\"\n"
    "expect-hidden \"Buy Info Panel\"\n"
    "expect unlimited_cash == 1\n"
    "capture in-game\n"
    "until placement_previews == 0\n"
    "until construction_tool_active == 0\n"
    "until settled\n";

// From the main menu into the first alpine map in challenge mode, without the loading-screen checks and captures.
inline constexpr std::string_view kMainMenuToChallengeMapName = "main-menu-to-challenge-map";
inline constexpr std::string_view kMainMenuToChallengeMapScript =
    "click \"Challenge Button\"\n"
    "phase map-selection\n"
    "click \"alpine\"\n"
    "until rows \"Map List\" == 7\n"
    "expect-text \"Map Biome\" \"Alpine\"\n"
    "click-row \"Map List\" 0\n"
    "until map_selected == 1\n"
    "click \"Play Map\"\n"
    "phase in-game\n"
    "until placement_previews == 0\n"
    "until construction_tool_active == 0\n"
    "until settled\n";

// The parsed built-in scripts that every journey run carries; the session navigation copies steps out of them.
struct BuiltInJourneySteps {
    std::vector<VerificationScriptStep> boot_to_main_menu;
    std::vector<VerificationScriptStep> in_game_to_main_menu;
    std::vector<VerificationScriptStep> map_selection_to_main_menu;
    std::vector<VerificationScriptStep> main_menu_to_freeform_map;
    std::vector<VerificationScriptStep> main_menu_to_challenge_map;
};

// Parses one built-in script, its name standing for the path; locations are "NAME:LINE".
tl::expected<std::vector<VerificationScriptStep>, verification_setup::VerificationSetupError>
parse_builtin_journey_script(std::string_view name, std::string_view text);

// Parses the five scripts in the order boot-to-main-menu, in-game-to-main-menu, map-selection-to-main-menu,
// main-menu-to-freeform-map, main-menu-to-challenge-map; the first failure is the result.
tl::expected<BuiltInJourneySteps, verification_setup::VerificationSetupError> parse_builtin_journey_steps();

}  // namespace kelvane_verification::verification_journey_script_parsing
