#include "game-assets/world_definitions/lower/source_search_predicates.hpp"

#include <algorithm>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using source_document::OrderedSourceElement;

template <class Matches>
const OrderedSourceElement* first_child_element(SourceNodeList children, Matches matches) {
    for (const OrderedSourceElement& child : source_document::SourceChildElements(children))
        if (matches(child))
            return &child;
    return nullptr;
}

const OrderedSourceElement* first_child_in_normal_form(SourceNodeList children, std::string_view name) {
    return first_child_element(children, [&](const OrderedSourceElement& child) {
        return kelvane_game_data::stable_id::normalize_source_key(child.name) == name;
    });
}

// Pre-order, children in order; stops at the first hit. Parsed trees have a bounded depth, so the recursion is too.
template <class Matches>
const OrderedSourceElement* first_element_at_any_depth(SourceNodeList nodes, Matches& matches) {
    for (const OrderedSourceElement& element : source_document::SourceChildElements(nodes)) {
        if (matches(element))
            return &element;
        if (const OrderedSourceElement* found = first_element_at_any_depth(element.children, matches))
            return found;
    }
    return nullptr;
}

bool is_ascii_token_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

template <class Matches>
bool any_ascii_token(std::string_view text, Matches matches) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_ascii_token_separator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_ascii_token_separator(text[i]))
            ++i;
        if (i > start && matches(text.substr(start, i - start)))
            return true;
    }
    return false;
}

}  // namespace

std::vector<kelvane_game_data::stable_id::StableId> stable_ids_from_whitespace_list(std::string_view text) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::size_t blank = kelvane_fpk::text::white_space_length_at(text, pos); blank > 0) {
            pos += blank;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && kelvane_fpk::text::white_space_length_at(text, pos) == 0)
            ++pos;
        ids.push_back(kelvane_game_data::stable_id::stable_id_from_name(text.substr(start, pos - start)));
    }
    return ids;
}

const OrderedSourceElement* find_tods_child_element(SourceNodeList children) {
    return first_child_in_normal_form(children, "tods");
}

const OrderedSourceElement* find_mod_child_element(SourceNodeList children) {
    return first_child_in_normal_form(children, "mod");
}

const OrderedSourceElement* find_gestures_child_element(SourceNodeList children) {
    return first_child_element(
        children, [](const OrderedSourceElement& child) { return source_names_match_loosely(child.name, "Gestures"); });
}

const OrderedSourceElement* find_rail_camera_element(SourceNodeList nodes) {
    auto named = [](const OrderedSourceElement& element) {
        return equals_ignore_ascii_case(element.name, "FARailCam");
    };
    return first_element_at_any_depth(nodes, named);
}

bool source_subtree_has_viewing_area(SourceNodeList nodes) {
    auto named = [](const OrderedSourceElement& element) {
        return equals_ignore_ascii_case(element.name, "ViewingArea");
    };
    return first_element_at_any_depth(nodes, named) != nullptr;
}

bool source_subtree_has_set_placement_object_event(SourceNodeList nodes) {
    auto is_event = [](const OrderedSourceElement& element) {
        return equals_ignore_ascii_case(element.name, "event") &&
               std::any_of(element.attributes.begin(), element.attributes.end(), [](const auto& attribute) {
                   return equals_ignore_ascii_case(attribute.name, "msg") &&
                          equals_ignore_ascii_case(attribute.value, "FA_SETPLACEMENTOBJECT");
               });
    };
    return first_element_at_any_depth(nodes, is_event) != nullptr;
}

bool has_populated_child_element(SourceNodeList nodes) {
    return first_child_element(nodes, [](const OrderedSourceElement& child) {
               const auto grandchildren = child.child_elements();
               return !child.attributes.empty() || grandchildren.begin() != grandchildren.end();
           }) != nullptr;
}

std::optional<NumberedSourceAttribute> find_numbered_attribute(
    std::span<const source_document::SourceAttribute> attributes, std::string_view letters) {
    for (const source_document::SourceAttribute& attribute : attributes)
        if (const auto numbered = parse_source_word_number_suffix(letters, attribute.name, attribute.value))
            return NumberedSourceAttribute{numbered->first, numbered->second};
    return std::nullopt;
}

bool token_list_names_water(std::string_view text) {
    return any_ascii_token(text, [](std::string_view token) {
        return equals_ignore_ascii_case(token.substr(0, token.find('=')), "water");
    });
}

bool token_list_has_loop_flag(std::string_view text) {
    return any_ascii_token(text, [](std::string_view token) { return token == "-loop"; });
}

bool gesture_pool_has_duplicate_key(std::span<const GesturePoolEntry> pool) {
    return std::adjacent_find(pool.begin(), pool.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }) != pool.end();
}

bool animation_tracks_share_target(std::span<const model_source::tq_animation_source_parsing::TqNodeTrack> tracks) {
    return std::adjacent_find(tracks.begin(), tracks.end(),
                              [](const auto& a, const auto& b) { return a.property == b.property; }) != tracks.end();
}

DirectoryListing read_directory_listing(const std::filesystem::path& directory) {
    DirectoryListing listing;
    std::error_code error;
    std::filesystem::directory_iterator at(directory, error);
    if (error) {
        listing.push_back(tl::unexpected(error));
        return listing;
    }
    // A failing step leaves the iterator at its end.
    for (; at != std::filesystem::directory_iterator(); at.increment(error))
        listing.push_back(*at);
    if (error)
        listing.push_back(tl::unexpected(error));
    return listing;
}

std::optional<std::filesystem::directory_entry> next_readable_directory_entry(
    std::span<const DirectoryListingEntry>& rest) {
    while (!rest.empty()) {
        const DirectoryListingEntry& entry = rest.front();
        rest = rest.subspan(1);
        if (entry)
            return *entry;
    }
    return std::nullopt;
}

std::optional<std::filesystem::directory_entry> find_directory_entry_named(
    std::span<const DirectoryListingEntry> listing, std::string_view name) {
    while (auto entry = next_readable_directory_entry(listing))
        if (equals_ignore_ascii_case(entry->path().filename().native(), name))
            return entry;
    return std::nullopt;
}

}  // namespace kelvane_game_assets::world_definitions::lower
