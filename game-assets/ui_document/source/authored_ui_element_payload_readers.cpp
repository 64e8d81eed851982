#include "game-assets/ui_document/source/authored_ui_element_payload_readers.hpp"

#include <array>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/source_element_searches.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/ui_document/source/ui_text_quoting.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

using source_document::normalize_relative_source_path;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 41> kKindNames = {"Animation",
                                                         "App",
                                                         "Button",
                                                         "CompositeButton",
                                                         "CompositeHoverButton",
                                                         "Container",
                                                         "ContextList",
                                                         "Drag",
                                                         "DragCommand",
                                                         "DropList",
                                                         "FullscreenButton",
                                                         "Globe",
                                                         "GoalPanel",
                                                         "Graph",
                                                         "HoverButton",
                                                         "Layout",
                                                         "ListBox",
                                                         "MultiIcon",
                                                         "MultiList",
                                                         "PhotoAlbum",
                                                         "PushButton",
                                                         "RailCamera",
                                                         "Root",
                                                         "Slider",
                                                         "SoundManager",
                                                         "Static",
                                                         "Text",
                                                         "TextBuffer",
                                                         "TextEdit",
                                                         "TimedEvents",
                                                         "ToggleButton",
                                                         "ToggleHoverButton",
                                                         "ToggleSet",
                                                         "Tool",
                                                         "Tooltip",
                                                         "TreeElement",
                                                         "TypeList",
                                                         "Window",
                                                         "WorldMap",
                                                         "XmlEdit",
                                                         "Unknown"};

constexpr std::array<std::string_view, 3> kMultiIconNames = {"key", "image", "id"};
constexpr std::array<std::string_view, 3> kCategoryNames = {"measurement", "name", "format"};
constexpr std::array<std::string_view, 3> kSkinNames = {"name", "replaceType", "dir"};

std::optional<std::string> text_of(const OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    return value->str();
}

// Normalised, and absent when the value is empty.
std::optional<std::string> non_empty_path(const OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr || value->empty())
        return std::nullopt;
    return normalize_relative_source_path(*value);
}

// Trailing lower-case "f" letters removed, standard grammar, nothing trimmed; of the words only "infinity" and
// "nan".
std::optional<float> suffixed_number(const OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    std::string_view text = *value;
    while (!text.empty() && text.back() == 'f')
        text.remove_suffix(1);
    return text_numbers::parse_standard_f32(text, text_numbers::ShortInfinityWord::Refused);
}

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (child.name.view() == name)
            return &child;
    }
    return nullptr;
}

}  // namespace

std::string authored_ui_element_kind_debug(const AuthoredUiElementKind& kind) {
    const std::string_view name = kKindNames[static_cast<std::size_t>(kind.tag)];
    if (kind.tag != AuthoredUiElementKind::Tag::Unknown)
        return std::string(name);
    return fmt::format("{}({})", name, quote_program_string(kind.unknown_name));
}

bool authored_ui_element_kind_has_payload(AuthoredUiElementKind::Tag tag) {
    using Tag = AuthoredUiElementKind::Tag;
    return tag != Tag::App && tag != Tag::Root && tag != Tag::SoundManager;
}

ListSourceAttributes read_list_source_attributes(std::span<const source_document::SourceAttribute> attributes) {
    const auto find = [&](std::string_view name) -> const source_document::SourceAttribute* {
        for (const auto& attribute : attributes) {
            if (attribute.name.view() == name)
                return &attribute;
        }
        return nullptr;
    };
    const auto text = [&](std::string_view name) -> std::optional<std::string> {
        const auto* attribute = find(name);
        return attribute ? std::optional<std::string>(attribute->value.str()) : std::nullopt;
    };
    ListSourceAttributes out;
    out.layout = read_list_layout_attributes(attributes);
    out.row_template = text("kelvaneRowTemplate");
    out.balance_sheet_layout = text("balanceSheetLayout");
    out.count_component = text("countComponent");
    if (const auto* update = find("update")) {
        std::string_view value = update->value;
        while (!value.empty() && value.back() == 'f')
            value.remove_suffix(1);
        out.update = text_numbers::parse_standard_f32(value, text_numbers::ShortInfinityWord::Refused);
    }
    if (const auto source = text("kelvaneListSource")) {
        if (*source == "selectedEntityInventory")
            out.list_source = ListSource::SelectedEntityInventory;
        if (*source == "scenarioObjectives")
            out.list_source = ListSource::ScenarioObjectives;
        if (*source == "bestiaryTableOfContents")
            out.list_source = ListSource::BestiaryTableOfContents;
    }
    return out;
}

NamedChildListCursor::NamedChildListCursor(const OrderedSourceElement& element, std::string_view list_name)
    : nodes_({}) {
    if (const OrderedSourceElement* list = first_child_named(element, list_name)) {
        nodes_ = source_document::SourceNodeCursor(list->children);
    }
}

std::optional<MultiIconEntry> next_multi_icon_entry(NamedChildListCursor& images) {
    while (const OrderedSourceElement* element = images.next_element()) {
        if (element->name.view() != "entry")
            continue;
        MultiIconEntry entry;
        entry.key = text_of(*element, "key");
        entry.id = text_of(*element, "id");
        entry.image = non_empty_path(*element, "image");
        if (const OrderedSourceElement* rect = first_child_named(*element, "TQRect")) {
            entry.rect = read_source_rect(rect->attributes);
        }
        entry.unrecognised = collect_unrecognized_source_attributes(element->attributes, kMultiIconNames);
        return entry;
    }
    return std::nullopt;
}

std::optional<TimedEventEntry> next_timed_event(NamedChildListCursor& timed_events) {
    while (const OrderedSourceElement* element = timed_events.next_element()) {
        if (element->name.view() != "event")
            continue;
        return TimedEventEntry{parse_authored_ui_event(*element), suffixed_number(*element, "time").value_or(0.0f)};
    }
    return std::nullopt;
}

std::optional<WorldMapLayer> next_world_map_layer(NamedChildListCursor& layers) {
    const OrderedSourceElement* element = layers.next_element();
    if (element == nullptr)
        return std::nullopt;
    WorldMapLayer layer;
    layer.layer = element->name.str();
    layer.ui = text_of(*element, "ui");
    if (const auto icon = text_of(*element, "icon"))
        layer.icon = normalize_relative_source_path(*icon);
    layer.name = text_of(*element, "name");
    layer.reference = text_of(*element, "ref");
    if (const auto canvas = text_of(*element, "hasCanvas"))
        layer.has_canvas = *canvas != "0" && *canvas != "false";
    return layer;
}

std::optional<FinanceCategory> next_finance_category(NamedChildListCursor& categories) {
    while (const OrderedSourceElement* element = categories.next_element()) {
        if (element->name.view() != "category")
            continue;
        auto measurement = text_of(*element, "measurement");
        if (!measurement)
            continue;
        auto name = text_of(*element, "name");
        if (!name)
            continue;
        FinanceCategory category;
        category.measurement = std::move(*measurement);
        category.name = std::move(*name);
        category.format = non_empty_path(*element, "format");
        category.unrecognised = collect_unrecognized_source_attributes(element->attributes, kCategoryNames);
        return category;
    }
    return std::nullopt;
}

std::optional<SecondaryGlobeModel> next_secondary_globe_model(NamedChildListCursor& secondary_globe) {
    while (const OrderedSourceElement* element = secondary_globe.next_element()) {
        if (auto model = source_document::find_scene_graph_model_file(*element)) {
            return SecondaryGlobeModel{element->name.str(), std::move(*model)};
        }
    }
    return std::nullopt;
}

std::optional<SourceSkin> SourceSkinCursor::next() {
    for (;;) {
        if (skins_) {
            while (const OrderedSourceElement* element = skins_->next_element()) {
                if (element->name.view() != "skin")
                    continue;
                SourceSkin skin;
                skin.name = text_of(*element, "name").value_or("");
                skin.replace_type = text_of(*element, "replaceType");
                skin.dir = non_empty_path(*element, "dir");
                for (const OrderedSourceElement& child : element->child_elements()) {
                    if (child.name.view() != "replace")
                        continue;
                    if (auto replace = read_skin_replace(child))
                        skin.replaces.push_back(std::move(*replace));
                }
                source_document::SourceNodeCursor themes(element->children);
                while (auto theme = read_skin_theme(themes))
                    skin.themes.push_back(std::move(*theme));
                skin.unrecognised = collect_unrecognized_source_attributes(element->attributes, kSkinNames);
                return skin;
            }
            skins_.reset();
        }
        const OrderedSourceElement* replacement = replacements_.next_element();
        if (replacement == nullptr)
            return std::nullopt;
        if (replacement->name.view() == "replacement")
            skins_.emplace(replacement->children);
    }
}

}  // namespace kelvane_game_assets::ui_document::source
