// The word-to-bit tables through which authored flag lists ("look zoom", "purchasable|buildable") become bit sets
// with `parse_source_flag_list`. Each takes a word in normal key form and gives its one bit, or none for a word it
// does not know. Pure; any task.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvane_game_assets::world_definitions::lower {

// What a player may do in an immersive mode: moveforward 1 ... rotate 1024.
std::optional<std::uint64_t> immersive_mode_action_bit(std::string_view word);
// What entering an immersive mode does: pausesimulation 1, hidehud 2, locksubject 4, returncameraonexit 8.
std::optional<std::uint64_t> immersive_mode_flag_bit(std::string_view word);
// How a catalogue entry may be obtained and shown: purchasable 1 ... hiddenuntilunlocked 64.
std::optional<std::uint64_t> catalogue_filter_bit(std::string_view word);
// What a fence keeps from passing: guest 1, staff 2, animal 4, vehicle 8, air 16, water 32.
std::optional<std::uint64_t> fence_traversal_block_bit(std::string_view word);
// The animal states a rampage rule applies in: escaped 1, rampaging 2, contained 4.
std::optional<std::uint64_t> rampage_state_bit(std::string_view word);
// The jobs a staff member may take: 2 to the power of the staff job's value.
std::optional<std::uint64_t> staff_job_capability_bit(std::string_view word);
// Object tags: animalusable 1 ... animalwaste 8192.
std::optional<std::uint64_t> object_tag_bit(std::string_view word);
// What an object offers: eat 1 ... operate 32768.
std::optional<std::uint64_t> object_affordance_bit(std::string_view word);
// Where a placeable may stand: requirepath 1 ... allowoverlapscenery 64.
std::optional<std::uint64_t> placement_constraint_bit(std::string_view word);
// What a footprint cell is: occupied 1, walkable 2, entrance 4, water 8, foundationrequired 16.
std::optional<std::uint64_t> footprint_cell_bit(std::string_view word);

}  // namespace kelvane_game_assets::world_definitions::lower
