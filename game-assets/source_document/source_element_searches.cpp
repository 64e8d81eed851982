#include "game-assets/source_document/source_element_searches.hpp"

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/definition_source_document_classification.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::source_document {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string archive_key(std::string_view text) {
    return normalized_source_path_string(normalize_relative_source_path(text));
}

// Trailing lower-case "f" letters removed, then the standard decimal grammar with nothing trimmed; of the words
// only "infinity" and "nan".
std::optional<float> position_component(const SourceText* value) {
    if (value == nullptr)
        return std::nullopt;
    std::string_view text = *value;
    while (!text.empty() && text.back() == 'f')
        text.remove_suffix(1);
    return text_numbers::parse_standard_f32(text, text_numbers::ShortInfinityWord::Refused);
}

bool is_known_asset_extension(std::string_view extension) {
    constexpr std::array<std::string_view, 9> kKnown = {"bmp", "dds", "jpg",  "nif", "png",
                                                        "tga", "tqb", "jpeg", "psys"};
    if (extension.size() != 3 && extension.size() != 4)
        return false;
    for (std::string_view known : kKnown) {
        if (equals_ignore_ascii_case(extension, known))
            return true;
    }
    return false;
}

bool is_punctuation_separator(char c) {
    return c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' || c == ';';
}

}  // namespace

std::optional<std::string> find_scene_graph_model_file(const OrderedSourceElement& element) {
    if (element.name.view() == "TQSceneGraphComponent") {
        const SourceText* model_file = element.attribute("modelfile");
        if (model_file != nullptr && !model_file->empty())
            return normalize_relative_source_path(*model_file);
    }
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (auto found = find_scene_graph_model_file(child))
            return found;
    }
    return std::nullopt;
}

std::optional<std::array<float, 3>> find_physical_object_position(const OrderedSourceElement& element) {
    if (element.name.view() == "TQPhysObj") {
        const OrderedSourceElement* position = nullptr;
        for (const OrderedSourceElement& child : element.child_elements()) {
            if (child.name.view() == "position") {
                position = &child;
                break;
            }
        }
        if (position != nullptr && !position->attributes.empty()) {
            const auto x = position_component(position->attribute("x"));
            const auto y = position_component(position->attribute("y"));
            const auto z = position_component(position->attribute("z"));
            if (x && y && z)
                return std::array<float, 3>{*x, *y, *z};
        }
    }
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (auto found = find_physical_object_position(child))
            return found;
    }
    return std::nullopt;
}

bool is_travel_animation_path_component(const OrderedSourceElement& element) {
    std::string_view name = element.name;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos)
        name = name.substr(colon + 1);
    return name.size() == 23 && equals_ignore_ascii_case(name, "TQTravAnimPathComponent");
}

void collect_text_asset_references(std::string_view owner, std::string_view text,
                                   std::set<std::pair<std::string, std::string>>& references) {
    const auto add_token = [&](std::string_view token) {
        std::string key = archive_key(token);
        const std::size_t dot = key.rfind('.');
        if (dot == std::string::npos)
            return;
        if (is_known_asset_extension(std::string_view(key).substr(dot + 1))) {
            references.emplace(std::string(owner), std::move(key));
        }
    };
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        std::size_t separator = kelvane_fpk::text::white_space_length_at(text, i);
        if (separator == 0 && is_punctuation_separator(text[i]))
            separator = 1;
        if (separator == 0) {
            ++i;
            continue;
        }
        add_token(text.substr(start, i - start));
        i += separator;
        start = i;
    }
    add_token(text.substr(start));
}

bool path_equals_ignoring_case_and_slashes(std::string_view record_path, std::string_view path) {
    if (record_path.size() != path.size())
        return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = record_path[i] == '\\' ? '/' : record_path[i];
        if (lower_ascii(c) != lower_ascii(path[i]))
            return false;
    }
    return true;
}

const OrderedSourceDocument* next_ui_or_biome_document(UiOrBiomeDocumentCursor& cursor) {
    while (cursor.position < cursor.documents.size()) {
        const OrderedSourceDocument* document = cursor.documents[cursor.position++];
        if (classify_definition_source_document(*document) == DefinitionSourceDocumentClass::UserInterface ||
            equals_ignore_ascii_case(document->root.name, "tqgbiome")) {
            return document;
        }
    }
    return nullptr;
}

}  // namespace kelvane_game_assets::source_document
