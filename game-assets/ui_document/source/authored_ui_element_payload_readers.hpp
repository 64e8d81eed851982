// The payloads of user-interface source elements: the kind-specific data that the element reader turns child
// elements and attributes into (lists, multi-icons, timed events, world maps, finance categories, globes, skins),
// and the fixed order of the element kinds. Each reader is pure and never fails: a missing attribute is an
// absent field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_node_cursor.hpp"
#include "game-assets/ui_document/source/authored_ui_event_records.hpp"
#include "game-assets/ui_document/source/ui_skin_theme_readers.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source {

// The kind of a user-interface source element, in the enumeration's fixed order.
struct AuthoredUiElementKind {
    enum class Tag : std::uint8_t {
        Animation,
        App,
        Button,
        CompositeButton,
        CompositeHoverButton,
        Container,
        ContextList,
        Drag,
        DragCommand,
        DropList,
        FullscreenButton,
        Globe,
        GoalPanel,
        Graph,
        HoverButton,
        Layout,
        ListBox,
        MultiIcon,
        MultiList,
        PhotoAlbum,
        PushButton,
        RailCamera,
        Root,
        Slider,
        SoundManager,
        Static,
        Text,
        TextBuffer,
        TextEdit,
        TimedEvents,
        ToggleButton,
        ToggleHoverButton,
        ToggleSet,
        Tool,
        Tooltip,
        TreeElement,
        TypeList,
        Window,
        WorldMap,
        XmlEdit,
        Unknown,
    };

    Tag tag = Tag::Unknown;
    // The element name that matched no kind (`Unknown` only).
    std::string unknown_name;

    friend bool operator==(const AuthoredUiElementKind&, const AuthoredUiElementKind&) = default;
};

// The variant's name ("Button"); for `Unknown` the name with the quoted element name: Unknown("Foo").
std::string authored_ui_element_kind_debug(const AuthoredUiElementKind& kind);

// The kinds `App`, `Root` and `SoundManager` carry no payload.
bool authored_ui_element_kind_has_payload(AuthoredUiElementKind::Tag tag);

enum class ListSource : std::uint8_t {
    None = 0,
    SelectedEntityInventory = 1,
    ScenarioObjectives = 2,
    BestiaryTableOfContents = 3,
};

// The payload of GoalPanel, ListBox and MultiList, and the first part of the DropList payload.
struct ListSourceAttributes {
    ListLayoutAttributes layout;
    std::optional<std::string> row_template;
    std::optional<std::string> balance_sheet_layout;
    std::optional<std::string> count_component;
    std::optional<float> update;
    ListSource list_source = ListSource::None;

    friend bool operator==(const ListSourceAttributes&, const ListSourceAttributes&) = default;
};

ListSourceAttributes read_list_source_attributes(std::span<const source_document::SourceAttribute> attributes);

struct MultiIconEntry {
    std::optional<std::string> key;
    std::optional<std::string> id;
    std::optional<std::string> image;  // normalised; absent when empty
    std::optional<SourceRect> rect;
    UnrecognizedSourceAttributes unrecognised;

    friend bool operator==(const MultiIconEntry&, const MultiIconEntry&) = default;
};

struct TimedEventEntry {
    AuthoredUiEvent event;
    float time = 0.0f;

    friend bool operator==(const TimedEventEntry&, const TimedEventEntry&) = default;
};

struct WorldMapLayer {
    std::string layer;
    std::optional<std::string> ui;
    std::optional<std::string> icon;  // normalised, even when empty
    std::optional<std::string> name;
    std::optional<std::string> reference;
    bool has_canvas = true;

    friend bool operator==(const WorldMapLayer&, const WorldMapLayer&) = default;
};

struct FinanceCategory {
    std::string measurement;
    std::string name;
    std::optional<std::string> format;  // normalised; absent when empty
    UnrecognizedSourceAttributes unrecognised;

    friend bool operator==(const FinanceCategory&, const FinanceCategory&) = default;
};

struct SecondaryGlobeModel {
    std::string name;
    std::string model;

    friend bool operator==(const SecondaryGlobeModel&, const SecondaryGlobeModel&) = default;
};

struct SourceSkin {
    std::string name;
    std::optional<std::string> replace_type;
    std::optional<std::string> dir;  // normalised; absent when empty
    std::vector<SkinReplace> replaces;
    std::vector<SkinTheme> themes;
    UnrecognizedSourceAttributes unrecognised;

    friend bool operator==(const SourceSkin&, const SourceSkin&) = default;
};

// A lazy reader over the children of an element's first element child of one name; empty without such a child.
class NamedChildListCursor {
public:
    NamedChildListCursor(const source_document::OrderedSourceElement& element, std::string_view list_name);
    const source_document::OrderedSourceElement* next_element() { return nodes_.next_element(); }

private:
    source_document::SourceNodeCursor nodes_;
};

// Entries named "entry" of the first "images" child.
std::optional<MultiIconEntry> next_multi_icon_entry(NamedChildListCursor& images);
// Events named "event" of the first "timedEvents" child.
std::optional<TimedEventEntry> next_timed_event(NamedChildListCursor& timed_events);
// Every element child of the first "layers" child.
std::optional<WorldMapLayer> next_world_map_layer(NamedChildListCursor& layers);
// Elements named "category" with both "measurement" and "name", of the first "econcategories" child.
std::optional<FinanceCategory> next_finance_category(NamedChildListCursor& categories);
// Element children of the first "secondaryGlobe" child whose subtree names a scene-graph model file.
std::optional<SecondaryGlobeModel> next_secondary_globe_model(NamedChildListCursor& secondary_globe);

// The "skin" elements of every "replacement" child of an application document's root, in order.
class SourceSkinCursor {
public:
    explicit SourceSkinCursor(const source_document::OrderedSourceElement& root) : replacements_(root.children) {}
    std::optional<SourceSkin> next();

private:
    source_document::SourceNodeCursor replacements_;
    std::optional<source_document::SourceNodeCursor> skins_;
};

inline std::optional<SourceSkin> next_source_skin(SourceSkinCursor& cursor) {
    return cursor.next();
}

}  // namespace kelvane_game_assets::ui_document::source
