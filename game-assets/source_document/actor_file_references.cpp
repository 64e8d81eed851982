#include "game-assets/source_document/actor_file_references.hpp"

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/source_element_searches.hpp"

namespace kelvane_game_assets::source_document {

namespace {

// The value is resolved as written (not trimmed); only a blank one is passed over.
void add_actor_file_attribute(const OrderedSourceElement& element, std::set<std::string>& actor_files) {
    const SourceText* actor_file = element.attribute("actorfile");
    if (actor_file == nullptr || kelvane_fpk::text::trim_white_space(*actor_file).empty())
        return;
    actor_files.insert(normalized_source_path_string(normalize_relative_source_path(*actor_file)));
}

}  // namespace

void collect_element_actor_file_references(const OrderedSourceElement& element, std::set<std::string>& actor_files) {
    if (is_travel_animation_path_component(element))
        return;
    add_actor_file_attribute(element, actor_files);
    for (const OrderedSourceElement& child : element.child_elements())
        collect_element_actor_file_references(child, actor_files);
}

std::set<std::string> collect_actor_file_references(std::span<const OrderedSourceDocument> documents) {
    std::set<std::string> actor_files;
    for (const OrderedSourceDocument& document : documents) {
        add_actor_file_attribute(document.root, actor_files);
        for (const OrderedSourceElement& child : document.root.child_elements())
            collect_element_actor_file_references(child, actor_files);
    }
    return actor_files;
}

}  // namespace kelvane_game_assets::source_document
