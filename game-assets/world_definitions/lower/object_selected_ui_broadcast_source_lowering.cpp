#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"

#include <array>
#include <tuple>

#include "engine/log/log.hpp"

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
    for (const auto& [word, changes_activation, value] : kActions)
        if (*action == word)
            return SelectedUiBroadcast{std::string(*name), changes_activation, value};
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

}  // namespace kelvane_game_assets::world_definitions::lower
