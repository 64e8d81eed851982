#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"

#include <utility>

#include "verification/verification_journey_script_parsing/journey_script_lines.hpp"
#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

tl::expected<std::vector<VerificationScriptStep>, verification_setup::VerificationSetupError>
parse_builtin_journey_script(std::string_view name, std::string_view text) {
    std::vector<VerificationScriptStep> steps;
    auto parsed = parse_journey_script_lines(verification_setup::path_from_text(name), text, 0, steps);
    if (!parsed) {
        return tl::make_unexpected(std::move(parsed.error()));
    }
    steps.shrink_to_fit();
    return steps;
}

tl::expected<BuiltInJourneySteps, verification_setup::VerificationSetupError> parse_builtin_journey_steps() {
    const std::pair<std::string_view, std::string_view> scripts[] = {
        {kBootToMainMenuName, kBootToMainMenuScript},
        {kInGameToMainMenuName, kInGameToMainMenuScript},
        {kMapSelectionToMainMenuName, kMapSelectionToMainMenuScript},
        {kMainMenuToFreeformMapName, kMainMenuToFreeformMapScript},
        {kMainMenuToChallengeMapName, kMainMenuToChallengeMapScript},
    };
    BuiltInJourneySteps built_in;
    std::vector<VerificationScriptStep>* const lists[] = {
        &built_in.boot_to_main_menu,         &built_in.in_game_to_main_menu,       &built_in.map_selection_to_main_menu,
        &built_in.main_menu_to_freeform_map, &built_in.main_menu_to_challenge_map,
    };
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        auto steps = parse_builtin_journey_script(scripts[i].first, scripts[i].second);
        if (!steps) {
            return tl::make_unexpected(std::move(steps.error()));
        }
        *lists[i] = std::move(*steps);
    }
    return built_in;
}

}  // namespace kelvane_verification::verification_journey_script_parsing
