// The user-interface requests an object makes when the player selects it: the "broadcast" entries under the
// "entity_selected" element of its triggered-events component, each showing, hiding, activating or deactivating one
// named user-interface element; and where the objects detached from it go, from its detach action tables.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kObjectSelectedUiBroadcastSourceLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::object_selected_ui_broadcast_source_lowering";

using world_definitions::SelectedUiBroadcast;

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

// The broadcasts of the first child named exactly "entity_selected" of the "FATriggeredEventsComponent" elements,
// the definition's own first, then its declared types'. Empty without one.
std::vector<SelectedUiBroadcast> lower_selected_ui_broadcast_events(const SourceDefinition& definition);

// Absent: a target with the all-zero id; else "kill", "drop", "fall" in normal key form, or the target named by the
// stable id of the normal key form.
DetachDestination parse_detach_destination(std::optional<std::string_view> word);

// One record per action of the "detachactiontable" children (normal key form, exactly) of the "TQGDetachInfo"
// elements, the definition's own first; an action id met before is passed over.
std::vector<DetachActionRecord> read_detach_destinations(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
