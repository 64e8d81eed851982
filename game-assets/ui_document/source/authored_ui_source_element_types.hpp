// The typed user-interface source element that the element reader makes from a document element: its kind and
// payload, its cursor, its visuals (a base visual and two lists of named visual states), its event handlers and
// other action lists, and its child elements. The reference resolution rewrites the references it holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game-assets/ui_document/source/authored_ui_element_payload_readers.hpp"

namespace kelvane_game_assets::ui_document::source {

struct AuthoredBitmapFont {
    std::optional<std::string> image;
    std::optional<UiColour> colour;

    friend bool operator==(const AuthoredBitmapFont&, const AuthoredBitmapFont&) = default;
};

// One visual ("UIAspect"): what the element draws in one state.
struct AuthoredUiVisual {
    std::optional<std::string> image;
    std::optional<std::string> sound;
    std::optional<AuthoredBitmapFont> bitmap_font;
    std::optional<std::array<AuthoredRegionMetric, 4>> region;
    std::optional<UiHitPolicy> hit_policy;
    std::optional<UiColour> colour;

    friend bool operator==(const AuthoredUiVisual&, const AuthoredUiVisual&) = default;
};

// One action of an action list, followed by the actions chained after it.
struct AuthoredUiAction {
    std::string name;
    std::optional<std::string> argument;
    std::vector<AuthoredUiAction> following;

    friend bool operator==(const AuthoredUiAction&, const AuthoredUiAction&) = default;
};

struct AuthoredUiEventHandler {
    std::string event;
    std::vector<AuthoredUiAction> actions;

    friend bool operator==(const AuthoredUiEventHandler&, const AuthoredUiEventHandler&) = default;
};

struct GlobePayload {
    // The globe's five model references, in their fixed order.
    std::array<std::optional<std::string>, 5> models;
    std::vector<SecondaryGlobeModel> secondary_models;
    std::optional<std::string> dot_highlight_cursor;

    friend bool operator==(const GlobePayload&, const GlobePayload&) = default;
};

struct XmlEditPayload {
    std::optional<std::string> path;

    friend bool operator==(const XmlEditPayload&, const XmlEditPayload&) = default;
};

using AuthoredUiPayload =
    std::variant<std::monostate, ListSourceAttributes, std::vector<MultiIconEntry>, std::vector<TimedEventEntry>,
                 std::vector<WorldMapLayer>, GlobePayload, XmlEditPayload>;

struct AuthoredUiSourceElement {
    AuthoredUiElementKind kind;
    std::string name;
    std::optional<std::string> cursor;
    std::optional<AuthoredUiVisual> base_visual;
    std::vector<std::pair<std::string, AuthoredUiVisual>> first_state_visuals;
    std::vector<std::pair<std::string, AuthoredUiVisual>> second_state_visuals;
    AuthoredUiPayload payload;
    std::vector<AuthoredUiEventHandler> event_handlers;
    std::vector<std::vector<AuthoredUiAction>> action_lists;
    std::vector<FinanceCategory> finance_categories;
    std::vector<AuthoredUiSourceElement> children;

    friend bool operator==(const AuthoredUiSourceElement&, const AuthoredUiSourceElement&) = default;
};

}  // namespace kelvane_game_assets::ui_document::source
