// Searches over parsed classic documents that find one thing anywhere below an element, or gather every file a
// document mentions, without lowering the document. Pure functions of their inputs; any thread.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

// The normalised "modelfile" of the first "TQSceneGraphComponent" in the subtree (depth first, pre-order) whose
// first "modelfile" attribute is not empty.
std::optional<std::string> find_scene_graph_model_file(const OrderedSourceElement& element);

// The "x", "y", "z" of the first "position" child of the first "TQPhysObj" in the subtree whose three values all
// parse (trailing lower-case "f" letters removed, nothing trimmed).
std::optional<std::array<float, 3>> find_physical_object_position(const OrderedSourceElement& element);

// Whether the element's name after its last ":" is "TQTravAnimPathComponent", ignoring ASCII case.
bool is_travel_animation_path_component(const OrderedSourceElement& element);

// Adds (owner, archive key) for every token of the text whose key ends in a known asset extension: "bmp", "dds",
// "jpg", "nif", "png", "tga", "tqb", "jpeg", "psys" (any case). Tokens lie between Unicode white space and the
// characters '"', '\'', '(', ')', ',' and ';'.
void collect_text_asset_references(std::string_view owner, std::string_view text,
                                   std::set<std::pair<std::string, std::string>>& references);

// The first record whose path, backslashes turned into "/", equals `path` ignoring ASCII case; nullptr when none
// does. The range is consumed up to and including the match; `path_of` gives a record's path text.
template <class Iterator, class PathOf>
auto find_record_by_path_ignoring_case(Iterator& first, Iterator last, std::string_view path, PathOf path_of)
    -> decltype(&*first);

bool path_equals_ignoring_case_and_slashes(std::string_view record_path, std::string_view path);

// The next document that is a user-interface document (`classify_definition_source_document`) or whose root is
// "tqgbiome" (any case); nullptr at the end.
struct UiOrBiomeDocumentCursor {
    std::span<const OrderedSourceDocument* const> documents;
    std::size_t position = 0;
};
const OrderedSourceDocument* next_ui_or_biome_document(UiOrBiomeDocumentCursor& cursor);

template <class Iterator, class PathOf>
auto find_record_by_path_ignoring_case(Iterator& first, Iterator last, std::string_view path, PathOf path_of)
    -> decltype(&*first) {
    while (first != last) {
        Iterator current = first++;
        if (path_equals_ignoring_case_and_slashes(path_of(*current), path))
            return &*current;
    }
    return nullptr;
}

}  // namespace kelvane_game_assets::source_document
