#include "game-assets/ui_document/source/authored_ui_event_records.hpp"

#include <array>
#include <string_view>

namespace kelvane_game_assets::ui_document::source {
namespace {

using source_document::OrderedSourceElement;

// The attributes an event understands; the last eight are read by the hotkey and timed-event readers, not here,
// but are not "other" either.
constexpr std::array<std::string_view, 20> kKnownEventAttributes = {
    "msg", "data", "string", "value", "key",       "val",         "type",  "name", "x",    "y",
    "w",   "h",    "code",   "char",  "ctrlState", "allowRepeat", "locid", "file", "node", "time"};

std::optional<std::string> text_of(const OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value->str());
}

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view a,
                                              std::string_view b = {}) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (child.name.view() == a || (!b.empty() && child.name.view() == b))
            return &child;
    }
    return nullptr;
}

bool is_event_part(std::string_view name) {
    return name == "child" || name == "event" || name == "TQColor" || name == "UIColorObj" || name == "TQXMLObjEvent";
}

AuthoredUiObjectEvent read_object_event(const OrderedSourceElement& element) {
    AuthoredUiObjectEvent object;
    object.tree = own_source_element_tree(element);
    object.msgtype = text_of(element, "msgtype");
    if (const OrderedSourceElement* key_value = first_child_named(element, "TQKeyValObj")) {
        object.key = text_of(*key_value, "key");
        object.val = text_of(*key_value, "val");
    }
    return object;
}

}  // namespace

AuthoredUiEventBox::AuthoredUiEventBox(AuthoredUiEvent event)
    : event_(std::make_unique<AuthoredUiEvent>(std::move(event))) {}
AuthoredUiEventBox::AuthoredUiEventBox(const AuthoredUiEventBox& other)
    : event_(std::make_unique<AuthoredUiEvent>(*other.event_)) {}
AuthoredUiEventBox::AuthoredUiEventBox(AuthoredUiEventBox&& other) noexcept = default;
AuthoredUiEventBox& AuthoredUiEventBox::operator=(const AuthoredUiEventBox& other) {
    if (this != &other)
        event_ = std::make_unique<AuthoredUiEvent>(*other.event_);
    return *this;
}
AuthoredUiEventBox& AuthoredUiEventBox::operator=(AuthoredUiEventBox&& other) noexcept = default;
AuthoredUiEventBox::~AuthoredUiEventBox() = default;

bool operator==(const AuthoredUiEventBox& a, const AuthoredUiEventBox& b) {
    return *a.event_ == *b.event_;
}

AuthoredUiEvent parse_authored_ui_event(const OrderedSourceElement& element) {
    const OrderedSourceElement* nested = first_child_named(element, "child", "event");
    const OrderedSourceElement* object = first_child_named(element, "TQXMLObjEvent");

    AuthoredUiEvent event;
    event.msg = text_of(element, "msg").value_or(std::string());
    event.data = text_of(element, "data");
    event.string = text_of(element, "string");
    event.value = text_of(element, "value");
    event.key = text_of(element, "key");
    event.val = text_of(element, "val");
    event.type = text_of(element, "type");
    event.name = text_of(element, "name");
    if (const OrderedSourceElement* colour = first_child_named(element, "UIColorObj", "TQColor"))
        event.colour = read_authored_ui_colour(colour->attributes);
    event.x = text_of(element, "x");
    event.y = text_of(element, "y");
    event.w = text_of(element, "w");
    event.h = text_of(element, "h");
    if (object != nullptr)
        event.object_event = read_object_event(*object);
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (!is_event_part(child.name.view()))
            event.extra_children.push_back(own_source_element_tree(child));
    }
    event.other_attributes = collect_unrecognized_source_attributes(element.attributes, kKnownEventAttributes);
    if (nested != nullptr)
        attach_nested_ui_event(event, parse_authored_ui_event(*nested));
    return event;
}

void attach_nested_ui_event(AuthoredUiEvent& outer, AuthoredUiEvent nested) {
    if ((outer.msg == "UI_CHILD" || outer.msg == "UI_ROOT_CHILD") && !nested.name)
        nested.name = outer.name;
    outer.child.emplace(std::move(nested));
}

}  // namespace kelvane_game_assets::ui_document::source
