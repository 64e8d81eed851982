// The user-interface requests an object makes when the player selects it: the "broadcast" entries under the
// "entity_selected" element of its triggered-events component, each showing, hiding, activating or deactivating one
// named user-interface element.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kObjectSelectedUiBroadcastSourceLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::object_selected_ui_broadcast_source_lowering";

struct SelectedUiBroadcast {
    // As written.
    std::string target_name;
    // Activation rather than visibility.
    bool changes_activation = false;
    // On or shown.
    bool value = false;

    friend bool operator==(const SelectedUiBroadcast&, const SelectedUiBroadcast&) = default;
};

// Where the reading of one "entity_selected" element stands.
struct SelectedUiBroadcastReader {
    // The definition being lowered, named in the log.
    SourceDefinition definition;
    // The children of the "entity_selected" element.
    std::span<const source_document::OrderedSourceNode> children;
    std::size_t child = 0;
    // The next entry candidate inside the current "broadcast" child.
    std::size_t entry = 0;
};

SelectedUiBroadcastReader read_selected_ui_broadcasts(const SourceDefinition& definition,
                                                      const source_document::OrderedSourceElement& entity_selected);

// The next supported entry in document order, or none when the entries are exhausted. Malformed entries are left
// out silently; an unknown action is left out with a warning.
std::optional<SelectedUiBroadcast> next_selected_ui_broadcast(SelectedUiBroadcastReader& reader);

}  // namespace kelvane_game_assets::world_definitions::lower
