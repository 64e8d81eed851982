// The guest manager's tuning: how many guests come, when and where they spawn, what they pay and what draws them,
// with the general behaviour-selection and need-adjustment numbers of the AI configuration document beside it.
#pragma once

#include <span>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The AI configuration document whose "General" element the guest manager's lowering reads.
inline constexpr std::string_view kAiConfigurationDocumentPath = "ai/faai.xml";

// Fills the fragment's guest generation, behaviour selection and need adjustment slots from the guest manager and
// the "General" element of the AI configuration document of the set; the latter two are written before the guest
// manager's own fields are read and stay written when those fail. Errors blame the guest manager's element; a guest
// generation policy already in the fragment is "duplicate resolved FAAIGuestMgr policy".
tl::expected<void, WorldDefinitionLoweringError> lower_guest_generation_policy(
    const SourceDefinition& guest_manager, std::span<const SourceDefinition> set_definitions,
    LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
