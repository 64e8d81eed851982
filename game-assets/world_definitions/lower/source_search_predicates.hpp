// Small fixed searches over classic documents, attribute lists, texts, sorted lists and directory listings, each
// answering one question a lowering or reader asks, with the name it looks for and how names compare fixed here.
// Pure functions of their inputs (the directory ones read the file system); any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/tq_animation_source_parsing.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using SourceNodeList = std::span<const source_document::OrderedSourceNode>;

// The stable id of each word between runs of Unicode white space, exactly as written, in text order, duplicates kept.
std::vector<kelvane_game_data::stable_id::StableId> stable_ids_from_whitespace_list(std::string_view text);

// The first child element whose name in normal key form is "tods".
const source_document::OrderedSourceElement* find_tods_child_element(SourceNodeList children);
// The first child element whose name in normal key form is "mod".
const source_document::OrderedSourceElement* find_mod_child_element(SourceNodeList children);
// The first child element loosely named "Gestures".
const source_document::OrderedSourceElement* find_gestures_child_element(SourceNodeList children);

// The first element at any depth (pre-order) named "FARailCam", ignoring ASCII case.
const source_document::OrderedSourceElement* find_rail_camera_element(SourceNodeList nodes);
// Whether an element at any depth is named "ViewingArea", ignoring ASCII case.
bool source_subtree_has_viewing_area(SourceNodeList nodes);
// Whether an "event" element at any depth has a "msg" attribute holding "FA_SETPLACEMENTOBJECT", all ignoring ASCII
// case.
bool source_subtree_has_set_placement_object_event(SourceNodeList nodes);
// Whether a child element has an attribute or a child element of its own.
bool has_populated_child_element(SourceNodeList nodes);

struct NumberedSourceAttribute {
    std::uint16_t number = 0;
    std::string_view value;
};
// The first attribute, in order, whose name `parse_source_word_number_suffix` accepts for one of the letters.
std::optional<NumberedSourceAttribute> find_numbered_attribute(
    std::span<const source_document::SourceAttribute> attributes, std::string_view letters);

// Whether a token between ASCII white space is named "water" (the part before its first "="), ignoring ASCII case.
bool token_list_names_water(std::string_view text);
// Whether a token between ASCII white space is exactly "-loop".
bool token_list_has_loop_flag(std::string_view text);

// One gesture of a cloning difficulty pool: its number and the text of its gesture list.
using GesturePoolEntry = std::pair<std::uint16_t, std::string_view>;
// Whether two neighbours of a pool sorted by number share it.
bool gesture_pool_has_duplicate_key(std::span<const GesturePoolEntry> pool);
// Whether two neighbours of tracks sorted by property target the same one.
bool animation_tracks_share_target(std::span<const model_source::tq_animation_source_parsing::TqNodeTrack> tracks);

// A directory's entries in the order the system lists them; an entry that could not be read holds its error.
using DirectoryListingEntry = tl::expected<std::filesystem::directory_entry, std::error_code>;
using DirectoryListing = std::vector<DirectoryListingEntry>;
// Lists the directory through `std::filesystem::directory_iterator`; a failing step ends the listing with its error.
DirectoryListing read_directory_listing(const std::filesystem::path& directory);

// The next readable entry of `rest`, which is left after it; unreadable entries are passed over without a report.
std::optional<std::filesystem::directory_entry> next_readable_directory_entry(
    std::span<const DirectoryListingEntry>& rest);
// The first readable entry whose file name equals `name`, ignoring ASCII case.
std::optional<std::filesystem::directory_entry> find_directory_entry_named(
    std::span<const DirectoryListingEntry> listing, std::string_view name);

}  // namespace kelvane_game_assets::world_definitions::lower
