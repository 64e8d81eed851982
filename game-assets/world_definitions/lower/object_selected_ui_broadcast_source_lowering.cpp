#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"

#include <array>
#include <set>
#include <tuple>

#include "engine/log/log.hpp"
#include "game-assets/source_document/source_list_and_document_selection_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

const OrderedSourceElement* first_child_named_exactly(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (child.name.view() == name)
            return &child;
    return nullptr;
}

// The entry's broadcast, or none when the candidate is left out.
std::optional<SelectedUiBroadcast> read_entry(const SourceDefinition& definition, const OrderedSourceElement& entry) {
    static constexpr std::array<std::tuple<std::string_view, bool, bool>, 4> kActions = {{
        {"UI_SHOW", false, true},
        {"UI_HIDE", false, false},
        {"UI_ACTIVATE_ON", true, true},
        {"UI_ACTIVATE_OFF", true, false},
    }};
    const auto message = find_source_attribute_value(entry, "msg");
    if (!message || *message != "UI_CHILD")
        return std::nullopt;
    const auto name = find_source_attribute_value(entry, "name");
    if (!name)
        return std::nullopt;
    const OrderedSourceElement* child = first_child_named_exactly(entry, "child");
    if (child == nullptr)
        return std::nullopt;
    const auto action = find_source_attribute_value(*child, "msg");
    if (!action)
        return std::nullopt;
    for (const auto& [word, activation, enable] : kActions)
        if (*action == word)
            return SelectedUiBroadcast{std::string(*name), activation, enable};
    engine::log::warn(kObjectSelectedUiBroadcastSourceLoweringTarget, "unsupported entity-selected UI broadcast",
                      {{"definition", definition.key}, {"message", *action}});
    return std::nullopt;
}

}  // namespace

SelectedUiBroadcastReader read_selected_ui_broadcasts(const SourceDefinition& definition,
                                                      const OrderedSourceElement& entity_selected) {
    return SelectedUiBroadcastReader{definition, entity_selected.children, 0, 0};
}

std::optional<SelectedUiBroadcast> next_selected_ui_broadcast(SelectedUiBroadcastReader& reader) {
    for (; reader.child < reader.children.size(); ++reader.child, reader.entry = 0) {
        const OrderedSourceElement* broadcast = reader.children[reader.child].as_element();
        if (broadcast == nullptr || broadcast->name.view() != "broadcast")
            continue;
        while (reader.entry < broadcast->children.size()) {
            const OrderedSourceElement* entry = broadcast->children[reader.entry++].as_element();
            if (entry == nullptr)
                continue;
            if (auto read = read_entry(reader.definition, *entry))
                return read;
        }
    }
    return std::nullopt;
}

std::vector<SelectedUiBroadcast> lower_selected_ui_broadcast_events(const SourceDefinition& definition) {
    std::vector<SelectedUiBroadcast> broadcasts;
    for (const OrderedSourceElement* component :
         collect_source_elements_across_types(definition, "FATriggeredEventsComponent")) {
        const OrderedSourceElement* selected = first_child_named_exactly(*component, "entity_selected");
        if (selected == nullptr)
            continue;
        SelectedUiBroadcastReader reader = read_selected_ui_broadcasts(definition, *selected);
        while (auto broadcast = next_selected_ui_broadcast(reader))
            broadcasts.push_back(std::move(*broadcast));
        break;
    }
    return broadcasts;
}

DetachDestination parse_detach_destination(std::optional<std::string_view> word) {
    const source_document::CreateListDestination parsed = source_document::parse_detach_destination(word);
    return DetachDestination{static_cast<DetachDestination::Kind>(parsed.kind), parsed.named};
}

std::vector<DetachActionRecord> read_detach_destinations(const SourceDefinition& definition) {
    std::vector<DetachActionRecord> actions;
    std::set<DefinitionId> seen;
    for (const OrderedSourceElement* detach_info : collect_source_elements_across_types(definition, "TQGDetachInfo"))
        for (const OrderedSourceElement& table : detach_info->child_elements()) {
            if (normalize_source_key(table.name.view()) != "detachactiontable")
                continue;
            for (const OrderedSourceElement& action : table.child_elements()) {
                const DefinitionId action_id = stable_id_from_source_key(action.name.view());
                if (!seen.insert(action_id).second)
                    continue;
                DetachActionRecord record{
                    action_id, parse_detach_destination(find_source_attribute_value(action, "destination")), {}};
                source_document::CreateListCursor created(action.children);
                while (const auto entry = created.next())
                    record.created_objects.push_back(DetachCreatedObject{
                        entry->object, DetachDestination{static_cast<DetachDestination::Kind>(entry->destination.kind),
                                                         entry->destination.named}});
                actions.push_back(std::move(record));
            }
        }
    return actions;
}

}  // namespace kelvane_game_assets::world_definitions::lower
