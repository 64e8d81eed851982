// The authored user-interface event: one "event" element naming a command in "msg", with its arguments as further
// attributes and children, an optional object event and one optional nested event. Reading never fails: missing
// attributes are absent, unknown ones are kept, and other child elements are kept as owned trees.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source {

struct AuthoredUiEvent;

// Owns a nested event; copying copies it, comparing compares it.
class AuthoredUiEventBox {
public:
    explicit AuthoredUiEventBox(AuthoredUiEvent event);
    AuthoredUiEventBox(const AuthoredUiEventBox& other);
    AuthoredUiEventBox(AuthoredUiEventBox&& other) noexcept;
    AuthoredUiEventBox& operator=(const AuthoredUiEventBox& other);
    AuthoredUiEventBox& operator=(AuthoredUiEventBox&& other) noexcept;
    ~AuthoredUiEventBox();

    const AuthoredUiEvent& get() const noexcept { return *event_; }
    AuthoredUiEvent& get() noexcept { return *event_; }

    friend bool operator==(const AuthoredUiEventBox& a, const AuthoredUiEventBox& b);

private:
    std::unique_ptr<AuthoredUiEvent> event_;
};

// A "TQXMLObjEvent" child: the whole element, its "msgtype", and "key" and "val" of its first "TQKeyValObj".
struct AuthoredUiObjectEvent {
    source_document::OrderedSourceElement tree;
    std::optional<std::string> msgtype;
    std::optional<std::string> key;
    std::optional<std::string> val;

    friend bool operator==(const AuthoredUiObjectEvent&, const AuthoredUiObjectEvent&) = default;
};

// Attribute values as written; for each name the first attribute counts.
struct AuthoredUiEvent {
    // Empty when absent.
    std::string msg;
    std::optional<std::string> data;
    std::optional<std::string> string;
    std::optional<std::string> value;
    std::optional<std::string> key;
    std::optional<std::string> val;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<std::string> x;
    std::optional<std::string> y;
    std::optional<std::string> w;
    std::optional<std::string> h;
    // The first "UIColorObj" or "TQColor" child.
    std::optional<UiColour> colour;
    std::optional<AuthoredUiObjectEvent> object_event;
    // The first "child" or "event" child element.
    std::optional<AuthoredUiEventBox> child;
    // Every child element that is none of the above, in order.
    std::vector<source_document::OrderedSourceElement> extra_children;
    // Attributes outside the known event attribute names, in order.
    UnrecognizedSourceAttributes other_attributes;

    friend bool operator==(const AuthoredUiEvent&, const AuthoredUiEvent&) = default;
};

// Reads one event element (normally "event"), its nested event recursively.
AuthoredUiEvent parse_authored_ui_event(const source_document::OrderedSourceElement& element);

// Stores the nested event as the outer one's child. Under "UI_CHILD" and "UI_ROOT_CHILD" a nested event without a
// name takes the outer event's name.
void attach_nested_ui_event(AuthoredUiEvent& outer, AuthoredUiEvent nested);

}  // namespace kelvane_game_assets::ui_document::source
